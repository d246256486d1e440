#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

/// Title data as the service stores it: key to text. The service hands the texts out unread.
namespace TitleDataFile {

using Entries = std::map<std::string, std::string>;

/// Reads a JSON object of key to value; a value that is not text is kept as its JSON text.
Result<Entries> Parse(std::string_view json);
/// `file` empty: the copy shipped with the game.
Result<Entries> Load(const std::filesystem::path& file);

}  // namespace TitleDataFile
