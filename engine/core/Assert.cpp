#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {

void assertionFailed(const char* tag, const char* message, const char* file, int line) {
    Log::format(tag, "%s (%s:%d)", message, file, line);
    if (!kAssertsAbort) return;
    // Also on stderr itself: a test or the host may have put the log elsewhere.
    std::fprintf(stderr, "[%s] assertion failed: %s (%s:%d)\n", tag, message, file, line);
    std::abort();
}

}  // namespace engine
