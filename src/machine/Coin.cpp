#include "machine/Coin.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collision.h"

void Coin::OnCollisionEnter(const Collision& collision) {
    if (!armed) return;
    if (collision.gameObject && collision.gameObject->CompareTag(tag_Wall)) return;
    armed = false;
    // Disarmed even when silent, so switching sound on later does not make old coins clink.
    Destroy(this);
}
