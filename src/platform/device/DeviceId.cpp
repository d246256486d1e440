/*
 * Produces the 32-digit device id by reading a stored copy or, when that is missing or damaged,
 * making one and writing it back. A new id is an HMAC of the first machine id file that parses,
 * and random bytes serve when none does. Get supplies the real paths and caches the outcome, while
 * LoadOrCreate takes each input as an argument. One hex parser checks both the machine id and the
 * stored text, so both must be exactly 16 bytes written as hex.
 */
#include "platform/device/DeviceId.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <vector>

#include <fmt/format.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include "platform/core/Log.h"
#include "platform/device/ApplicationId.h"
#include "platform/device/DataFolder.h"
#include "platform/storage/AtomicFile.h"

namespace {

constexpr std::size_t kIdBytes = 16;
constexpr std::string_view kStoredName = "DeviceId";
constexpr std::array<const char*, 2> kMachineIdFiles = {"/etc/machine-id", "/var/lib/dbus/machine-id"};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts either letter case but nothing except exactly 32 hex digits, so a trailing newline must
// be trimmed first. Empty text fails the length check.
std::optional<std::array<std::uint8_t, kIdBytes>> ParseHexId(std::string_view text) {
    if (text.size() != kIdBytes * 2) return std::nullopt;
    std::array<std::uint8_t, kIdBytes> bytes{};
    for (std::size_t i = 0; i < kIdBytes; ++i) {
        const int high = HexValue(text[2 * i]);
        const int low = HexValue(text[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // The first digit of a pair is the high half: "a3" gives 10 << 4 | 3 = 163.
        bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return bytes;
}

std::string ToHex(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) text += fmt::format("{:02x}", byte);
    return text;
}

std::string_view TrimLine(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
    return text;
}

// Reads at most 64 bytes, enough for 32 digits and a line ending. An empty file yields an empty
// string rather than nullopt, so it is the later parse that refuses it.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(64, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the stream's fail bit, which is expected here; gcount
    // still tells how many bytes arrived.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

std::string RandomId() {
    std::array<std::uint8_t, kIdBytes> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        // The system's generator is gone only on a broken machine; an id from the clock still tells devices apart.
        Log::Error("no random bytes for the device id; using the clock");
        const auto now = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
        // The shift binds tighter than the xor. The clock has 8 bytes for 16 places, so bytes 0
        // and 8 both come from its lowest byte and differ by the xor with 0 and 8.
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(now >> (8 * (i % 8)) ^ i);
    }
    return ToHex(bytes);
}

// Takes the first file that can be read and whose trimmed text is a well-formed id; a malformed
// file is passed over like a missing one. The order of the files therefore decides the result.
std::string NewId(std::string_view applicationId, std::span<const std::filesystem::path> machineIdFiles) {
    for (const std::filesystem::path& file : machineIdFiles) {
        const std::optional<std::string> text = ReadSmallFile(file);
        if (!text) continue;
        if (std::optional<std::string> derived = DeviceId::Derive(TrimLine(*text), applicationId)) return *derived;
    }
    Log::Warn("no machine id found; the device id is random");
    return RandomId();
}

}  // namespace

// The machine id's 16 bytes are the HMAC key and the application id is the message. Parsing to
// bytes first makes upper and lower case spellings of one machine id give the same result.
std::optional<std::string> DeviceId::Derive(std::string_view machineId, std::string_view applicationId) {
    const std::optional<std::array<std::uint8_t, kIdBytes>> key = ParseHexId(machineId);
    if (!key) return std::nullopt;
    std::array<std::uint8_t, EVP_MAX_MD_SIZE> digest{};
    unsigned int digestSize = 0;
    if (HMAC(EVP_sha256(), key->data(), static_cast<int>(key->size()),
             reinterpret_cast<const unsigned char*>(applicationId.data()), applicationId.size(), digest.data(),
             &digestSize) == nullptr ||
        digestSize < kIdBytes) {
        return std::nullopt;
    }
    // SHA-256 yields 32 bytes; keeping the first 16 gives the 32 hex digits that IsValid expects.
    return ToHex(std::span(digest).first(kIdBytes));
}

// Stricter than ParseHexId: capitals are refused because ToHex writes lowercase, so a stored id
// holding them did not come from here.
bool DeviceId::IsValid(std::string_view identifier) {
    if (!ParseHexId(identifier)) return false;
    for (const char c : identifier) {
        if (c >= 'A' && c <= 'F') return false;
    }
    return true;
}

// A valid stored id wins without a look at the machine id files. A missing file leads to a new id
// silently, a damaged one with a warning.
std::string DeviceId::LoadOrCreate(const std::filesystem::path& storedFile, std::string_view applicationId,
                                   std::span<const std::filesystem::path> machineIdFiles) {
    if (const std::optional<std::string> stored = ReadSmallFile(storedFile)) {
        const std::string_view id = TrimLine(*stored);
        if (IsValid(id)) return std::string(id);
        Log::Warn("the stored device id in {} is damaged; making it anew", storedFile.string());
    }
    std::string id = NewId(applicationId, machineIdFiles);
    // The newline is taken off again by TrimLine on the next load.
    if (Status written = AtomicFile::Write(storedFile, id + "\n"); !written) {
        Log::Error("device id not stored: {}", written.error().message);
    }
    return id;
}

const std::string& DeviceId::Get() {
    static std::filesystem::path folder;
    static std::string id;
    // The cache holds for one data folder: choosing another with DataFolder::Use makes the next
    // call load again. That call overwrites the same string, so a reference returned earlier then
    // shows the new id.
    if (!id.empty() && folder == DataFolder::Path()) return id;
    folder = DataFolder::Path();
    const std::vector<std::filesystem::path> machineIdFiles(kMachineIdFiles.begin(), kMachineIdFiles.end());
    if (const Result<std::filesystem::path> stored = DataFolder::File(kStoredName)) {
        id = LoadOrCreate(*stored, ApplicationId::Get(), machineIdFiles);
    } else {
        Log::Error("device id not stored: {}", stored.error().message);
        id = NewId(ApplicationId::Get(), machineIdFiles);
    }
    return id;
}
