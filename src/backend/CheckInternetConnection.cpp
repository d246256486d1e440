/*
 * Probes a web address and freezes the game while the last answer was bad. Start and the timer in
 * Update call CheckInternetCon, whose reply arrives later in OnProbeAnswered and sets
 * internetAvailable. Update acts on that flag each frame, showing the overlay and stopping the
 * clock; a good answer hides the overlay and restarts it.
 */
#include "backend/CheckInternetConnection.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/HttpGetter.h"
#include "platform/ui/Text.h"

namespace {
constexpr int kFirstErrorStatus = 400;
}

void CheckInternetConnection::RemapReferences(const CloneMap& map) {
    Canvas = map.Remap(Canvas);
    TryAaginButton = map.Remap(TryAaginButton);
    infoText = map.Remap(infoText);
}

void CheckInternetConnection::Start() {
    if (GameObject* overlay = Canvas.Get()) overlay->SetActive(false);
    CheckInternetCon();
}

// The repetition runs on the game clock, so while the overlay has stopped it only the retry button probes.
void CheckInternetConnection::Update() {
    sinceLastProbe += Time::deltaTime();
    if (sinceLastProbe >= kProbePeriod) {
        sinceLastProbe = 0.0f;
        CheckInternetCon();
    }
    if (internetAvailable) return;
    if (GameObject* overlay = Canvas.Get()) overlay->SetActive(true);
    if (GameObject* button = TryAaginButton.Get()) button->SetActive(true);
    Time::SetTimeScale(0.0f);
}

void CheckInternetConnection::SetInfo(const char* text) {
    if (Text* label = infoText.Get()) label->text = text;
}

void CheckInternetConnection::CheckInternetCon() {
    SetInfo("Connecting...");
    if (GameObject* button = TryAaginButton.Get()) button->SetActive(false);
    HttpGetter* http = HttpGetter::Current();
    // Leaves internetAvailable as the last probe set it.
    if (!http) {
        Log::Warn("no HTTP client: the connection cannot be checked");
        return;
    }
    // The reply may come after this component is gone, so the callback holds a handle and looks it
    // up again instead of capturing this.
    const Handle<CheckInternetConnection> self(this);
    http->Get(probeAddress, kProbeTimeout, [self](const Result<HttpResponse>& result) {
        if (CheckInternetConnection* probe = self.Get()) {
            // A request without a response counts as offline, and so does a status of 400 or
            // above; 204 or 302 counts as online.
            probe->OnProbeAnswered(result && result->status < kFirstErrorStatus);
        }
    });
}

void CheckInternetConnection::OnProbeAnswered(bool online) {
    internetAvailable = online;
    SetInfo("Retry");
    if (!online) {
        Log::Error("Internet connection lost!");
        return;
    }
    if (GameObject* overlay = Canvas.Get()) overlay->SetActive(false);
    Time::SetTimeScale(1.0f);
}
