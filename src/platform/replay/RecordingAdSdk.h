#pragma once

#include <memory>

#include "platform/adsdk/AdSdk.h"

class PlayRecorder;

/// Stands in front of the game's ad SDK while a play session is recorded: calls go on to the live SDK, and the
/// recorder hears of every event the SDK sends, every answer to "is an advert ready", and whether each show put the
/// advert card up. Installed as the engine's ad SDK in the live one's place; it drives the live one's frame.
class RecordingAdSdk final : public AdSdk {
public:
    RecordingAdSdk(std::unique_ptr<AdSdk> live, PlayRecorder& recorder);

    void SetSdkKey(std::string_view sdkKey) override { live->SetSdkKey(sdkKey); }
    void SetUserId(std::string_view userId) override { live->SetUserId(userId); }
    void InitializeSdk() override { live->InitializeSdk(); }
    void LoadRewardedAd(std::string_view adUnitId) override { live->LoadRewardedAd(adUnitId); }
    bool IsRewardedAdReady(std::string_view adUnitId) const override;
    void ShowRewardedAd(std::string_view adUnitId, std::string_view placement, std::string_view customData) override;

    void SampleInput() override { live->SampleInput(); }
    void Simulate() override { live->Simulate(); }
    void Advance() override { live->Advance(); }
    void Render() override { live->Render(); }
    void BeforeTeardown() override { live->BeforeTeardown(); }

private:
    void ForwardEvents();

    std::unique_ptr<AdSdk> live;
    PlayRecorder& recorder;
};
