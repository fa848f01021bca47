#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <string>
#include <typeinfo>

#include "EffectsFixture.h"
#include "app/services/ImageManager.h"
#include "battle_ui/effects/ShootsEffectLaser.h"
#include "battle_ui/effects/ShootsEffectsElectro.h"
#include "battle_ui/effects/ShootsEffectsFreezing.h"
#include "battle_ui/effects/ShootsEffectsIce.h"
#include "battle_ui/effects/ShootsEffectsLighting.h"
#include "battle_ui/layer/MapDrawOrder.h"

namespace {

using Nodes = std::vector<IntrusivePtr<engine::Node>>;

template <class T>
int countOf(const Nodes& nodes) {
    int count = 0;
    for (const IntrusivePtr<engine::Node>& node : nodes) count += dynamic_cast<T*>(node.get()) != nullptr;
    return count;
}

struct EffectCase {
    const char* description;
    int nodes;
    // Frames within which all of them are gone (the target's channels last 1 s).
    int frames;
};

class ShootsEffectsTest : public EffectsTest, public testing::WithParamInterface<EffectCase> {};

// Every kind of shot shows its nodes and takes them off the map again, whatever is missing of
// its art; an unknown type shows nothing.
TEST_P(ShootsEffectsTest, EveryEffectRemovesItselfWhenDone) {
    write("ini/effects/puff.xml",
          R"(<node type="sprite" animation="Sequence[DelayTime[0.3],RemoveSelf[]]"/>)");
    Unit* shooter =
        tower({0, 0}, "fireRate=\"2\" fireTime=\"1\" iceTime=\"1\" electroRate=\"1\" electroTime=\"1\"");
    Unit* target = creep({300, 0});
    target->applyDamage(shooter, 1, 1, false);
    Nodes nodes = shoot(shooter, target, GetParam().description);
    ASSERT_EQ(int(nodes.size()), GetParam().nodes) << GetParam().description;
    if (nodes.empty()) return;
    EXPECT_GE(framesUntilGone(nodes, GetParam().frames), 0) << GetParam().description;
}

INSTANTIATE_TEST_SUITE_P(
    Types, ShootsEffectsTest,
    testing::Values(EffectCase{"type:bullet", 1, 40}, EffectCase{"type:laser,width:2", 1, 20},
                    EffectCase{"type:lighting,lifetime:0.3", 2, 80}, EffectCase{"type:fire", 1, 80},
                    // Rings at 30, 60 and 90 around a tower of radius 100.
                    EffectCase{"type:ice", 6 + 12 + 18, 80}, EffectCase{"type:medic,animation:blue", 1, 70},
                    EffectCase{"type:freezing", 1, 80},
                    EffectCase{"type:custom,effect:ini/effects/puff.xml", 1, 20},
                    EffectCase{"type:whatever", 0, 0}, EffectCase{"", 0, 0}));

class ShootsEffectsCasesTest : public EffectsTest {};

// The beam starts at the offset of the shooter's facing and ends 20 above the target.
TEST_F(ShootsEffectsCasesTest, LaserStartsAtTheOffsetOfTheShootersFacing) {
    struct Case {
        unsigned facing;
        engine::Vec2 start;
    };
    const Case cases[] = {{45, {1, 0}},  {135, {0, 2}}, {225, {3, 0}},
                          {315, {0, 4}}, {0, {1, 0}},   {90, {1, 0}}};
    Unit* shooter = tower({100, 100});
    Unit* target = creep({400, 100});
    for (const Case& c : cases) {
        shooter->getMover().setCurrentAngle(c.facing);
        shooter->on_mover(shooter->getPosition(), {});
        Nodes nodes = shoot(shooter, target,
                            "type:laser,position0:1x0,position1:0x2,position2:3x0,position3:0x4,width:3");
        ASSERT_EQ(nodes.size(), 1u);
        engine::Vec2 start = nodes[0]->getPosition();
        EXPECT_FLOAT_EQ(start.x, 100 + c.start.x) << c.facing;
        EXPECT_FLOAT_EQ(start.y, 100 + c.start.y) << c.facing;
        engine::Vec2 end = target->getPosition() + engine::Vec2{0, 20};
        // The sample square is one pixel: the scale is the length and twice the width.
        EXPECT_NEAR(nodes[0]->getScaleX(), end.distance(start), 1e-3) << c.facing;
        EXPECT_FLOAT_EQ(nodes[0]->getScaleY(), 6);
    }
}

TEST_F(ShootsEffectsCasesTest, LaserFlaresThenFades) {
    Unit* shooter = tower({0, 0});
    Unit* target = creep({300, 0});
    Nodes nodes = shoot(shooter, target, "type:laser,color:00FF00");
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0]->getColor(), (engine::Color3B{0, 255, 0}));
    EXPECT_EQ(nodes[0]->getOpacity(), 0);
    // Actions started now take their first step in the next frame.
    frames(7);
    EXPECT_EQ(nodes[0]->getOpacity(), 192);
    frames(6);
    EXPECT_EQ(nodes[0]->getOpacity(), 64);
    frames(2);
    EXPECT_EQ(nodes[0]->getParent(), nullptr);
}

