#pragma once

#include <string_view>

/// config/title-data.json as it was at build time: the title data the game ships with.
std::string_view ShippedTitleDataText();
