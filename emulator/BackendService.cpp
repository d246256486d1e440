/*
 * Runs the local backend over HTTP. Start loads the title data, locks the data folder, opens the
 * player store and then listens. A POST to /Client/<Call> passes through Serve and Dispatch to a
 * handler, which returns JSON or throws a Refusal that Serve turns into an error reply. A login
 * issues the session ticket that the other calls must present. Handlers share one Impl with its
 * store, sessions and title data, and Stop wakes delayed calls before it shuts the front.
 */
#include "emulator/BackendService.h"

#include <arpa/inet.h>

#include <condition_variable>
#include <limits>
#include <mutex>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "emulator/ApiError.h"
#include "emulator/HttpFront.h"
#include "emulator/PlayerStore.h"
#include "emulator/SessionRegistry.h"
#include "emulator/TitleDataFile.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/storage/FolderLock.h"

namespace {

using nlohmann::json;

// 1 << 20 is 1,048,576 bytes. The front's limits and the HTTP library's payload limit both take
// it, so they agree.
constexpr std::size_t kMaxRequestBytes = 1 << 20;
constexpr std::size_t kMaxCustomIdLength = 100;

// Handlers throw these to answer with the service's error; nothing else is thrown on purpose.
struct Refusal {
    ApiError error;
};

// A member set to null counts as absent. The pointer leads into `body`, so it is good only while
// that object lives and stays unchanged.
const json* Member(const json& body, const char* name) {
    const auto found = body.find(name);
    return found == body.end() || found->is_null() ? nullptr : &*found;
}

// Absent or null means false. The text "true" is refused rather than converted.
bool OptionalFlag(const json& object, const char* name) {
    const json* value = Member(object, name);
    if (!value) return false;
    if (!value->is_boolean()) throw Refusal{ApiError::InvalidParams(name, fmt::format("The {} field must be true or false.", name))};
    return value->get<bool>();
}

// Absent, null, empty and non-text values all get the same "required" answer. The type is tested
// before get_ref, which throws on a value that is not a string.
std::string RequiredText(const json& body, const char* name) {
    const json* value = Member(body, name);
    if (!value || !value->is_string() || value->get_ref<const std::string&>().empty()) {
        throw Refusal{ApiError::InvalidParams(name, fmt::format("The {} field is required.", name))};
    }
    return value->get<std::string>();
}

/// A non-negative 32-bit whole number, or a refusal naming what is wrong with it.
std::int64_t ReadAmount(const json& body) {
    const json* value = Member(body, "Amount");
    if (!value) throw Refusal{ApiError::InvalidParams("Amount", "The Amount field is required.")};
    // The JSON library keeps 5.0 and 1e3 as floating point, so they are refused although their
    // value is whole. Integers too big for 64 bits also parse as floating point and end here.
    if (value->is_number_float()) {
        throw Refusal{ApiError::InvalidParams("Amount", "The Amount field must be a whole number.")};
    }
    if (!value->is_number_integer()) throw Refusal{ApiError::InvalidParams("Amount", "The Amount field must be a number.")};
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    // Unsigned values are compared as unsigned first: 18446744073709551615 read as a signed 64-bit
    // number would turn into -1 and pass for a small negative.
    const bool inRange = value->is_number_unsigned() ? value->get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax)
                                                     : value->get<std::int64_t>() >= kMin && value->get<std::int64_t>() <= kMax;
    if (!inRange) throw Refusal{ApiError::InvalidParams("Amount", "The Amount field must fit in 32 bits.")};
    const std::int64_t amount = value->get<std::int64_t>();
    // Comes after the range test, so -5 is told it must not be negative while -3000000000 is told
    // it does not fit in 32 bits.
    if (amount < 0) throw Refusal{ApiError::InvalidParams("Amount", "The Amount field must not be negative.")};
    return amount;
}

