/*
 * Replaces files whole and reads them whole, reporting failures as errors that carry an errno
 * code. Write fills a temporary beside the target, then flushes, closes, sets its mode and renames
 * it over the target, in that order, so a failure before the rename leaves the old contents alone.
 * The folder is synced last, as a best effort. Read checks type and size before it allocates.
 * RemoveStaleTemporaries recognises leftovers by the name shape TemporaryPattern builds, so the
 * two must change together.
 */
#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace AtomicFile {
namespace {

Error SystemError(std::string_view what, const std::filesystem::path& path) {
    return Fail(errno, fmt::format("{} {}: {}", what, path.string(), std::strerror(errno)));
}

Status WriteAll(int fd, const std::byte* data, std::size_t size, const std::filesystem::path& path) {
    // write may take fewer bytes than offered, so each round continues behind what was accepted:
    // 10 bytes with 4 taken leave 6, starting at data + 4.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return SystemError("write", path);
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return {};
}

constexpr std::string_view kTemporarySuffix = "XXXXXX";  // what mkstemp replaces with letters and digits

std::string TemporaryPattern(const std::filesystem::path& path) {
    // "saves/a.db" gives "saves/.a.db.XXXXXX". rename cannot cross file systems, hence the
    // target's own folder.
    return (path.parent_path() / fmt::format(".{}.{}", path.filename().string(), kTemporarySuffix)).string();
}

// ".<name>." followed by what mkstemp made of the suffix.
bool IsTemporaryName(std::string_view name) {
    const std::size_t suffix = kTemporarySuffix.size();
    // The shortest match has 9 characters, such as ".a.Ab12Cd". The length test comes first
    // because it keeps the index below from wrapping under zero.
    if (name.size() < suffix + 3 || name.front() != '.' || name[name.size() - suffix - 1] != '.') return false;
    for (const char c : name.substr(name.size() - suffix)) {
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// Makes the rename itself durable.
void SyncFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent, which stands for the current folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

Status Write(const std::filesystem::path& path, std::span<const std::byte> bytes) {
    const std::filesystem::path folder = path.parent_path();
    std::string pattern = TemporaryPattern(path);
    // mkstemp writes the chosen name into pattern, so the real path is known only after the call.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return SystemError("create temporary for", path);
    const std::filesystem::path temporary = pattern;

    Status status = WriteAll(fd, bytes.data(), bytes.size(), temporary);
    // Flushed before the rename, or a power cut could leave the target's name on a file whose
    // bytes never arrived.
    if (status && ::fsync(fd) != 0) status = SystemError("flush", temporary);
    // close stands first in the condition so that it runs after a failed write too; an earlier
    // error is kept over its own.
    if (::close(fd) != 0 && status) status = SystemError("close", temporary);
    // mkstemp creates the file for its owner alone, so the usual mode has to be set explicitly.
    if (status && ::chmod(temporary.c_str(), 0644) != 0) status = SystemError("chmod", temporary);
    if (status && ::rename(temporary.c_str(), path.c_str()) != 0) status = SystemError("rename onto", path);
    if (!status) {
        ::unlink(temporary.c_str());
        return status;
    }
    SyncFolder(folder);
    return {};
}

Status Write(const std::filesystem::path& path, std::string_view text) {
    return Write(path, std::as_bytes(std::span<const char>(text.data(), text.size())));
}

Result<std::vector<std::byte>> Read(const std::filesystem::path& path, std::size_t maxBytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return SystemError("open", path);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        Error error = SystemError("stat", path);
        ::close(fd);
        return error;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        const bool folder = S_ISDIR(info.st_mode);
        return Fail(folder ? EISDIR : EINVAL,
                    fmt::format("{} is {}, not a file", path.string(), folder ? "a folder" : "a device or pipe"));
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return Fail(EFBIG,
                    fmt::format("{} is {} bytes, more than the {} allowed", path.string(), info.st_size, maxBytes));
    }
    std::vector<std::byte> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            Error error = SystemError("read", path);
            ::close(fd);
            return error;
        }
        // The file shrank after fstat: the resize below cuts the unfilled rest.
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(filled);
    return bytes;
}

int RemoveStaleTemporaries(const std::filesystem::path& folder) {
    int removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        // A separate code for each entry, so one that cannot be examined or removed does not end
        // the sweep.
        std::error_code ignored;
        if (!entry->is_regular_file(ignored) || !IsTemporaryName(entry->path().filename().string())) continue;
        if (std::filesystem::remove(entry->path(), ignored)) ++removed;
    }
    return removed;
}

}  // namespace AtomicFile