// A second ice shot while the shards stand extends the same shards instead of adding more.
TEST_F(ShootsEffectsCasesTest, IceShardsAreReusedOnARepeatedHit) {
    Unit* shooter = tower({0, 0}, "iceTime=\"1\"");
    Unit* target = creep({300, 0});
    Nodes first = shoot(shooter, target, "type:ice");
    ASSERT_FALSE(first.empty());
    auto* shard = dynamic_cast<ShootsEffectsIce*>(first[0].get());
    ASSERT_NE(shard, nullptr);
    EXPECT_FALSE(shard->isVisible());
    frames(30);
    EXPECT_TRUE(shard->isVisible());
    EXPECT_NEAR(shard->getRemaining(), 0.5f, 1e-3);
    std::size_t onMap = layer.objects->getChildrenCount();

    Nodes second = shoot(shooter, target, "type:ice");
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(layer.objects->getChildrenCount(), onMap);
    EXPECT_NEAR(shard->getRemaining(), 1.f, 1e-3);
    frames(50);
    EXPECT_NE(shard->getParent(), nullptr);
    frames(15);
    EXPECT_EQ(shard->getParent(), nullptr);
    EXPECT_EQ(ShootsEffectsIce::registered(shooter), nullptr);

    // Once they are gone the next shot lays new ones.
    Nodes third = shoot(shooter, target, "type:ice");
    EXPECT_EQ(third.size(), first.size());
}

// With the battle's "units" atlas loaded the shards are its frames, so that they batch with the
// unit skins around them; without it, the files.
TEST_F(ShootsEffectsCasesTest, IceShardsComeFromTheUnitsAtlasWhenItIsLoaded) {
    ImageManager& images = ImageManager::shared();
    for (bool atlas : {false, true}) {
        SCOPED_TRACE(atlas);
        if (atlas) {
            ASSERT_TRUE(images.load_plist("images/units.plist", "units"));
        }
        engine::Texture* units = images.textureForPLIST("images/units.plist");
        const engine::Texture* files[] = {images.texture("images/effects/ice1.png"),
                                          images.texture("images/effects/ice2.png"),
                                          images.texture("images/effects/ice3.png")};
        Nodes shards = shoot(tower({0, 0}, "iceTime=\"1\""), creep({300, 0}), "type:ice");
        ASSERT_FALSE(shards.empty());
        for (const IntrusivePtr<engine::Node>& node : shards) {
            auto* shard = dynamic_cast<ShootsEffectsIce*>(node.get());
            ASSERT_NE(shard, nullptr);
            ASSERT_NE(shard->getTexture(), nullptr);
            if (atlas)
                EXPECT_EQ(shard->getTexture(), units);
            else
                EXPECT_NE(std::find(std::begin(files), std::end(files), shard->getTexture()),
                          std::end(files));
        }
        ShootsEffectsClear();
    }
    images.unload_plist("units");
}

TEST_F(ShootsEffectsCasesTest, IceOfAShooterWithoutAnIceChannelShowsNothing) {
    Unit* shooter = tower({0, 0});
    EXPECT_TRUE(shoot(shooter, creep({300, 0}), "type:ice").empty());
}

// Shards laid on a rings around the shooter, squeezed to half their height.
TEST_F(ShootsEffectsCasesTest, IceShardsLieWithinTheShootersRadiusFlattened) {
    Unit* shooter = tower({500, 300}, "iceTime=\"1\"");
    for (const IntrusivePtr<engine::Node>& node : shoot(shooter, creep({0, 0}), "type:ice")) {
        engine::Vec2 d = node->getPosition() - shooter->getPosition();
        EXPECT_LE(d.x * d.x + 4 * d.y * d.y, 100.f * 100.f + 1);
    }
}

