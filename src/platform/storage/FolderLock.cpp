/*
 * Takes an flock on a file and keeps its descriptor open for the life of the object. The lock
 * alone decides who holds the folder; the process id in the file is only text for the message a
 * refused program shows.
 */
#include "platform/storage/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <fmt/format.h>

namespace {

/// What the holder wrote into the file: its process id, or nothing when it could not be read.
std::string HolderOf(int fd) {
    char text[32] = {};
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    if (got <= 0) return {};
    std::string holder(text, static_cast<std::size_t>(got));
    holder.erase(holder.find_last_not_of(" \n") + 1);
    // Anything but digits is dropped, so "1234\n" yields "1234" and other text yields no holder.
    return holder.find_first_not_of("0123456789") == std::string::npos ? holder : std::string();
}

}  // namespace

Result<std::unique_ptr<FolderLock>> FolderLock::Acquire(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(errno, fmt::format("cannot open {}: {}", file.string(), std::strerror(errno)));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, because reading the holder and closing the file can both change errno.
        const int problem = errno;
        const std::string holder = problem == EWOULDBLOCK ? HolderOf(fd) : std::string();
        ::close(fd);
        if (problem != EWOULDBLOCK) {
            return Fail(problem, fmt::format("cannot lock {}: {}", file.string(), std::strerror(problem)));
        }
        return Fail(kHeld, fmt::format("{} is in use by another running program{}; stop it, or use another folder",
                                       file.parent_path().string(),
                                       holder.empty() ? std::string() : fmt::format(" (process {})", holder)));
    }
    // The hold is what matters; the process id only makes another program's refusal clearer.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first, since a shorter id would leave old digits behind: "99\n" over "12345\n" reads
    // "99\n45\n".
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    return std::unique_ptr<FolderLock>(new FolderLock(fd));
}

// Closing the descriptor drops the lock; the file stays for the next Acquire to reuse.
FolderLock::~FolderLock() { ::close(fd); }
