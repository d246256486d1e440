#pragma once

/// The installed game version, compared with the title data's required version at start-up.
inline constexpr const char* kGameVersion = "1.0.3";