// An animation without frames leaves the bolt without width: it keeps a finite scale.
TEST_F(ShootsEffectsCasesTest, LightingWithoutFramesKeepsAFiniteScale) {
    write("ini/effects/empty_bolt.xml",
          R"(<action value="RepeatForever[Animate[0.5,[frames:none1.png,none2.png]]]"/>)");
    Unit* shooter = tower({0, 0});
    Unit* target = creep({200, 50});
    for (const char* description :
         {"type:lighting", "type:lighting,animatepath:ini/effects/empty_bolt.xml"}) {
        Nodes nodes = shoot(shooter, target, description);
        ASSERT_EQ(countOf<ShootsEffectsLighting>(nodes), 1);
        frames(3);
        EXPECT_TRUE(std::isfinite(nodes[0]->getScaleX())) << description;
        EXPECT_TRUE(std::isfinite(nodes[0]->getScaleY())) << description;
        EXPECT_TRUE(std::isfinite(nodes[0]->getRotation())) << description;
    }
}

// The bolt starts at the offset of the shooter's facing when the description has one, and ends at
// the target's body.
TEST_F(ShootsEffectsCasesTest, LightingRunsFromTheFacingOffsetToTheBody) {
    Unit* shooter = tower({0, 0});
    Unit* target = creep(
        {200, 0}, "<paramcollection><body value=\"0x30\"/><electro_scale value=\"2\"/></paramcollection>");
    shooter->getMover().setCurrentAngle(135);
    shooter->on_mover(shooter->getPosition(), {});
    Nodes nodes = shoot(shooter, target, "type:lighting,offset:5x5,offset135:-10x40");
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0]->getPosition(), (engine::Vec2{-10, 40}));
    EXPECT_NEAR(nodes[0]->getRotation(), -std::atan2(-10.f, 210.f) * 180 / float(M_PI), 1e-3);
    auto* spark = dynamic_cast<ShootsEffectsElectro*>(nodes[1].get());
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->getPosition(), (engine::Vec2{200, 30}));
    EXPECT_FLOAT_EQ(spark->getScale(), 2);
}

// Following effects stay on the target while its channel runs and go with it.
TEST_F(ShootsEffectsCasesTest, FollowingEffectsEndWithTheirChannelOrTheirTarget) {
    Unit* shooter = tower({0, 0}, "fireRate=\"1\" fireTime=\"0.5\"");
    Unit* target = creep({300, 0}, "<paramcollection><fire_pos value=\"0x10\"/></paramcollection>");
    target->applyDamage(shooter, 1, 1, false);
    Nodes fire = shoot(shooter, target, "type:fire");
    ASSERT_EQ(fire.size(), 1u);
    target->setPosition(engine::Vec2{320, 5});
    frames(1);
    EXPECT_EQ(fire[0]->getPosition(), (engine::Vec2{320, 15}));
    frames(40);
    EXPECT_EQ(fire[0]->getParent(), nullptr);

    target->applyDamage(shooter, 1, 1, false);
    Nodes again = shoot(shooter, target, "type:fire");
    target->removeFromParent();
    frames(2);
    EXPECT_EQ(again[0]->getParent(), nullptr);
}

// A frozen unit shows its frozen skin in place of its own, and gets it back when the ice melts.
TEST_F(ShootsEffectsCasesTest, FreezingSwapsTheSkinsWhileItLasts) {
    Unit* shooter = tower({0, 0}, "iceRate=\"1\" iceTime=\"0.5\"");
    Unit* target = creep({300, 0}, "",
                         "<children><node type=\"node\" name=\"skin\"/><node type=\"node\" "
                         "name=\"freezing_skin\" visible=\"no\"/></children>");
    engine::Node* skin = target->getChildByName("skin");
    engine::Node* frozen = target->getChildByName("freezing_skin");
    ASSERT_TRUE(skin && frozen);
    ASSERT_FALSE(frozen->isVisible());
    target->applyDamage(shooter, 1, 1, false);
    Nodes nodes = shoot(shooter, target, "type:freezing,z:3");
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_FALSE(skin->isVisible());
    EXPECT_TRUE(frozen->isVisible());
    EXPECT_EQ(nodes[0]->getLocalZOrder(), target->getLocalZOrder() + 3);
    EXPECT_EQ(nodes[0]->getAnchorPoint(), (engine::Vec2{0.5f, 0}));
    frames(40);
    EXPECT_EQ(nodes[0]->getParent(), nullptr);
    EXPECT_TRUE(skin->isVisible());
    EXPECT_FALSE(frozen->isVisible());

    target->applyDamage(shooter, 1, 1, false);
    Nodes kept = shoot(shooter, target, "type:freezing,hideunit:no");
    EXPECT_TRUE(skin->isVisible());
    EXPECT_TRUE(frozen->isVisible());
    // A unit that dies frozen melts at once.
    target->setCurrentHealth(0);
    frames(1);
    EXPECT_EQ(kept[0]->getParent(), nullptr);
    EXPECT_FALSE(frozen->isVisible());
}

