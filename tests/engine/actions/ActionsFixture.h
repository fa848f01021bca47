#pragma once

#include <gtest/gtest.h>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/RefPtr.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"

// A running node stepped through whole director frames (scheduler, action manager, release pool).
class ActionsFixture : public testing::Test {
protected:
    static constexpr float kStep = 0.25f;

    void SetUp() override {
        engine::Director::instance().reset();
        node = makeNode();
    }
    void TearDown() override {
        node.reset();
        engine::Director::instance().reset();
    }

    static engine::RefPtr<engine::Node> makeNode() {
        auto fresh = engine::makeRef<engine::Node>();
        fresh->setPosition(10, 20);
        fresh->setRotation(30);
        fresh->setOpacity(200);
        fresh->setColor({100, 150, 200});
        fresh->onEnter();
        return fresh;
    }

    static void frame(float dt = kStep) { engine::Director::instance().mainLoop(dt); }
    static void frames(int count, float dt = kStep) {
        for (int i = 0; i < count; ++i) frame(dt);
    }
    // Runs the action on `target` and steps until the target runs nothing; the number of frames.
    static int runToEnd(engine::Node& target, engine::Action* action, float dt = kStep, int limit = 1000) {
        target.runAction(action);
        int count = 0;
        while (target.getNumberOfRunningActions() > 0 && count < limit) {
            frame(dt);
            ++count;
        }
        return count;
    }

    engine::RefPtr<engine::Node> node;
};
