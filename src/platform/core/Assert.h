#pragma once

/// Called when an LB_ASSERT fails; the default prints the location and aborts. Tests may replace it.
using AssertHandler = void (*)(const char* expression, const char* file, int line);
void SetAssertHandler(AssertHandler handler);
[[noreturn]] void AssertFailed(const char* expression, const char* file, int line);

/// Checks our own invariants; stays on in release builds.
#define LB_ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : AssertFailed(#condition, __FILE__, __LINE__))
