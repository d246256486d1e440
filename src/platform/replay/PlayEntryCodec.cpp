#include "platform/replay/PlayEntryCodec.h"

#include <cmath>
#include <type_traits>

namespace {

using nlohmann::json;

constexpr int kLargestScreen = 65535;
// No coordinate or duration the game makes comes near this; anything beyond is damage.
constexpr double kLargestMagnitude = 1e9;

// Thrown inside Decode for a value of the right type that no build writes.
struct NotAnEntry {};

float FiniteFloat(const json& value) {
    const double number = value.get<double>();
    if (!(std::fabs(number) <= kLargestMagnitude)) throw NotAnEntry{};
    return static_cast<float>(number);
}

// Clock changes wrap rather than overflow, so a damaged one cannot do worse than give a wrong time.
std::int64_t WrappingAdd(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
std::int64_t WrappingSubtract(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}

// An entry's kind in the file is its place in PlayEntry, counted from 1.
template <class Entry, std::size_t index = 0>
constexpr int KindOf() {
    if constexpr (std::is_same_v<std::variant_alternative_t<index, PlayEntry>, Entry>) {
        return static_cast<int>(index) + 1;
    } else {
        return KindOf<Entry, index + 1>();
    }
}

bool IsPointer(InputEvent::Kind kind) {
    return kind == InputEvent::Kind::PointerDown || kind == InputEvent::Kind::PointerUp ||
           kind == InputEvent::Kind::PointerMove;
}

json EncodeInfo(const AdInfo& info) {
    return json::array({info.adUnitIdentifier, info.adFormat, info.networkName, info.networkPlacement, info.placement,
                        info.creativeIdentifier, info.revenue, info.revenuePrecision});
}

AdInfo DecodeInfo(const json& item) {
    AdInfo info;
    info.adUnitIdentifier = item.at(0).get<std::string>();
    info.adFormat = item.at(1).get<std::string>();
    info.networkName = item.at(2).get<std::string>();
    info.networkPlacement = item.at(3).get<std::string>();
    info.placement = item.at(4).get<std::string>();
    info.creativeIdentifier = item.at(5).get<std::string>();
    info.revenue = item.at(6).get<double>();
    info.revenuePrecision = item.at(7).get<std::string>();
    return info;
}

// What an ad event carries besides its unit and its advert's information.
json EncodeDetail(const AdEventEntry& event) {
    switch (event.kind) {
        case AdEventKind::SdkInitialized:
            return json::array(
                {event.sdk.isSuccessfullyInitialized, event.sdk.countryCode, event.sdk.isTestModeEnabled});
        case AdEventKind::LoadFailed:
        case AdEventKind::DisplayFailed:
            return json::array({static_cast<int>(event.error.code), event.error.message,
                                event.error.mediatedNetworkErrorCode, event.error.mediatedNetworkErrorMessage});
        case AdEventKind::ReceivedReward:
            return json::array({event.reward.label, event.reward.amount});
        default:
            return json::array();
    }
}

void DecodeDetail(const json& detail, AdEventEntry& event) {
    switch (event.kind) {
        case AdEventKind::SdkInitialized:
            event.sdk.isSuccessfullyInitialized = detail.at(0).get<bool>();
            event.sdk.countryCode = detail.at(1).get<std::string>();
            event.sdk.isTestModeEnabled = detail.at(2).get<bool>();
            break;
        case AdEventKind::LoadFailed:
        case AdEventKind::DisplayFailed:
            event.error.code = static_cast<AdErrorCode>(detail.at(0).get<int>());
            event.error.message = detail.at(1).get<std::string>();
            event.error.mediatedNetworkErrorCode = detail.at(2).get<int>();
            event.error.mediatedNetworkErrorMessage = detail.at(3).get<std::string>();
            break;
        case AdEventKind::ReceivedReward:
            event.reward.label = detail.at(0).get<std::string>();
            event.reward.amount = detail.at(1).get<int>();
            break;
        default:
            break;
    }
}

struct Encoder {
    std::int64_t& lastClockMs;

    json operator()(const InputEntry& entry) const {
        const InputEvent& event = entry.event;
        const int kind = static_cast<int>(event.kind);
        if (IsPointer(event.kind)) return json::array({KindOf<InputEntry>(), kind, event.position.x, event.position.y});
        return json::array({KindOf<InputEntry>(), kind, static_cast<int>(event.key)});
    }
    json operator()(const ScreenEntry& entry) const {
        return json::array({KindOf<ScreenEntry>(), entry.width, entry.height});
    }
    json operator()(const BackendCallEntry& entry) const {
        return json::array({KindOf<BackendCallEntry>(), entry.call, entry.request});
    }
    json operator()(const BackendReplyEntry& entry) const {
        return json::array({KindOf<BackendReplyEntry>(), entry.call, entry.reply});
    }
    json operator()(const WebGetEntry& entry) const { return json::array({KindOf<WebGetEntry>(), entry.url}); }
    json operator()(const WebReplyEntry& entry) const {
        return json::array({KindOf<WebReplyEntry>(), entry.request, entry.answered, entry.status, entry.text});
    }
    json operator()(const AdReadyEntry& entry) const { return json::array({KindOf<AdReadyEntry>(), entry.ready}); }
    json operator()(const AdShowEntry& entry) const {
        if (!entry.opened) return json::array({KindOf<AdShowEntry>(), false});
        return json::array({KindOf<AdShowEntry>(), true, entry.headline, entry.tagline, entry.seconds});
    }
    json operator()(const AdCloseEntry&) const { return json::array({KindOf<AdCloseEntry>()}); }
    json operator()(const AdEventEntry& entry) const {
        return json::array({KindOf<AdEventEntry>(), static_cast<int>(entry.kind), entry.adUnit, EncodeInfo(entry.info),
                            EncodeDetail(entry)});
    }
    json operator()(const ClockEntry& entry) const {
        const std::int64_t change = WrappingSubtract(entry.localMs, lastClockMs);
        lastClockMs = entry.localMs;
        return json::array({KindOf<ClockEntry>(), change});
    }
    json operator()(const LinkOpenEntry& entry) const {
        return json::array({KindOf<LinkOpenEntry>(), entry.started, entry.code, entry.message});
    }
    json operator()(const LinkFailureEntry& entry) const {
        return json::array({KindOf<LinkFailureEntry>(), entry.open, entry.code, entry.message});
    }
    json operator()(const CheckpointEntry& entry) const {
        return json::array({KindOf<CheckpointEntry>(), entry.bodies});
    }
};

std::optional<InputEntry> DecodeInput(const json& item) {
    const int kind = item.at(1).get<int>();
    if (kind < 0 || kind > static_cast<int>(InputEvent::Kind::KeyUp)) return std::nullopt;
    const auto eventKind = static_cast<InputEvent::Kind>(kind);
    if (IsPointer(eventKind)) {
        return InputEntry{InputEvent::Pointer(eventKind, {FiniteFloat(item.at(2)), FiniteFloat(item.at(3))})};
    }
    const int key = item.at(2).get<int>();
    if (key < 0 || key >= static_cast<int>(kKeyCodeCount)) return std::nullopt;
    return InputEntry{InputEvent::Key(eventKind, static_cast<KeyCode>(key))};
}

std::optional<AdEventEntry> DecodeAdEvent(const json& item) {
    const int kind = item.at(1).get<int>();
    if (kind < 0 || kind >= kAdEventKinds) return std::nullopt;
    AdEventEntry event;
    event.kind = static_cast<AdEventKind>(kind);
    event.adUnit = item.at(2).get<std::string>();
    event.info = DecodeInfo(item.at(3));
    DecodeDetail(item.at(4), event);
    return event;
}

}  // namespace

json PlayEntryCodec::Encode(const PlayEntry& entry) { return std::visit(Encoder{lastClockMs}, entry); }

std::optional<PlayEntry> PlayEntryCodec::Decode(const json& item) {
    // Any member of the wrong type or missing throws inside nlohmann; all of it means the same: not our entry.
    try {
        if (!item.is_array() || item.empty()) return std::nullopt;
        switch (item.at(0).get<int>()) {
            case KindOf<InputEntry>():
                if (auto input = DecodeInput(item)) return *input;
                return std::nullopt;
            case KindOf<ScreenEntry>(): {
                const ScreenEntry screen{item.at(1).get<int>(), item.at(2).get<int>()};
                const auto fits = [](int side) { return side > 0 && side <= kLargestScreen; };
                if (!fits(screen.width) || !fits(screen.height)) return std::nullopt;
                return screen;
            }
            case KindOf<BackendCallEntry>():
                return BackendCallEntry{item.at(1).get<std::string>(), item.at(2).get<std::string>()};
            case KindOf<BackendReplyEntry>():
                return BackendReplyEntry{item.at(1).get<std::uint32_t>(), item.at(2).get<std::string>()};
            case KindOf<WebGetEntry>():
                return WebGetEntry{item.at(1).get<std::string>()};
            case KindOf<WebReplyEntry>():
                return WebReplyEntry{item.at(1).get<std::uint32_t>(), item.at(2).get<bool>(), item.at(3).get<int>(),
                                     item.at(4).get<std::string>()};
            case KindOf<AdReadyEntry>():
                return AdReadyEntry{item.at(1).get<bool>()};
            case KindOf<AdShowEntry>():
                if (!item.at(1).get<bool>()) return AdShowEntry{};
                return AdShowEntry{true, item.at(2).get<std::string>(), item.at(3).get<std::string>(),
                                   FiniteFloat(item.at(4))};
            case KindOf<AdCloseEntry>():
                return AdCloseEntry{};
            case KindOf<AdEventEntry>():
                if (auto event = DecodeAdEvent(item)) return *event;
                return std::nullopt;
            case KindOf<ClockEntry>():
                lastClockMs = WrappingAdd(lastClockMs, item.at(1).get<std::int64_t>());
                return ClockEntry{lastClockMs};
            case KindOf<LinkOpenEntry>():
                return LinkOpenEntry{item.at(1).get<bool>(), item.at(2).get<int>(), item.at(3).get<std::string>()};
            case KindOf<LinkFailureEntry>():
                return LinkFailureEntry{item.at(1).get<std::uint32_t>(), item.at(2).get<int>(),
                                        item.at(3).get<std::string>()};
            case KindOf<CheckpointEntry>():
                return CheckpointEntry{item.at(1).get<std::uint64_t>()};
            default:
                return std::nullopt;
        }
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    } catch (const NotAnEntry&) {
        return std::nullopt;
    }
}
