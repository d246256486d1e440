#pragma once

#include <iosfwd>
#include <string>
#include <vector>

/// lanternbay-titledata FILE [--country CC]: applies a title-data file (a JSON object of key to text, as the
/// service returns it) to the game's start-up defaults as the game would, and writes what the game ends up
/// with to `out` as one JSON object. Exit codes: 0 applied, 1 a key was rejected (the object then names it),
/// 2 bad usage or a file that cannot be read as title data (a message goes to `err`).
int RunTitleDataTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
