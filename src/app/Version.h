#pragma once

#include "platform/core/ProjectVersion.h"

/// The installed game version, compared with the title data's required version at start-up.
inline constexpr const char* kGameVersion = kProjectVersion;
