#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Bytes of a resource file found through the engine's file lookup; empty when it is missing.
// Safe on any thread once the lookup is configured.
std::vector<std::uint8_t> readResourceFile(const std::string& path);
// The full path the lookup resolves `path` to, or "" when there is none.
std::string resolveResourcePath(const std::string& path);

}  // namespace engine
