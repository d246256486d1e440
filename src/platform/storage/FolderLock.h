#pragma once

#include <cerrno>
#include <filesystem>
#include <memory>

#include "platform/core/Result.h"

/// An exclusive hold on a data folder through a lock file in it, so that a second program over the same files is
/// refused instead of working from what the first one keeps changing. The hold ends with the object, or with the
/// process however it ends (the system drops it), so a killed program never leaves its folder locked.
class FolderLock {
public:
    /// Error::code when another holder has the file.
    static constexpr int kHeld = EBUSY;

    /// Creates `file` if it is missing and takes it; the error names the process that holds it.
    static Result<std::unique_ptr<FolderLock>> Acquire(const std::filesystem::path& file);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    explicit FolderLock(int fd) : fd(fd) {}
    int fd;
};