// On the map each kind of effect has a global z of its own between the units and their bars, so
// that effects drawn from different pictures never take turns within one band.
TEST_F(ShootsEffectsCasesTest, EachKindOfEffectDrawsInABandOfItsOwnOverTheUnits) {
    Unit* shooter = tower({0, 0}, "fireRate=\"2\" fireTime=\"1\" electroRate=\"1\" electroTime=\"1\"");
    Unit* target = creep({300, 0});
    write("ini/effects/puff.xml", R"(<node type="node"/>)");
    std::map<std::string, float> bands;
    for (const char* description :
         {"type:bullet", "type:laser,width:2", "type:lighting,lifetime:0.3", "type:fire",
          "type:medic,animation:blue", "type:freezing", "type:custom,effect:ini/effects/puff.xml"})
        for (const IntrusivePtr<engine::Node>& node : shoot(shooter, target, description)) {
            std::string kind = typeid(*node).name();
            float z = node->getGlobalZOrder();
            EXPECT_GT(z, MapDrawOrder::units) << kind;
            EXPECT_LT(z, MapDrawOrder::bars) << kind;
            for (const auto& [other, band] : bands) {
                if (other == kind) continue;
                EXPECT_NE(z, band) << kind << " shares its band with " << other;
            }
            bands[kind] = z;
        }
    EXPECT_EQ(bands.size(), 8u)
        << "bursts, beams, bolts, sparks, flames, healing, ice blocks, described effects";
}

TEST_F(ShootsEffectsCasesTest, HealingRisesAboveEverythingAndFades) {
    Unit* shooter = tower({0, 0});
    Unit* target = creep({300, 100});
    Nodes nodes = shoot(shooter, target, "type:medic,image:images/square.png");
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0]->getLocalZOrder(), 999);
    EXPECT_EQ(nodes[0]->getOpacity(), 0);
    frames(31);
    EXPECT_EQ(nodes[0]->getOpacity(), 255);
    EXPECT_NEAR(nodes[0]->getPositionY(), 110, 1);
    frames(31);
    EXPECT_EQ(nodes[0]->getParent(), nullptr);
}

TEST_F(ShootsEffectsCasesTest, CustomEffectIsBuiltAtTheTarget) {
    write("ini/effects/boom.xml",
          R"(<node type="sprite" image="images/square.png" animation="RemoveSelf[]"/>)");
    Unit* target = creep({300, 100});
    Nodes nodes = shoot(tower({0, 0}), target, "type:custom,effect:ini/effects/boom.xml");
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0]->getPosition(), target->getPosition());
    EXPECT_TRUE(shoot(tower({0, 0}), target, "type:custom,effect:ini/effects/missing.xml").empty());
}

// Splashes scatter around the hit point, up to 12 / "isometricValue" up or down; a missing or
// non-positive value counts as 1.
TEST_F(ShootsEffectsCasesTest, SplashScattersAroundTheHitPoint) {
    struct Case {
        const char* isometric;
        float reach;
    };
    const Case cases[] = {{"1", 12}, {"3", 4}, {"", 12}, {"0", 12}, {"-1", 12}};
    Unit* target = creep({300, 100});
    Unit* shooter = tower({0, 0});
    for (const Case& c : cases) {
        ScopedConfig config({{"isometricValue", c.isometric}});
        GameBoard::resetIsometricValue();
        for (int i = 0; i < 20; ++i) {
            Nodes nodes = shoot(shooter, target, "type:bullet");
            ASSERT_EQ(nodes.size(), 1u);
            engine::Vec2 d = nodes[0]->getPosition() - target->getPosition();
            EXPECT_LE(std::fabs(d.x), 25) << c.isometric;
            EXPECT_LE(std::fabs(d.y), c.reach) << c.isometric;
        }
    }
    GameBoard::resetIsometricValue();
}

}  // namespace
