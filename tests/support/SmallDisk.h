#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempFolder.h"

/// A small file system of its own (a tmpfs of `kilobytes`) in a fresh folder, for tests of a disk that fills up
/// during play: `Fill` takes every free block, `Free` gives them back. Mounting needs the right to mount (root,
/// where the container allows it); where that is refused `mounted()` is false and `whyNot()` says why, and the
/// test skips with LB_REQUIRE_SMALL_DISK.
class SmallDisk {
public:
    explicit SmallDisk(int kilobytes) {
        const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
        if (::mount("tmpfs", folder.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) {
            isMounted = true;
        } else {
            reason = std::strerror(errno);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    ~SmallDisk() {
        if (isMounted) ::umount2(folder.path().c_str(), MNT_DETACH);
    }

    bool mounted() const { return isMounted; }
    const std::string& whyNot() const { return reason; }
    const std::filesystem::path& path() const { return folder.path(); }

    /// Writes a filler file until the disk refuses another byte.
    void Fill() {
        const int fd = ::open(filler().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) return;
        const std::vector<char> block(4096, 'f');
        for (std::size_t size = block.size(); size > 0; size /= 2) {
            while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
            }
        }
        ::close(fd);
    }
    /// Removes the filler: the space it held is free again.
    void Free() {
        std::error_code ignored;
        std::filesystem::remove(filler(), ignored);
    }

private:
    std::filesystem::path filler() const { return folder.path() / "filler"; }

    TempFolder folder;
    bool isMounted = false;
    std::string reason;
};

#define LB_REQUIRE_SMALL_DISK(disk)                                              \
    if (!(disk).mounted())                                                       \
    GTEST_SKIP() << "cannot mount a small tmpfs to fill up (" << (disk).whyNot() \
                 << "; it needs the right to mount, e.g. root): the full-disk case is not tested here"
