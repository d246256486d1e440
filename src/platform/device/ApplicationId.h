#pragma once

#include <string>
#include <string_view>

#include "platform/core/Result.h"

/// The application's identifier in reverse-domain form ("com.lanternbay.game"), as the app stores know it:
/// the store listing address is built from it. Deployment sets it from the settings. Main thread only.
class ApplicationId {
public:
    static constexpr std::string_view kDefault = "com.lanternbay.game";

    static const std::string& Get();
    /// Accepts two or more dot-separated parts, each a letter followed by letters, digits or underscores
    /// (the stores' own rule, which also keeps the value safe inside an address). Otherwise keeps the current
    /// identifier and fails.
    static Status Set(std::string_view identifier);

    static bool IsValid(std::string_view identifier);
};
