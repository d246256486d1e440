#pragma once

#include <chrono>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class GameObject;
class Text;

/// The connectivity probe: every 10 seconds of game time (and from the retry button) it fetches a page; while
/// the last probe failed, its overlay covers the screen and the game clock stands still. Kept across scenes.
class CheckInternetConnection final : public ComponentT<CheckInternetConnection> {
public:
    static constexpr float kProbePeriod = 10.0f;
    static constexpr std::chrono::milliseconds kProbeTimeout{5000};

    Handle<GameObject> Canvas;          ///< the offline overlay
    Handle<GameObject> TryAaginButton;  ///< the retry button on the overlay
    Handle<Text> infoText;              ///< the overlay's status text
    std::string probeAddress;           ///< the page fetched by each probe

    /// Starts one probe.
    void CheckInternetCon();
    bool isInternetAvailable() const { return internetAvailable; }

    void RemapReferences(const CloneMap& map) override;

protected:
    void Start() override;
    void Update() override;

private:
    void SetInfo(const char* text);
    void OnProbeAnswered(bool online);

    bool internetAvailable = true;
    float sinceLastProbe = 0.0f;
};
