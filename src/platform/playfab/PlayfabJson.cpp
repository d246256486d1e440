/*
 * Translates between the backend's JSON and the model structs, in both directions. Encode and
 * EncodeLogin write request bodies, and ReadReply turns a reply into either a result or a
 * PlayFabError. Inside, the readers throw on missing or mistyped members and ReadReply catches
 * that, so a bad reply reaches the caller as an error value. EncodeReply and EncodeError write the
 * replies that ReadReply reads, so a member changed on one side has to change on the other.
 */
#include "platform/playfab/PlayfabJson.h"

#include <exception>
#include <limits>
#include <stdexcept>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace PlayfabJson {
namespace {

using nlohmann::json;

json Encode(const PlayerProfileViewConstraints& constraints) {
    return {{"ShowAvatarUrl", constraints.ShowAvatarUrl},     {"ShowCreated", constraints.ShowCreated},
            {"ShowDisplayName", constraints.ShowDisplayName}, {"ShowLastLogin", constraints.ShowLastLogin},
            {"ShowLocations", constraints.ShowLocations},     {"ShowTags", constraints.ShowTags}};
}

json Encode(const GetPlayerCombinedInfoRequestParams& parameters) {
    json out = {{"GetCharacterInventories", parameters.GetCharacterInventories},
                {"GetCharacterList", parameters.GetCharacterList},
                {"GetPlayerProfile", parameters.GetPlayerProfile},
                {"GetPlayerStatistics", parameters.GetPlayerStatistics},
                {"GetTitleData", parameters.GetTitleData},
                {"GetUserAccountInfo", parameters.GetUserAccountInfo},
                {"GetUserData", parameters.GetUserData},
                {"GetUserInventory", parameters.GetUserInventory},
                {"GetUserReadOnlyData", parameters.GetUserReadOnlyData},
                {"GetUserVirtualCurrency", parameters.GetUserVirtualCurrency}};
    // An unset optional is left out of the request rather than sent as null.
    if (parameters.ProfileConstraints) out["ProfileConstraints"] = Encode(*parameters.ProfileConstraints);
    return out;
}

// Adding and subtracting share this body; the amount goes out with its sign unchanged, and only
// the endpoint tells the two apart.
std::string EncodeCurrencyChange(const std::string& code, std::int32_t amount) {
    return json{{"VirtualCurrency", code}, {"Amount", amount}}.dump();
}

// Readers for the reply's members. They throw on a member of the wrong type; ReadReply turns that into an error.

std::int32_t ReadInt32(const json& value, std::string_view what = "a balance or amount") {
    // A number written with a fraction, even 5.0, is parsed as floating point and refused here.
    if (!value.is_number_integer()) throw std::invalid_argument(fmt::format("{} is not a whole number", what));
    // Large unsigned values must be caught before the signed conversion: 18446744073709551615
    // would turn into -1 and pass the range test below.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::numeric_limits<std::int32_t>::max()) {
        throw std::out_of_range(fmt::format("{} is beyond 32 bits", what));
    }
    const auto wide = value.get<std::int64_t>();
    // Parsed negative numbers are bounded here: -2147483648 passes and -2147483649 throws.
    if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max()) {
        throw std::out_of_range(fmt::format("{} is beyond 32 bits", what));
    }
    return static_cast<std::int32_t>(wide);
}

