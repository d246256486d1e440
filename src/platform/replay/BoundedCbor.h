#pragma once

#include <cstdint>
#include <span>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

/// CBOR from outside into a document, as json::from_cbor reads it (strictly: nothing may follow the value), but
/// refusing nesting deeper than a caller's documents go: the library reads CBOR by recursing once a level, so a
/// few hundred kilobytes of nested arrays would overflow the stack.
namespace BoundedCbor {

/// Fails with a message that completes "the chunk ...": "is not CBOR", "nests deeper than 64 levels".
Result<nlohmann::json> Parse(std::span<const std::uint8_t> bytes, int deepest);

}  // namespace BoundedCbor
