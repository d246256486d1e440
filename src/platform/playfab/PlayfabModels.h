#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Requests and results of the backend's client calls, named and shaped as the service names them on the wire, so
// the game's code reads like the service's reference. Members the game never sets keep the service's defaults.

struct PlayerProfileViewConstraints {
    bool ShowAvatarUrl = false;
    bool ShowCreated = false;
    bool ShowDisplayName = false;
    bool ShowLastLogin = false;
    bool ShowLocations = false;
    bool ShowTags = false;
};

/// What the login reply should carry besides the ticket.
struct GetPlayerCombinedInfoRequestParams {
    bool GetCharacterInventories = false;
    bool GetCharacterList = false;
    bool GetPlayerProfile = false;
    bool GetPlayerStatistics = false;
    bool GetTitleData = false;
    bool GetUserAccountInfo = false;
    bool GetUserData = false;
    bool GetUserInventory = false;
    bool GetUserReadOnlyData = false;
    bool GetUserVirtualCurrency = false;
    std::optional<PlayerProfileViewConstraints> ProfileConstraints;
};

/// The title id is not here: it is a setting of the client, which adds it to every login.
struct LoginWithCustomIDRequest {
    std::string CustomId;
    bool CreateAccount = false;
    std::optional<GetPlayerCombinedInfoRequestParams> InfoRequestParameters;
};

struct LocationModel {
    std::optional<std::string> CountryCode;    ///< ISO 3166-1 two letters, "US"
    std::optional<std::string> ContinentCode;  ///< AF, AN, AS, EU, NA, OC, SA or Unknown
    std::optional<std::string> City;
    std::optional<double> Latitude;
    std::optional<double> Longitude;
};

struct PlayerProfileModel {
    std::string PlayerId;
    std::string TitleId;
    std::optional<std::string> DisplayName;
    std::vector<LocationModel> Locations;  ///< where the player has logged in from; empty unless asked for
};

struct GetPlayerCombinedInfoResultPayload {
    std::optional<PlayerProfileModel> PlayerProfile;  ///< absent for a player created by this login
    std::optional<std::map<std::string, std::int32_t>> UserVirtualCurrency;  ///< code to balance, when asked for
};

struct LoginResult {
    std::string PlayFabId;
    std::string SessionTicket;  ///< a secret: the client keeps it for later calls; never log it
    bool NewlyCreated = false;
    std::optional<std::string> LastLoginTime;  ///< the previous login, UTC ISO 8601
    std::optional<GetPlayerCombinedInfoResultPayload> InfoResultPayload;
};

struct GetTitleDataRequest {
    std::optional<std::vector<std::string>> Keys;  ///< absent: every key
};

struct GetTitleDataResult {
    /// Key to text; requested keys that do not exist are left out. Absent when the reply carries no map at all,
    /// which is not the same as an empty one.
    std::optional<std::map<std::string, std::string>> Data;
};

struct GetUserInventoryRequest {};

struct GetUserInventoryResult {
    std::map<std::string, std::int32_t> VirtualCurrency;  ///< currency code to balance
};

struct AddUserVirtualCurrencyRequest {
    std::string VirtualCurrency;  ///< two-letter currency code
    std::int32_t Amount = 0;
};

struct SubtractUserVirtualCurrencyRequest {
    std::string VirtualCurrency;
    std::int32_t Amount = 0;
};

struct ModifyUserVirtualCurrencyResult {
    std::string PlayFabId;
    std::string VirtualCurrency;
    std::int32_t BalanceChange = 0;  ///< signed: negative for a subtraction
    std::int32_t Balance = 0;        ///< after the change
};

/// A failed call: the service's error reply, or one the client made for a reply that never came or could not be read.
struct PlayFabError {
    int HttpCode = 0;        ///< 0 when no HTTP reply arrived
    std::string HttpStatus;  ///< "BadRequest", "Unauthorized", ...; empty when no HTTP reply arrived
    std::string Error;       ///< the service's error name, "InvalidParams"
    int ErrorCode = 0;       ///< the service's error number, 1000
    std::string ErrorMessage;
    std::map<std::string, std::vector<std::string>> ErrorDetails;  ///< request member to its problems
};

/// Error numbers the game may act on. The first three are made by the client itself.
namespace PlayFabErrorCode {
constexpr int Unknown = 1;
constexpr int ConnectionError = 2;  ///< no reply: refused, unreachable, timed out
constexpr int JsonParseError = 3;   ///< a reply that is not the service's envelope
constexpr int InvalidParams = 1000;
constexpr int AccountNotFound = 1001;
constexpr int InvalidTitleId = 1004;
constexpr int InvalidVirtualCurrency = 1051;
constexpr int NotAuthenticated = 1074;
constexpr int InvalidSessionTicket = 1100;
constexpr int ServiceUnavailable = 1123;
constexpr int APIClientRequestRateLimitExceeded = 1199;
constexpr int VirtualCurrencyMustBeWithinIntegerRange = 1405;
}  // namespace PlayFabErrorCode