// Treats a missing member and a null one alike. On a value that is not an object, find yields end,
// so this returns null instead of throwing. The pointer leads into the parsed document and is
// valid only while that lives.
const json* Member(const json& object, const char* name) {
    const auto found = object.find(name);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

// Empty only for a missing or null member; one of the wrong type, such as a number where text is
// expected, throws.
template <class V>
std::optional<V> OptionalMember(const json& object, const char* name) {
    const json* value = Member(object, name);
    if (!value) return std::nullopt;
    return value->get<V>();
}

// One balance that is not a 32-bit whole number throws and so fails the whole reply; no partial
// map is returned.
std::map<std::string, std::int32_t> ReadBalances(const json& object) {
    std::map<std::string, std::int32_t> balances;
    for (const auto& [code, balance] : object.items()) balances.emplace(code, ReadInt32(balance));
    return balances;
}

LocationModel ReadLocation(const json& object) {
    return LocationModel{OptionalMember<std::string>(object, "CountryCode"),
                         OptionalMember<std::string>(object, "ContinentCode"),
                         OptionalMember<std::string>(object, "City"), OptionalMember<double>(object, "Latitude"),
                         OptionalMember<double>(object, "Longitude")};
}

PlayerProfileModel ReadProfile(const json& object) {
    PlayerProfileModel profile;
    profile.PlayerId = OptionalMember<std::string>(object, "PlayerId").value_or("");
    profile.TitleId = OptionalMember<std::string>(object, "TitleId").value_or("");
    profile.DisplayName = OptionalMember<std::string>(object, "DisplayName");
    if (const json* locations = Member(object, "Locations")) {
        // Asking for the array type makes anything else throw; a plain loop over the JSON value
        // would also accept an object and walk its values.
        for (const json& location : locations->get_ref<const json::array_t&>()) {
            profile.Locations.push_back(ReadLocation(location));
        }
    }
    return profile;
}

GetPlayerCombinedInfoResultPayload ReadPayload(const json& object) {
    GetPlayerCombinedInfoResultPayload payload;
    if (const json* profile = Member(object, "PlayerProfile")) payload.PlayerProfile = ReadProfile(*profile);
    if (const json* currencies = Member(object, "UserVirtualCurrency")) {
        payload.UserVirtualCurrency = ReadBalances(*currencies);
    }
    return payload;
}

// Has no general body: each result type needs its own specialization below before ReadReply can be
// instantiated for it.
template <class T>
T ReadData(const json& data);

template <>
LoginResult ReadData<LoginResult>(const json& data) {
    LoginResult result;
    // Members read with at() are required, and a missing one throws; those read through Member or
    // OptionalMember may be absent.
    result.PlayFabId = data.at("PlayFabId").get<std::string>();
    result.SessionTicket = data.at("SessionTicket").get<std::string>();
    // PlayfabHttpClient takes an empty ticket to mean "not logged in", so accepting one would
    // report a successful login without a session.
    if (result.SessionTicket.empty()) throw std::invalid_argument("the login reply carries an empty session ticket");
    result.NewlyCreated = OptionalMember<bool>(data, "NewlyCreated").value_or(false);
    result.LastLoginTime = OptionalMember<std::string>(data, "LastLoginTime");
    if (const json* payload = Member(data, "InfoResultPayload")) result.InfoResultPayload = ReadPayload(*payload);
    return result;
}

template <>
GetTitleDataResult ReadData<GetTitleDataResult>(const json& data) {
    GetTitleDataResult result;
    // Keeps "no data" apart from "empty data": a missing or null Data leaves the optional unset,
    // while {} gives an empty map. An entry whose value is not a string, null included, throws.
    if (const json* entries = Member(data, "Data")) {
        auto& map = result.Data.emplace();
        for (const auto& [key, text] : entries->items()) map.emplace(key, text.get<std::string>());
    }
    return result;
}

template <>
GetUserInventoryResult ReadData<GetUserInventoryResult>(const json& data) {
    GetUserInventoryResult result;
    if (const json* currencies = Member(data, "VirtualCurrency")) result.VirtualCurrency = ReadBalances(*currencies);
    return result;
}

template <>
ModifyUserVirtualCurrencyResult ReadData<ModifyUserVirtualCurrencyResult>(const json& data) {
    ModifyUserVirtualCurrencyResult result;
    result.PlayFabId = OptionalMember<std::string>(data, "PlayFabId").value_or("");
    result.VirtualCurrency = data.at("VirtualCurrency").get<std::string>();
    result.BalanceChange = ReadInt32(data.at("BalanceChange"));
    result.Balance = ReadInt32(data.at("Balance"));
    return result;
}

// Also covers valid JSON of the wrong shape, such as a success reply that lacks a required member;
// `why` tells these cases apart.
PlayFabError Unreadable(long httpStatus, std::string_view why) {
    PlayFabError error;
    error.HttpCode = static_cast<int>(httpStatus);
    error.Error = "JsonParseError";
    error.ErrorCode = PlayFabErrorCode::JsonParseError;
    error.ErrorMessage = fmt::format("Unreadable reply from the backend (HTTP {}): {}", httpStatus, why);
    return error;
}

bool IsErrorWrapper(const json& root) { return root.contains("errorCode") || root.contains("error"); }

PlayFabError ReadErrorWrapper(long httpStatus, const json& root) {
    PlayFabError error;
    const json* code = Member(root, "code");
    // The code inside the reply wins over the HTTP status, which only fills in when the member is
    // missing or null.
    error.HttpCode = code ? ReadInt32(*code, "the error's code") : static_cast<int>(httpStatus);
    error.HttpStatus = OptionalMember<std::string>(root, "status").value_or("");
    error.Error = OptionalMember<std::string>(root, "error").value_or("Unknown");
    const json* errorCode = Member(root, "errorCode");
    error.ErrorCode = errorCode ? ReadInt32(*errorCode, "the error's errorCode") : PlayFabErrorCode::Unknown;
    // Falls back in steps so the message is never empty: a missing text takes the error's name,
    // itself "Unknown" if absent, and if the result is still empty the sentence below is used. A
    // reply with nothing but an errorCode thus gets the message "Unknown".
    error.ErrorMessage = OptionalMember<std::string>(root, "errorMessage").value_or(error.Error);
    if (error.ErrorMessage.empty()) {
        error.ErrorMessage = fmt::format("The backend refused the call (HTTP {}) without saying why", httpStatus);
    }
    if (const json* details = Member(root, "errorDetails")) {
        for (const auto& [field, problems] : details->items()) {
            // Each field must hold an array of strings; any other shape throws, and ReadReply then
            // reports the reply as unreadable.
            error.ErrorDetails.emplace(field, problems.get<std::vector<std::string>>());
        }
    }
    return error;
}

// Leaves an unset value out altogether, which Member reads back the same way as null.
template <class V>
void PutOptional(json& object, const char* name, const std::optional<V>& value) {
    if (value) object[name] = *value;
}

json EncodeLocation(const LocationModel& location) {
    json out = json::object();
    PutOptional(out, "CountryCode", location.CountryCode);
    PutOptional(out, "ContinentCode", location.ContinentCode);
    PutOptional(out, "City", location.City);
    PutOptional(out, "Latitude", location.Latitude);
    PutOptional(out, "Longitude", location.Longitude);
    return out;
}

json EncodeProfile(const PlayerProfileModel& profile) {
    json out = {{"PlayerId", profile.PlayerId}, {"TitleId", profile.TitleId}, {"Locations", json::array()}};
    PutOptional(out, "DisplayName", profile.DisplayName);
    for (const LocationModel& location : profile.Locations) out["Locations"].push_back(EncodeLocation(location));
    return out;
}

// Text that is not UTF-8 (which a reply that was read cannot hold) is written with replacement characters
// rather than thrown over.
std::string Dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// Writes what ReadReply demands of a success: code 200 and an object under "data". It still has to
// be delivered with HTTP status 200 to be accepted.
std::string Envelope(json data) { return Dump({{"code", 200}, {"status", "OK"}, {"data", std::move(data)}}); }

}  // namespace

