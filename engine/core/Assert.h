#pragma once

namespace engine {

// True where a failed DG_ASSERT ends the process: debug and sanitizer builds, so that misuse is
// found where it happens; release builds log it and go on.
#ifdef DECKGUARD_ASSERTS_ABORT
inline constexpr bool kAssertsAbort = true;
#else
inline constexpr bool kAssertsAbort = false;
#endif

// Logs "message (file:line)" under `tag`, then aborts where kAssertsAbort.
void assertionFailed(const char* tag, const char* message, const char* file, int line);

}  // namespace engine

// For programmer errors only (a call the engine's rules forbid), never for faults in content or
// outside input, which are logged and tolerated. Gives the condition, so the caller keeps its
// tolerant path for release builds:
//     if (!DG_ASSERT(child, "Node", "addChild: null child")) return;
#define DG_ASSERT(condition, tag, message) \
    (static_cast<bool>(condition) || (::engine::assertionFailed(tag, message, __FILE__, __LINE__), false))
