/*
 * Logs the device in and hands the outcome to the hooks of the derived class. Success runs
 * RecordAccount, then SetPlayerCountry if a country came back, then Init; failure runs OnError and
 * then OnLoginFailed. A missing client skips OnError and goes straight to OnLoginFailed.
 */
#include "backend/PlayfabInitializer.h"

#include "backend/PlayfabManager.h"
#include "platform/core/Handle.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceId.h"
#include "platform/playfab/PlayfabClient.h"

void PlayfabInitializer::Login() {
    PlayfabClient* client = PlayfabClient::Current();
    if (!client) {
        Log::Error("(Playfab) no backend client: cannot log in");
        OnLoginFailed();
        return;
    }
    LoginWithCustomIDRequest request;
    request.CustomId = DeviceId::Get();
    request.CreateAccount = true;
    GetPlayerCombinedInfoRequestParams info;
    info.GetPlayerProfile = true;
    info.ProfileConstraints = PlayerProfileViewConstraints{.ShowLocations = true};
    request.InfoRequestParameters = info;
    // The login answers later, so both callbacks go through a handle and do nothing if this
    // component has been destroyed by then.
    const Handle<PlayfabInitializer> self(this);
    client->LoginWithCustomID(
        request,
        [self](const LoginResult& result) {
            if (PlayfabInitializer* initializer = self.Get()) initializer->OnLoginSuccess(result);
        },
        [self](const PlayFabError& error) {
            if (PlayfabInitializer* initializer = self.Get()) {
                initializer->OnError(error);
                initializer->OnLoginFailed();
            }
        });
}

void PlayfabInitializer::OnLoginSuccess(const LoginResult& result) {
    Log::Info("<color=Green>(Playfab) Succesfull Login!</color>");
    RecordAccount(result.NewlyCreated);
    const auto& payload = result.InfoResultPayload;
    // The profile is optional: without it start-up still goes on to Init, just with no country
    // set.
    if (!payload || !payload->PlayerProfile) {
        Log::Info("Player profile data is not available.");
        Init();
        return;
    }
    const auto& locations = payload->PlayerProfile->Locations;
    // Only the first location is looked at; an empty list or a location without a country code
    // falls through to the plain Init below.
    if (!locations.empty() && locations.front().CountryCode) {
        const std::string& countryCode = *locations.front().CountryCode;
        Log::Info("Player's country: {}", countryCode);
        SetPlayerCountry(countryCode);
        Init();
        return;
    }
    Log::Info("Country information is not available.");
    Init();
}

void PlayfabInitializer::OnError(const PlayFabError& error) {
    if (PlayfabManager* manager = PlayfabManager::Instance()) manager->inUse = false;
    Log::Error("<color=Red>(Playfab) Error : </color> {}", error.ErrorMessage);
}
