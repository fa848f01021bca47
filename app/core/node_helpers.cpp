/*
 * Finds scene nodes by name or tag path, tests points against them, scales them to a box and
 * builds movement along a route. The lookups carry the current node from step to step and end with
 * null once a step finds nothing. The functions share no state; strechNode is the one that changes
 * the node it is given.
 */
#include "app/core/node_helpers.h"

#include <algorithm>

#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

engine::Node* getNodeByPath(engine::Node* node, std::string_view path) {
    bool leading = path.starts_with('/');
    std::size_t start = 0;
    // "/a/b" yields the pieces "", "a" and "b": the scene, its child, then the grandchild. A
    // trailing "/" adds no step, and an empty path returns the node itself.
    while (node && start < path.size()) {
        std::size_t end = std::min(path.find('/', start), path.size());
        std::string_view piece = path.substr(start, end - start);
        bool first = start == 0;
        start = end + 1;
        if (piece == ".") continue;
        if (piece == "..") {
            node = node->getParent();
        } else if (piece.empty() && leading && first) {
            // Only an empty piece at the very start means the scene; an empty piece later, as in
            // "a//b", is looked up as a child name.
            engine::Node* scene = node->getScene();
            node = scene ? scene : engine::Director::instance().getRunningScene();
        } else {
            node = node->getChildByName(piece);
        }
    }
    return node;
}

engine::Node* getNodeByTagsPath(engine::Node* node, const std::vector<int>& tags) {
    for (int tag : tags) {
        if (!node) break;
        node = node->getChildByTag(tag);
    }
    return node;
}

std::string getNodeFullPath(const engine::Node* node) {
    std::vector<const engine::Node*> chain;
    for (; node; node = node->getParent()) chain.push_back(node);
    std::string path;
    // The chain was gathered from the node upwards, so it is read backwards to put the root first.
    // A null node gives an empty path.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        path += (*it)->getName();
        path += '/';
    }
    return path;
}

bool checkPointInNode(const engine::Node* node, engine::Vec2 point) {
    if (!node) return false;
    // The node's own flag is not enough, since a hidden ancestor hides it too.
    for (const engine::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return node->getBoundingBox().containsPointStrictly(point);
}

void strechNode(engine::Node* node, const Strech& rule) {
    if (!node) return;
    const engine::Size& content = node->getContentSize();
    // Both sizes must be non-zero: the content size is a divisor below, and an empty box would
    // scale the node to nothing. Returning here also leaves the holder's remembered rule as it
    // was.
    if (content.width == 0 || content.height == 0) return;
    if (rule.boundingSize.width == 0 || rule.boundingSize.height == 0) return;

    float sx = rule.boundingSize.width / content.width;
    float sy = rule.boundingSize.height / content.height;
    // Starting from the current scale lets the modes x, y and none leave an axis as it is. With a
    // 200 x 100 box and 100 x 100 content, min gives 1 and 1, max gives 2 and 2, xy gives 2 and 1.
    float x = node->getScaleX();
    float y = node->getScaleY();
    switch (rule.mode) {
        case Strech::Mode::min:
            x = y = std::min(sx, sy);
            break;
        case Strech::Mode::max:
            x = y = std::max(sx, sy);
            break;
        case Strech::Mode::x:
            x = sx;
            break;
        case Strech::Mode::y:
            y = sy;
            break;
        case Strech::Mode::xy:
            x = sx;
            y = sy;
            break;
        case Strech::Mode::none:
            break;
    }
    // A negative X scale flips the new Y scale; the X scale keeps the sign it was given above.
    if (node->getScaleX() < 0) y = -y;
    // A limit of -1 means no limit. The minimum is applied after the maximum, so it wins when the
    // two conflict.
    if (rule.maxScaleX != -1) x = std::min(x, rule.maxScaleX);
    if (rule.maxScaleY != -1) y = std::min(y, rule.maxScaleY);
    if (rule.minScaleX != -1) x = std::max(x, rule.minScaleX);
    if (rule.minScaleY != -1) y = std::max(y, rule.minScaleY);
    node->setScale(x, y);
    if (auto* holder = dynamic_cast<StrechHolder*>(node)) holder->setStretch(rule);
}

engine::Sequence* createRouteAction(const std::vector<engine::Vec2>& points, float speed) {
    // Written as a negation so that a NaN speed is refused as well.
    if (!(speed > 0)) return nullptr;
    std::vector<engine::Action*> moves;
    moves.reserve(points.size());
    // Starts at 1 because points[0] is only where the first distance is measured from; no move
    // leads to it. Points 300 apart at speed 150 give a move of 2 seconds.
    for (std::size_t i = 1; i < points.size(); ++i)
        moves.push_back(engine::MoveTo::create(points[i - 1].distance(points[i]) / speed, points[i]));
    return engine::Sequence::create(moves);
}
