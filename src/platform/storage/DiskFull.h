#pragma once

#include <cerrno>

#include "platform/core/Result.h"

/// Whether a storage failure means the disk (or the user's quota) had no room left: a write that can succeed
/// later, once space is freed. The storage library reports a full disk the same way everywhere: file writes with
/// their errno, SQLite with ENOSPC in place of its own code.
inline bool IsDiskFull(const Error& error) { return error.code == ENOSPC || error.code == EDQUOT; }
