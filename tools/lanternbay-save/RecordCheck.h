#pragma once

#include <optional>
#include <string>

#include "persistence/DozerData.h"

/// What lanternbay-save build refuses in a record of the right shape: one the game would restore other than
/// it reads, because a position string does not parse or a count contradicts its list.
namespace RecordCheck {

/// The first member at fault, named with the entry and why ("bigCoins is 3 but list_BigCoinPositions holds 2
/// positions"); empty when the game restores the record as it stands.
std::optional<std::string> FirstFault(const DozerData& data);

}  // namespace RecordCheck
