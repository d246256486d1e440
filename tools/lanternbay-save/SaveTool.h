#pragma once

#include <iosfwd>
#include <string>
#include <vector>

/// lanternbay-save: inspects and repairs a player's data file.
///   dump FILE         prints the record as one JSON object, its members the 17 members of DozerData by name
///   build JSON FILE   writes FILE (atomically) from JSON of that shape; JSON may be "-" for the standard input
/// Exit codes: 0 done, 1 a file that cannot be read as a data file, JSON that is not a record, or a record the
/// game would restore other than it reads (a position string that does not parse, a count that contradicts its
/// list); a message naming the member and the fault goes to `err`, and nothing is written. 2 bad usage.
int RunSaveTool(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out, std::ostream& err);