// Unwraps a storage result. The details go to the log and the client gets a general 500. An empty
// optional inside a successful result is not a failure; Login and ChangeCurrency give it their own
// meaning.
template <class T>
T Stored(Result<T> result) {
    if (!result) {
        Log::Error("lanternbay-backend: storage failed: {}", result.error().message);
        throw Refusal{ApiError::InternalServerError("The service could not reach its storage.")};
    }
    return std::move(result).value();
}

/// Only this machine can reach the address: 127.0.0.0/8, ::1 or the name localhost.
bool IsLoopback(const std::string& host) {
    if (host == "localhost") return true;
    in_addr v4{};
    if (::inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    // No name is looked up: a host name other than localhost parses as neither kind of address and
    // counts as reachable from outside.
    return ::inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

HttpFront::Settings FrontSettings(const BackendConfig& config) {
    HttpFront::Settings front;
    front.host = config.bindAddress;
    front.port = config.port;
    front.workers = config.workerThreads;
    front.maxConnections = config.maxConnections;
    front.idleTimeout = config.idleTimeout;
    front.requestTimeout = config.requestTimeout;
    front.limits.maxBodyBytes = kMaxRequestBytes;
    return front;
}

// Handed to the front so that requests it turns down itself get a body in the same error shape as
// a refused call.
std::string RefusalBody(int status, std::string_view reason) {
    return ApiError::Refused(status, std::string(reason)).ToJson().dump();
}

}  // namespace

// Member order matters. Members are destroyed in reverse, so the store closes before the folder
// lock is released, and the front goes before the store, sessions and title data its handlers use.
struct BackendService::Impl {
    BackendConfig config;
    std::unique_ptr<FolderLock> folderLock;  ///< null for a service that keeps its players in memory
    std::unique_ptr<PlayerStore> store;
    SessionRegistry sessions;
    TitleDataFile::Entries titleData;
    FaultInjector faults;
    HttpFront front;
    std::once_flag stopped;
    // Calls waiting out an injected latency wake when the service stops.
    std::mutex stoppingMutex;
    std::condition_variable stoppingWake;
    bool stopping = false;

    // The parameter `config` is moved from by the first initializer, so later ones read
    // `this->config`, which is ready because it is declared first.
    Impl(BackendConfig config, std::unique_ptr<FolderLock> folderLock, std::unique_ptr<PlayerStore> store,
         TitleDataFile::Entries titleData)
        : config(std::move(config)),
          folderLock(std::move(folderLock)),
          store(std::move(store)),
          sessions(this->config.ticketLifetime),
          titleData(std::move(titleData)),
          faults(this->config.faults),
          front(FrontSettings(this->config), RefusalBody) {}

    /// Waits `delay`, or less when the service stops; false when it stopped.
    bool Delay(std::chrono::milliseconds delay) {
        // The predicate is tested before sleeping and after each wake, so a stop that came earlier
        // returns at once and a spurious wake does not cut the delay short. wait_for returns the
        // predicate's value, hence the negation.
        std::unique_lock lock(stoppingMutex);
        return !stoppingWake.wait_for(lock, delay, [this] { return stopping; });
    }

    // Maps the request's ticket to its player. A missing ticket and an unknown or expired one both
    // end as 401, with different messages.
    std::string PlayerOf(const httplib::Request& request) {
        const std::string ticket = request.get_header_value("X-Authorization");
        if (ticket.empty()) throw Refusal{ApiError::NotAuthenticated("This API method does not allow anonymous callers.")};
        std::optional<std::string> player = sessions.PlayerOf(ticket);
        if (!player) {
            throw Refusal{ApiError::NotAuthenticated("The session ticket is unknown or has expired; log in again.")};
        }
        return *player;
    }

    // Every field is checked before the store is asked, because that step may create a player; a
    // request refused for a bad flag leaves no account behind.
    json Login(const json& body) {
        const std::string titleId = RequiredText(body, "TitleId");
        if (titleId != config.titleId) throw Refusal{ApiError::InvalidTitleId()};
        const std::string customId = RequiredText(body, "CustomId");
        if (customId.size() > kMaxCustomIdLength) {
            throw Refusal{ApiError::InvalidParams("CustomId", "The CustomId field is longer than 100 characters.")};
        }
        const bool create = OptionalFlag(body, "CreateAccount");
        const json* info = Member(body, "InfoRequestParameters");
        // Stands in when the parameters are absent or not an object, so the flags below read as
        // false. It is a named local because `parameters` is a reference and must not outlive what
        // it refers to.
        const json noInfo = json::object();
        const json& parameters = info && info->is_object() ? *info : noInfo;
        const json* constraints = Member(parameters, "ProfileConstraints");
        const bool wantProfile = OptionalFlag(parameters, "GetPlayerProfile");
        const bool wantLocations = constraints && constraints->is_object() && OptionalFlag(*constraints, "ShowLocations");
        const bool wantCurrency = OptionalFlag(parameters, "GetUserVirtualCurrency");

        const std::optional<PlayerStore::Player> player = Stored(store->Login(customId, create));
        // An empty result means the id has no player and none was made, which is the client's
        // error, not a storage failure.
        if (!player) throw Refusal{ApiError::AccountNotFound()};

        json payload = {{"UserDataVersion", 0}, {"UserReadOnlyDataVersion", 0}};
        // A player made by this very login has no profile yet, as with the real service.
        if (wantProfile && !player->newlyCreated) {
            json profile = {{"PlayerId", player->playFabId}, {"TitleId", config.titleId}};
            if (wantLocations) {
                // With no country set, the reply still has one location, but as an empty object.
                json location = json::object();
                if (!config.country.empty()) location["CountryCode"] = config.country;
                profile["Locations"] = json::array({location});
            }
            payload["PlayerProfile"] = profile;
        }
        if (wantCurrency) payload["UserVirtualCurrency"] = Stored(store->BalancesOf(player->playFabId));
        // The ticket is issued after the last step that can throw, so a login that fails while
        // reading balances opens no session.
        return {{"SessionTicket", sessions.Issue(player->playFabId)},
                {"PlayFabId", player->playFabId},
                {"NewlyCreated", player->newlyCreated},
                {"LastLoginTime", player->lastLoginTime},
                {"InfoResultPayload", payload},
                {"SettingsForUser", {{"NeedsAttribution", false}, {"GatherDeviceInfo", false}, {"GatherFocusInfo", false}}}};
    }

    // Without Keys, or with null, the whole table is returned. With a list, just the keys that
    // exist come back: unknown ones are skipped without an error, and an empty list gives an empty
    // Data object.
    json GetTitleData(const json& body) {
        json data = json::object();
        const json* keys = Member(body, "Keys");
        if (!keys) {
            for (const auto& [key, text] : titleData) data[key] = text;
            return {{"Data", data}};
        }
        if (!keys->is_array()) throw Refusal{ApiError::InvalidParams("Keys", "The Keys field must be a list of keys.")};
        for (const json& key : *keys) {
            if (!key.is_string()) throw Refusal{ApiError::InvalidParams("Keys", "The Keys field must be a list of keys.")};
            const auto found = titleData.find(key.get<std::string>());
            if (found != titleData.end()) data[found->first] = found->second;
        }
        return {{"Data", data}};
    }

    // The item list and recharge times are fixed as empty; the balances are the one part that
    // comes from the store.
    json GetUserInventory(const std::string& player) {
        return {{"Inventory", json::array()},
                {"VirtualCurrency", Stored(store->BalancesOf(player))},
                {"VirtualCurrencyRechargeTimes", json::object()}};
    }

    // Serves both adding and subtracting: `sign` is +1 or -1, and the 64-bit product cannot
    // overflow as the amount is at most 2147483647. The reply's change and balance are the store's
    // figures, not the requested amount.
    json ChangeCurrency(const std::string& player, const json& body, int sign) {
        const std::string code = RequiredText(body, "VirtualCurrency");
        const std::int64_t amount = ReadAmount(body);
        const std::optional<PlayerStore::Change> change = Stored(store->Apply(player, code, sign * amount));
        if (!change) throw Refusal{ApiError::InvalidVirtualCurrency(code)};
        return {{"PlayFabId", player},
                {"VirtualCurrency", code},
                {"BalanceChange", change->balanceChange},
                {"Balance", change->balance}};
    }

    json Dispatch(const std::string& call, const httplib::Request& request) {
        // Faults are decided before the body is parsed or the name is checked, so even an unknown
        // call can be delayed or refused. A call picked to fail waits out its delay first, and
        // nothing has been stored by then.
        const FaultInjector::Decision fault = faults.Decide(call);
        if (fault.delay.count() > 0 && !Delay(fault.delay)) {
            throw Refusal{ApiError::ServiceUnavailable("The service is stopping.")};
        }
        if (fault.fail) throw Refusal{ApiError::ServiceUnavailable("Injected failure: the service is unavailable.")};

        // An empty body counts as {}, so calls without parameters, such as GetUserInventory, can
        // be posted with no body at all.
        const Result<json> parsed = request.body.empty() ? Result<json>(json::object()) : JsonText::Parse(request.body);
        if (!parsed || !parsed->is_object()) {
            throw Refusal{ApiError::InvalidParams("Request", "The request body is not one JSON object.")};
        }
        const json& body = *parsed;
        if (call == "LoginWithCustomID") return Login(body);
        if (call == "GetTitleData") {
            // The returned player is dropped; the call is made because it throws when the ticket
            // is no good.
            PlayerOf(request);  // title data is for logged-in players only
            return GetTitleData(body);
        }
        if (call == "GetUserInventory") return GetUserInventory(PlayerOf(request));
        // PlayerOf runs while the arguments are evaluated, so a bad ticket is answered with 401
        // before the currency or amount is looked at.
        if (call == "AddUserVirtualCurrency") return ChangeCurrency(PlayerOf(request), body, +1);
        if (call == "SubtractUserVirtualCurrency") return ChangeCurrency(PlayerOf(request), body, -1);
        // Names are matched exactly, including case. No ticket is needed to get this 404, but a
        // malformed body is refused before it.
        throw Refusal{ApiError::NoSuchCall(call)};
    }

    void Serve(const httplib::Request& request, httplib::Response& response) {
        const std::string call = request.matches[1];
        json body;
        int status = 200;
        // Only Refusal is handled here; any other exception passes on to the HTTP library.
        try {
            body = SuccessEnvelope(Dispatch(call, request));
        } catch (const Refusal& refusal) {
            body = refusal.error.ToJson();
            status = refusal.error.httpCode;
        }
        // Clients that cannot read error statuses ask for every reply as 200, with the real code in the body.
        response.status = request.get_header_value("X-ReportErrorAsSuccess") == "true" ? 200 : status;
        response.set_content(body.dump(), "application/json");
    }

    void Route() {
        httplib::Server& routes = front.routes();
        routes.set_payload_max_length(kMaxRequestBytes);
        // The group captures the call's name as matches[1]. Names are letters and digits only, so
        // /Client/A/B does not match. The handlers keep `this`, so the Impl must stay at one
        // address, which holding it by unique_ptr ensures.
        routes.Post(R"(/Client/([A-Za-z0-9]+))",
                    [this](const httplib::Request& request, httplib::Response& response) { Serve(request, response); });
        // Answers without going through Serve, so it needs no ticket and injected faults do not
        // touch it.
        routes.Get("/health", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(json{{"status", "ok"}, {"titleId", config.titleId}}.dump(), "application/json");
        });
    }
};

