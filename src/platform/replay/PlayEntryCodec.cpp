/*
 * Turns play log entries into JSON arrays and back. Encode visits the variant with Encoder; Decode
 * reads the kind number, passes the same PlayItemReader on to DecodeMembers and looks for a
 * failure once the members are read, since reads after a failure only give zeros. Both directions
 * use lastClockMs as the base for clock changes, and each clock entry moves it on. What an Encoder
 * overload writes must match, member by member and in order, what the decoding case for that kind
 * reads.
 */
#include "platform/replay/PlayEntryCodec.h"

#include <type_traits>

#include <fmt/format.h>

#include "platform/replay/PlayItemReader.h"

namespace {

using nlohmann::json;

constexpr int kLargestScreen = 65535;
// No coordinate or duration the game makes comes near this; anything beyond is damage.
constexpr double kLargestMagnitude = 1e9;

// Clock changes wrap rather than overflow, so a damaged one cannot do worse than give a wrong time.
std::int64_t WrappingAdd(std::int64_t a, std::int64_t b) {
    // Signed overflow is undefined in C++, while unsigned arithmetic wraps modulo 2^64, so the sum
    // is made in unsigned numbers and converted back.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
// The inverse of WrappingAdd for every pair: from a last read of 1000 to a read of 400 the change
// is -600, and adding -600 to 1000 gives 400 again.
std::int64_t WrappingSubtract(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}

// An entry's kind in the file is its place in PlayEntry, counted from 1.
template <class Entry, std::size_t index = 0>
constexpr int KindOf() {
    // Steps through the alternatives at compile time: for ScreenEntry, index 0 is InputEntry and
    // does not match, index 1 does, so its kind is 2. Reordering PlayEntry or inserting in its
    // middle therefore changes the numbers in the file; a type that is not in it does not compile.
    if constexpr (std::is_same_v<std::variant_alternative_t<index, PlayEntry>, Entry>) {
        return static_cast<int>(index) + 1;
    } else {
        return KindOf<Entry, index + 1>();
    }
}

// Encoder and DecodeInput both ask this to choose between a position and a key code, so the two
// sides cannot disagree on an event's layout.
bool IsPointer(InputEvent::Kind kind) {
    return kind == InputEvent::Kind::PointerDown || kind == InputEvent::Kind::PointerUp ||
           kind == InputEvent::Kind::PointerMove;
}

// Eight members in the order DecodeInfo reads them. They are written for every ad event, filled in
// or not, so the details that follow keep their place.
json EncodeInfo(const AdInfo& info) {
    return json::array({info.adUnitIdentifier, info.adFormat, info.networkName, info.networkPlacement, info.placement,
                        info.creativeIdentifier, info.revenue, info.revenuePrecision});
}

// What an ad event carries besides its unit and its advert's information.
json EncodeDetail(const AdEventEntry& event) {
    // DecodeDetail branches on the same kinds and must change along with this. The other kinds
    // give an empty array rather than nothing, so an ad event has five elements whatever its kind.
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

// One overload for each alternative of PlayEntry, as std::visit needs. The call operators are
// const, yet the clock overload can still advance the codec's last read, because const does not
// reach through the reference.
struct Encoder {
    std::int64_t& lastClockMs;

    json operator()(const InputEntry& entry) const {
        const InputEvent& event = entry.event;
        const int kind = static_cast<int>(event.kind);
        // A pointer event takes four elements, any other event three.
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
        // Without a card there is nothing to describe, so the entry ends at the flag; DecodeAdShow
        // stops at the same place.
        if (!entry.opened) return json::array({KindOf<AdShowEntry>(), false});
        return json::array({KindOf<AdShowEntry>(), true, entry.headline, entry.tagline, entry.seconds});
    }
    json operator()(const AdCloseEntry&) const { return json::array({KindOf<AdCloseEntry>()}); }
    json operator()(const AdEventEntry& entry) const {
        return json::array({KindOf<AdEventEntry>(), static_cast<int>(entry.kind), entry.adUnit, EncodeInfo(entry.info),
                            EncodeDetail(entry)});
    }
    json operator()(const ClockEntry& entry) const {
        // Taken before lastClockMs moves on. With a new codec, reads of 5000 and then 5016 are
        // written as 5000 and 16.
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

// The magnitude is checked on the double, before it narrows to float. A float that was widened for
// writing comes back as the same float.
float Coordinate(PlayItemReader& members, std::string_view member) {
    return static_cast<float>(members.Number(member, kLargestMagnitude));
}

InputEntry DecodeInput(PlayItemReader& members) {
    // Checked as a plain integer before the cast, so a number above KeyUp is refused instead of
    // becoming an event kind.
    const auto kind = members.Integer<int>("event kind", 0, static_cast<int>(InputEvent::Kind::KeyUp));
    const auto eventKind = static_cast<InputEvent::Kind>(kind);
    if (IsPointer(eventKind)) {
        const float x = Coordinate(members, "x");
        const float y = Coordinate(members, "y");
        return InputEntry{InputEvent::Pointer(eventKind, {x, y})};
    }
    const auto key = members.Integer<int>("key code", 0, static_cast<int>(kKeyCodeCount) - 1);
    return InputEntry{InputEvent::Key(eventKind, static_cast<KeyCode>(key))};
}

// Takes its reader by value: the nested array has its own position but shares the failure with the
// entry's reader. It must call End itself, since the End in Decode counts only the entry's own
// members.
AdInfo DecodeInfo(PlayItemReader members) {
    AdInfo info;
    info.adUnitIdentifier = members.Text("ad unit identifier");
    info.adFormat = members.Text("ad format");
    info.networkName = members.Text("network name");
    info.networkPlacement = members.Text("network placement");
    info.placement = members.Text("placement");
    info.creativeIdentifier = members.Text("creative identifier");
    info.revenue = members.Number("revenue", kLargestMagnitude);
    info.revenuePrecision = members.Text("revenue precision");
    members.End();
    return info;
}

// Needs event.kind to be set already, as the kind decides which members the array holds.
void DecodeDetail(PlayItemReader members, AdEventEntry& event) {
    switch (event.kind) {
        case AdEventKind::SdkInitialized:
            event.sdk.isSuccessfullyInitialized = members.Flag("initialised");
            event.sdk.countryCode = members.Text("country code");
            event.sdk.isTestModeEnabled = members.Flag("test mode");
            break;
        case AdEventKind::LoadFailed:
        case AdEventKind::DisplayFailed:
            event.error.code = static_cast<AdErrorCode>(members.Integer<int>("error code"));
            event.error.message = members.Text("error message");
            event.error.mediatedNetworkErrorCode = members.Integer<int>("network error code");
            event.error.mediatedNetworkErrorMessage = members.Text("network error message");
            break;
        case AdEventKind::ReceivedReward:
            event.reward.label = members.Text("reward label");
            event.reward.amount = members.Integer<int>("reward amount");
            break;
        default:
            break;
    }
    // For kinds without details this accepts only an empty array, as no member has been read by
    // then.
    members.End();
}

AdEventEntry DecodeAdEvent(PlayItemReader& members) {
    AdEventEntry event;
    // A refused kind reads as 0, which is SdkInitialized. The calls below then run on without
    // effect, and Decode drops the event because the failure stands.
    event.kind = static_cast<AdEventKind>(members.Integer<int>("event", 0, kAdEventKinds - 1));
    event.adUnit = members.Text("ad unit");
    event.info = DecodeInfo(members.Items("advert information"));
    DecodeDetail(members.Items("event details"), event);
    return event;
}

ScreenEntry DecodeScreen(PlayItemReader& members) {
    // Zero is out of range, so a screen without area is refused.
    const int width = members.Integer<int>("width", 1, kLargestScreen);
    const int height = members.Integer<int>("height", 1, kLargestScreen);
    return ScreenEntry{width, height};
}

AdShowEntry DecodeAdShow(PlayItemReader& members) {
    // A refused flag also reads as false and returns here; the failure stays in the reader for
    // Decode to find. Members after a false flag are refused by End.
    if (!members.Flag("card up")) return AdShowEntry{};
    AdShowEntry shown{true, {}, {}, 0.0f};
    shown.headline = members.Text("headline");
    shown.tagline = members.Text("tagline");
    shown.seconds = static_cast<float>(members.Number("countdown", kLargestMagnitude));
    return shown;
}

// What DecodeMembers gives back: the entry, and a string literal that opens the failure message,
// as in "a backend reply: call number is -1, expected ...".
struct Decoded {
    const char* kind;
    PlayEntry entry;
};

// Braced lists evaluate left to right, so each kind's members are read in the order written.
Decoded DecodeMembers(int kind, PlayItemReader& members, std::int64_t& lastClockMs) {
    // The labels come from KindOf, so they follow the order of PlayEntry without numbers repeated
    // here.
    switch (kind) {
        case KindOf<InputEntry>():
            return {"an input", DecodeInput(members)};
        case KindOf<ScreenEntry>():
            return {"a screen size", DecodeScreen(members)};
        case KindOf<BackendCallEntry>():
            return {"a backend call", BackendCallEntry{members.Text("call name"), members.Text("request body")}};
        case KindOf<BackendReplyEntry>():
            return {"a backend reply",
                    BackendReplyEntry{members.Integer<std::uint32_t>("call number"), members.Text("reply body")}};
        case KindOf<WebGetEntry>():
            return {"a web GET", WebGetEntry{members.Text("address")}};
        case KindOf<WebReplyEntry>():
            return {"a web reply",
                    WebReplyEntry{members.Integer<std::uint32_t>("request number"), members.Flag("answered"),
                                  members.Integer<int>("status"), members.Text("body")}};
        case KindOf<AdReadyEntry>():
            return {"an advert-ready answer", AdReadyEntry{members.Flag("answer")}};
        case KindOf<AdShowEntry>():
            return {"an advert shown", DecodeAdShow(members)};
        case KindOf<AdCloseEntry>():
            return {"an advert card closed", AdCloseEntry{}};
        case KindOf<AdEventEntry>():
            return {"an ad SDK event", DecodeAdEvent(members)};
        case KindOf<ClockEntry>():
            // lastClockMs is the copy that Decode made, not the codec's field. From 5000 a change
            // of -20 gives 4980; a refused change reads as 0 and leaves it as it was.
            lastClockMs = WrappingAdd(lastClockMs, members.Integer<std::int64_t>("change in milliseconds"));
            return {"a clock read", ClockEntry{lastClockMs}};
        case KindOf<LinkOpenEntry>():
            return {"a link opened", LinkOpenEntry{members.Flag("started"), members.Integer<int>("error code"),
                                                   members.Text("message")}};
        case KindOf<LinkFailureEntry>():
            return {"a link failed later",
                    LinkFailureEntry{members.Integer<std::uint32_t>("link number"), members.Integer<int>("error code"),
                                     members.Text("message")}};
        case KindOf<CheckpointEntry>():
        default:  // the kind was read within the range of kinds
            // Hash rather than Integer, because a body hash may use all 64 bits and Integer goes
            // through a signed number.
            return {"a checkpoint", CheckpointEntry{members.Hash("body hash")}};
    }
}

}  // namespace

// The Encoder lives for this call only; the clock read it updates is the codec's own.
json PlayEntryCodec::Encode(const PlayEntry& entry) { return std::visit(Encoder{lastClockMs}, entry); }

Result<PlayEntry> PlayEntryCodec::Decode(const json& item) {
    PlayItemReader members(item, 0);
    // PlayEntry has 14 alternatives, so kinds 1 to 14 pass. The failure is checked before
    // DecodeMembers, because a refused kind reads as 0 and the switch there would take that for a
    // checkpoint.
    const int kind = members.Integer<int>("its kind", 1, static_cast<int>(std::variant_size_v<PlayEntry>));
    if (const std::optional<std::string>& problem = members.problem())
        return Fail(0, fmt::format("an entry: {}", *problem));
    // The clock is read on a copy: a refused entry leaves the codec as it was.
    std::int64_t clockMs = lastClockMs;
    Decoded decoded = DecodeMembers(kind, members, clockMs);
    // Comes before the check for a problem, so that a surplus member refuses the entry too.
    members.End();
    if (const std::optional<std::string>& problem = members.problem()) {
        return Fail(0, fmt::format("{}: {}", decoded.kind, *problem));
    }
    // Only an entry that was read in full moves the clock on for the next one.
    lastClockMs = clockMs;
    // A member of a local object is not moved on return by itself; without std::move its strings
    // would be copied.
    return std::move(decoded.entry);
}