std::string EncodeReply(const LoginResult& result) {
    json data = {{"PlayFabId", result.PlayFabId},
                 {"SessionTicket", result.SessionTicket},
                 {"NewlyCreated", result.NewlyCreated}};
    PutOptional(data, "LastLoginTime", result.LastLoginTime);
    // A payload that is set but empty is written as {}, so reading it back gives a set payload
    // again, not an unset one.
    if (const auto& payload = result.InfoResultPayload) {
        json info = json::object();
        if (payload->PlayerProfile) info["PlayerProfile"] = EncodeProfile(*payload->PlayerProfile);
        PutOptional(info, "UserVirtualCurrency", payload->UserVirtualCurrency);
        data["InfoResultPayload"] = std::move(info);
    }
    return Envelope(std::move(data));
}

std::string EncodeReply(const GetTitleDataResult& result) {
    json data = json::object();
    PutOptional(data, "Data", result.Data);
    return Envelope(std::move(data));
}

std::string EncodeReply(const GetUserInventoryResult& result) {
    // GetUserInventoryResult is read for its balances alone, so the item list is written empty.
    return Envelope({{"Inventory", json::array()}, {"VirtualCurrency", result.VirtualCurrency}});
}

std::string EncodeReply(const ModifyUserVirtualCurrencyResult& result) {
    return Envelope({{"PlayFabId", result.PlayFabId},
                     {"VirtualCurrency", result.VirtualCurrency},
                     {"BalanceChange", result.BalanceChange},
                     {"Balance", result.Balance}});
}