Result<std::unique_ptr<BackendService>> BackendService::Start(BackendConfig config) {
    // Loaded before the data folder is touched, so unusable title data creates no folder and takes
    // no lock.
    Result<TitleDataFile::Entries> titleData = TitleDataFile::Load(config.titleDataFile);
    if (!titleData) return titleData.error();
    // Stays empty without a data folder, which keeps the players in memory; there is then no lock
    // to take either.
    std::filesystem::path databaseFile;
    std::unique_ptr<FolderLock> folderLock;
    if (!config.dataDir.empty()) {
        // With an error code the call reports failure instead of throwing, and a folder that
        // already exists is not an error.
        std::error_code failure;
        std::filesystem::create_directories(config.dataDir, failure);
        if (failure) return Fail(2, fmt::format("cannot create {}: {}", config.dataDir.string(), failure.message()));
        databaseFile = config.dataDir / "backend.sqlite";
        // A second service on the same database would answer from balances the first one has changed.
        Result<std::unique_ptr<FolderLock>> locked = FolderLock::Acquire(config.dataDir / "backend.lock");
        // Has its own code, apart from the 2 used for other start-up failures, so a caller can
        // tell a folder in use from a bad setting.
        if (!locked) return Fail(kFolderInUse, locked.error().message);
        folderLock = std::move(locked).value();
    }
    // Opened after the lock is held, and before the next statement moves `config` away.
    auto store = PlayerStore::Open(databaseFile, config.titleId, config.initialDeposits);
    if (!store) return Fail(2, fmt::format("cannot open the player database: {}", store.error().message));

    auto impl = std::make_unique<Impl>(std::move(config), std::move(folderLock), std::move(store).value(),
                                       std::move(titleData).value());
    impl->Route();
    // Listening comes after the routes are in place and the store is open. If it fails, `impl` is
    // destroyed on return, which closes the store and frees the lock.
    if (const Status listening = impl->front.Listen(); !listening) return listening.error();
    const std::string& host = impl->config.bindAddress;
    if (!IsLoopback(host)) {
        Log::Warn("lanternbay-backend: listening on {}, which other machines can reach: they can log in as any player",
                  host);
    }
    return std::unique_ptr<BackendService>(new BackendService(std::move(impl)));
}

