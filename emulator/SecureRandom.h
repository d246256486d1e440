#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// Unpredictable values from the kernel's cryptographic source (getrandom), for session tickets and player ids.
namespace SecureRandom {

/// `bytes` random bytes written as lower-case hex (twice as many characters).
std::string Hex(std::size_t bytes);
std::uint64_t Seed();

}  // namespace SecureRandom
