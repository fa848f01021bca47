#pragma once

#include <string_view>

namespace engine {
class Layer;
class Node;
}  // namespace engine

// Builds a pop-up or dialog description as a PopUp and pushes it, modally, on the scene stack that
// holds `from` (the running scene's when `from` is in none). Null when its file is missing or no
// SmartScene is there.
// The one way the deck screens show their pop-ups and dialogs.
engine::Layer* pushDeckPopUp(engine::Node* from, std::string_view path);
