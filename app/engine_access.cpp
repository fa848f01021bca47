#include "app/engine_access.h"

#include <fstream>
#include <sstream>

#include "engine/runtime/Director.h"

engine::Size designResolution() {
    return engine::Director::instance().getDesignSize();
}

// Resources are read from the content pack's root until the engine's file lookup is available.
std::optional<std::string> readResourceText(std::string_view path) {
    std::ifstream file(std::string(DECKGUARD_RESOURCES_DIR) + "/" + std::string(path), std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return std::move(text).str();
}