std::string EncodeError(const PlayFabError& error) {
    // Carries both "error" and "errorCode", either of which is enough for IsErrorWrapper to read
    // this as an error.
    return Dump({{"code", error.HttpCode},
                 {"status", error.HttpStatus},
                 {"error", error.Error},
                 {"errorCode", error.ErrorCode},
                 {"errorMessage", error.ErrorMessage},
                 {"errorDetails", error.ErrorDetails}});
}

std::string EncodeLogin(const LoginWithCustomIDRequest& request, std::string_view titleId) {
    json body = {{"TitleId", titleId}, {"CustomId", request.CustomId}, {"CreateAccount", request.CreateAccount}};
    if (request.InfoRequestParameters) body["InfoRequestParameters"] = Encode(*request.InfoRequestParameters);
    // Unlike Dump, the plain dump used for requests throws on text that is not UTF-8 instead of
    // replacing it.
    return body.dump();
}

std::string Encode(const GetTitleDataRequest& request) {
    // Starts as an object so that a request without keys becomes {}; a default json value would be
    // written as null.
    json body = json::object();
    if (request.Keys) body["Keys"] = *request.Keys;
    return body.dump();
}

std::string Encode(const GetUserInventoryRequest&) { return "{}"; }

std::string Encode(const AddUserVirtualCurrencyRequest& request) {
    return EncodeCurrencyChange(request.VirtualCurrency, request.Amount);
}

std::string Encode(const SubtractUserVirtualCurrencyRequest& request) {
    return EncodeCurrencyChange(request.VirtualCurrency, request.Amount);
}

// Parses without exceptions, then sorts the reply into error, success or unreadable. A body that
// is not a JSON object, such as an HTML page from a proxy, ends as unreadable with its HTTP status
// kept.
template <class T>
Reply<T> ReadReply(long httpStatus, std::string_view body) {
    const json root = json::parse(body, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return Unreadable(httpStatus, "not a JSON object");
    try {
        // Comes before the status checks so that a refusal keeps the backend's own code and
        // message whatever its HTTP status.
        if (IsErrorWrapper(root)) return ReadErrorWrapper(httpStatus, root);
        const json* code = Member(root, "code");
        const json* data = Member(root, "data");
        // Both the HTTP status and the envelope's code must be 200: HTTP 200 around code 400
        // without error members is unreadable, not a success.
        if (httpStatus != 200 || !code || *code != 200 || !data || !data->is_object()) {
            return Unreadable(httpStatus, "no success envelope");
        }
        return ReadData<T>(*data);
    } catch (const std::exception& problem) {
        // Catches what ReadErrorWrapper throws as well, so a malformed error also ends here.
        return Unreadable(httpStatus, problem.what());
    }
}

// The template's body is visible only here, so other files can link just the result types
// instantiated below; a new one needs a line here as well as its ReadData.
template Reply<LoginResult> ReadReply<LoginResult>(long, std::string_view);
template Reply<GetTitleDataResult> ReadReply<GetTitleDataResult>(long, std::string_view);
template Reply<GetUserInventoryResult> ReadReply<GetUserInventoryResult>(long, std::string_view);
template Reply<ModifyUserVirtualCurrencyResult> ReadReply<ModifyUserVirtualCurrencyResult>(long, std::string_view);

// For exchanges that brought no HTTP reply, so HttpCode and HttpStatus keep their defaults and
// only the transport's message explains the failure.
PlayFabError ConnectionFailure(std::string message) {
    PlayFabError error;
    error.Error = "ConnectionError";
    error.ErrorCode = PlayFabErrorCode::ConnectionError;
    error.ErrorMessage = std::move(message);
    return error;
}

}  // namespace PlayfabJson
