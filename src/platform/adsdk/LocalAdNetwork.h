#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "platform/adsdk/AdSdk.h"

class AdPresenter;

struct LocalAdNetworkSettings {
    float fillRate = 0.9f;                  ///< share of loads that fill, 0..1
    float fillLatencySeconds = 1.0f;        ///< real seconds from a load to its answer
    float initializeLatencySeconds = 0.2f;  ///< real seconds from InitializeSdk to its event
    float advertSeconds = 10.0f;            ///< the countdown of one advert, real seconds
    double revenuePerImpression = 0.01;     ///< USD reported for every advert shown
    std::uint32_t seed = 0;                 ///< fill draws; 0 seeds from the device
};

/// The embedded ad network: fills loads after a short latency at a configured rate and shows its own advert
/// card through a presenter. Timers run on real time, so a paused game still plays and loads adverts.
/// Events go through MainThreadQueue, so they arrive at the start of a later frame, never inside the call
/// that caused them. A show reports displayed, revenue paid, [clicked], reward (only when the countdown
/// finished), hidden.
class LocalAdNetwork final : public AdSdk {
public:
    explicit LocalAdNetwork(LocalAdNetworkSettings settings = {});
    ~LocalAdNetwork() override;

    /// The card's screen; without one every show fails with a display error.
    void SetPresenter(std::unique_ptr<AdPresenter> presenter);
    bool isShowing() const { return impression.has_value(); }

    void SetSdkKey(std::string_view sdkKey) override {}
    void SetUserId(std::string_view userId) override {}
    void InitializeSdk() override;
    void LoadRewardedAd(std::string_view adUnitId) override;
    bool IsRewardedAdReady(std::string_view adUnitId) const override;
    void ShowRewardedAd(std::string_view adUnitId, std::string_view placement, std::string_view customData) override;

    /// Runs the timers by this frame's real time, then delivers the events due.
    void Advance() override;

private:
    enum class SlotState { Loading, Ready };
    struct Slot {
        SlotState state = SlotState::Loading;
        float secondsLeft = 0.0f;
        AdInfo info;
        std::size_t advert = 0;  // which house advert fills it
    };
    struct Impression {
        std::uint64_t id = 0;
        AdInfo info;
        float secondsLeft = 0.0f;
        bool rewarded = false;
    };

    void AdvanceLoads(float seconds);
    void AdvanceImpression(float seconds);
    void CloseAdvert(std::uint64_t impressionId);
    void ClickAdvert(std::uint64_t impressionId);
    void FailDisplay(const std::string& adUnitId, AdErrorCode code, std::string message, AdInfo info);
    AdInfo NewAdInfo(const std::string& adUnitId, std::size_t advert) const;
    /// Queues `event` for the main thread; it is dropped if this network is gone by then.
    void Post(std::function<void(LocalAdNetwork&)> event);

    LocalAdNetworkSettings settings;
    std::unique_ptr<AdPresenter> presenter;
    std::mt19937 random;
    std::optional<float> initializeSecondsLeft;
    std::map<std::string, Slot, std::less<>> slots;
    std::optional<Impression> impression;
    std::shared_ptr<LocalAdNetwork*> self;  // posted events hold it weakly
    std::uint64_t lastImpressionId = 0;
    std::size_t nextAdvert = 0;
};
