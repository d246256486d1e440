#include "platform/render/MeshRenderer.h"

// OnDisable runs before any removal, so the list never holds a dead renderer; swap-removal keeps it O(1).
void MeshRenderer::OnEnable() {
    listSlot = enabledList.size();
    enabledList.push_back(this);
}

void MeshRenderer::OnDisable() {
    MeshRenderer* last = enabledList.back();
    enabledList[listSlot] = last;
    last->listSlot = listSlot;
    enabledList.pop_back();
}
