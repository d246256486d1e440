/*
 * Holds one process-wide handler for failed assertions; AssertFailed calls it and then aborts, so
 * a handler that returns still ends the program.
 */
#include "platform/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace {

void DefaultAssertHandler(const char* expression, const char* file, int line) {
    std::fprintf(stderr, "assertion failed: %s (%s:%d)\n", expression, file, line);
}

AssertHandler handler = DefaultAssertHandler;

}  // namespace

// Null brings back the default.
void SetAssertHandler(AssertHandler newHandler) { handler = newHandler ? newHandler : DefaultAssertHandler; }

void AssertFailed(const char* expression, const char* file, int line) {
    handler(expression, file, line);
    std::abort();
}
