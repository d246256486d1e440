/*
 * Turns bytes from the kernel's random source into hex text or a 64-bit seed; both go through one
 * loop, which either fills the buffer completely or ends the process.
 */
#include "emulator/SecureRandom.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <fmt/format.h>

#include "platform/core/Log.h"

namespace {

void Fill(void* buffer, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t filled = 0;
    while (filled < size) {
        // getrandom may deliver fewer bytes than asked, or be interrupted by a signal (EINTR), so
        // the loop asks again for the rest.
        const ssize_t got = ::getrandom(bytes + filled, size - filled, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // Guessable tickets would let anyone act as any player; refusing to run is the only safe answer.
            Log::Error("lanternbay-backend: the kernel's random source failed (errno {})", errno);
            std::abort();
        }
        filled += static_cast<std::size_t>(got);
    }
}

}  // namespace

namespace SecureRandom {

std::string Hex(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    Fill(raw.data(), raw.size());
    std::string text;
    text.reserve(bytes * 2);
    // Small bytes keep their leading zero, 10 becoming "0a", so the text is always twice as long
    // as the byte count.
    for (const unsigned char byte : raw) text += fmt::format("{:02x}", byte);
    return text;
}

std::uint64_t Seed() {
    std::uint64_t value = 0;
    Fill(&value, sizeof value);
    return value;
}

}  // namespace SecureRandom
