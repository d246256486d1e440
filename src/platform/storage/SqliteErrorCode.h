#pragma once

#include <sqlite3.h>

#include <cerrno>

/// The code a failed SQLite call reports in an Error: SQLite's primary code, except a full disk, which reads as
/// ENOSPC like every other storage call (see DiskFull.h). Inside the storage library only.
inline int SqliteErrorCode(int code) { return (code & 0xff) == SQLITE_FULL ? ENOSPC : code & 0xff; }
