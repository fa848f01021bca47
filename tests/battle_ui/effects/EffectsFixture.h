#pragma once

#include <string>
#include <vector>

#include "battle_ui/BattleUiTypes.h"
#include "battle_ui/effects/ShootsEffects.h"
#include "support/BattleFixture.h"

// A battle with the battle screen's kinds booked; shot effects go onto the layer's "objects" node
// as the battle layer adds them.
class EffectsTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        registerBattleUiTypes();
    }
    void TearDown() override {
        ShootsEffectsClear();
        BattleTest::TearDown();
    }

    std::vector<IntrusivePtr<engine::Node>> shoot(Unit* shooter, Unit* target,
                                                  const std::string& description) {
        std::vector<IntrusivePtr<engine::Node>> nodes = ShootsEffectsCreate(shooter, target, description);
        for (const IntrusivePtr<engine::Node>& node : nodes)
            layer.objects->addChild(node.get(), node->getLocalZOrder());
        return nodes;
    }
    // A creep standing still with the given health, parameters and children.
    Unit* creep(engine::Vec2 at, const std::string& params = "", const std::string& children = "") {
        writeUnit("target", unitXml("type=\"unit\" unittype=\"creep\" health=\"100\"", "",
                                    kAllAngles + creepMachine() + params + children));
        return place("target", at);
    }
    // A tower whose hits carry the given elemental channels.
    Unit* tower(engine::Vec2 at, const std::string& positive = "", const std::string& attributes = "") {
        writeUnit("shooter", unitXml("type=\"unit\" unittype=\"tower\" radius=\"100\" " + attributes,
                                     "damage=\"1\" " + positive, kAllAngles + towerMachine(10, 1)));
        return place("shooter", at);
    }
    // Frames until every node has left the map, at most `limit` of them; the frames it took.
    static int framesUntilGone(const std::vector<IntrusivePtr<engine::Node>>& nodes, int limit) {
        for (int i = 0; i <= limit; ++i) {
            bool any = false;
            for (const IntrusivePtr<engine::Node>& node : nodes) any = any || node->getParent();
            if (!any) return i;
            frames(1);
        }
        return -1;
    }
};