BackendService::BackendService(std::unique_ptr<Impl> impl) : impl(std::move(impl)) {}

// Stop has to run before the members go: the mutex and condition variable that delayed calls wait
// on are declared after the front and so would be destroyed before it.
BackendService::~BackendService() { Stop(); }

// May be called more than once: the steps run a single time, and a second caller arriving
// meanwhile waits for them to finish. The destructor relies on this after an explicit stop.
void BackendService::Stop() {
    std::call_once(impl->stopped, [this] {
        {
            // Setting the flag under the mutex keeps a call from testing it, missing the
            // notification and then sleeping through its whole delay.
            const std::lock_guard lock(impl->stoppingMutex);
            impl->stopping = true;
        }
        // Waking comes before the front is stopped, since an injected latency may be set as high
        // as 600 seconds.
        impl->stoppingWake.notify_all();
        impl->front.Stop();
        // Done after the front has stopped; a failure is logged and does not keep the service from
        // stopping.
        if (const Status folded = impl->store->Checkpoint(); !folded) {
            Log::Warn("lanternbay-backend: could not fold the database log: {}", folded.error().message);
        }
    });
}

// Asks the front, because a configured port of 0 means a free one is picked and the config would
// still say 0.
int BackendService::port() const { return impl->front.port(); }

std::string BackendService::address() const {
    const std::string& host = impl->config.bindAddress;
    const std::string reachable = IsLoopback(host) ? host : "127.0.0.1";
    return fmt::format("http://{}:{}", reachable.find(':') == std::string::npos ? reachable : "[" + reachable + "]",
                       impl->front.port());
}

// Unlike address(), this keeps the configured host as it is, wildcard included, and has no scheme.
std::string BackendService::listeningOn() const {
    const std::string& host = impl->config.bindAddress;
    return fmt::format("{}:{}", host.find(':') == std::string::npos ? host : "[" + host + "]", impl->front.port());
}

// Hands out the live injector that Dispatch consults, not a copy, so the reference must not be
// kept longer than the service.
FaultInjector& BackendService::faults() { return impl->faults; }

std::string BackendService::Replay(std::string_view bytes) { return impl->front.Replay(bytes); }
