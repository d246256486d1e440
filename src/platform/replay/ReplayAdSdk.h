#pragma once

#include <memory>
#include <optional>

#include "platform/adsdk/AdSdk.h"
#include "platform/replay/PlayLog.h"

class AdPresenter;
class PlayReplayer;

/// The ad SDK of a replay: it answers "is an advert ready" and puts the advert card up as the recording's SDK did,
/// counts the card down on the frame clock as the local network does, and sends the recorded events when the replay
/// hands them over. It loads nothing itself.
class ReplayAdSdk final : public AdSdk {
public:
    ReplayAdSdk(PlayReplayer& replayer, std::unique_ptr<AdPresenter> presenter);
    ~ReplayAdSdk() override;

    void SetSdkKey(std::string_view) override {}
    void SetUserId(std::string_view) override {}
    void InitializeSdk() override {}
    void LoadRewardedAd(std::string_view) override {}
    bool IsRewardedAdReady(std::string_view adUnitId) const override;
    void ShowRewardedAd(std::string_view adUnitId, std::string_view placement, std::string_view customData) override;

    /// Counts the card down by this frame's real time.
    void Advance() override;

    /// Sends one recorded event to the game.
    void Deliver(const AdEventEntry& event);

private:
    void CloseCard();

    PlayReplayer& replayer;
    std::unique_ptr<AdPresenter> presenter;
    std::optional<float> cardSecondsLeft;  // while the card is up
};
