#pragma once

#include <string>

#include "app/core/IntrusivePtr.h"
#include "engine/actions/Action.h"
#include "framework/nodes/SpriteExt.h"

// A map's decoration: a sprite from "ini/maps/animations/<type>.xml" that remembers where it
// started and runs a copy of the action its map gives it.
class Decoration : public SpriteExt {
public:
    static Decoration* create();

    void setStartPosition(engine::Vec2 position) { startPosition_ = position; }
    engine::Vec2 getStartPosition() const { return startPosition_; }
    // An empty or unparsable text runs nothing.
    void setActionDescription(const std::string& text);
    const std::string& getActionDescription() const { return actionDescription_; }
    engine::Action* getRunningAction() const { return action_.get(); }

private:
    engine::Vec2 startPosition_;
    std::string actionDescription_;
    IntrusivePtr<engine::Action> action_;
};
