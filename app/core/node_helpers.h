#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/core/Strech.h"
#include "engine/core/Geometry.h"

namespace engine {
class Node;
class Sequence;
}  // namespace engine

// Follows a "/"-separated path of child names: ".." is the parent, "." stays, and a leading "/"
// starts at the node's scene (the running scene when the node is in none). Null when a step fails.
engine::Node* getNodeByPath(engine::Node* node, std::string_view path);
// Descends by child tag, one tag per step; null as soon as a step fails.
engine::Node* getNodeByTagsPath(engine::Node* node, const std::vector<int>& tags);
// The names from the root down to the node, each followed by "/" ("/layer/button/").
std::string getNodeFullPath(const engine::Node* node);
// The node and every ancestor are visible, and point (in the parent's space) lies strictly inside
// the node's bounding box.
bool checkPointInNode(const engine::Node* node, engine::Vec2 point);
// Scales the node so its content fits the rule's box; a node that keeps its rule remembers it.
void strechNode(engine::Node* node, const Strech& rule);

// Straight moves to points[1], points[2], ... in turn, each at the given speed (units per second);
// auto-released. Null when the speed is not positive.
engine::Sequence* createRouteAction(const std::vector<engine::Vec2>& points, float speed);
