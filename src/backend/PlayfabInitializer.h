#pragma once

#include <string>

#include "platform/core/Component.h"

struct LoginResult;
struct PlayFabError;

/// The login half of the backend manager: logs in with the device's identity and learns the player's country.
class PlayfabInitializer : public Component {
public:
    /// Logs in with the device's unique identifier, creating the account on first use, asking for the profile's
    /// locations. Runs when the manager starts (and again when the player retries a failed start-up).
    void Login();
    void OnLoginSuccess(const LoginResult& result);
    /// The error handler of every backend call: clears the manager's `inUse` and logs the message.
    void OnError(const PlayFabError& error);

protected:
    /// Sends the start-up requests once the login is done.
    virtual void Init() = 0;
    virtual void SetPlayerCountry(std::string countryCode) = 0;
    /// The login found the player's account, or made it (`newlyCreated`).
    virtual void RecordAccount(bool newlyCreated) = 0;
    /// The login itself failed (after OnError has logged it).
    virtual void OnLoginFailed() = 0;
};
