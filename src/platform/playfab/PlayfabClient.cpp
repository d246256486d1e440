/*
 * Keeps the one process-wide client pointer, which Install replaces without owning.
 */
#include "platform/playfab/PlayfabClient.h"

namespace {
PlayfabClient* installed = nullptr;
}

PlayfabClient* PlayfabClient::Current() { return installed; }

void PlayfabClient::Install(PlayfabClient* client) { installed = client; }
