/*
 * Runs unit skills through their timing: counters, healing, rage, timed event lists, a sniper and
 * a skill aimed by hand. Most tests write a unit description with a skill in it, place the unit,
 * advance the board by a number of frames and read the state on either side of an expected change.
 * Sixty frames make a second, so frame counts are chosen a little before or after a skill's own
 * times. The last test builds its skill straight from XML and needs no frames.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/skills/UnitActiveSkill.h"
#include "battle/skills/UnitSkillCounter.h"
#include "battle/skills/UnitSkillRage.h"
#include "battle/skills/UnitSniper.h"
#include "support/BattleFixture.h"

namespace {

// A long straight road to the right, for walkers.
const RoutePoints kRoad{{0, 0}, {5000, 0}};

class UnitSkillsTest : public BattleTest {
protected:
    // A creep kind with the given skills that walks at velocity and deals damage 10.
    void writeCreep(const std::string& name, const std::string& skills, float velocity = 60,
                    const std::string& extra = "") {
        // The base values matter to the tests below: damage 10 and fire rate 2 are what a rage
        // multiplies, and velocity 60 is one unit a frame.
        writeUnit(name, unitXml("type=\"unit\" unittype=\"creep\" health=\"100\" velocity=\"" +
                                    std::to_string(velocity) + "\" " + extra,
                                "damage=\"10\" fireRate=\"2\"",
                                kAllAngles + creepMachine() + "<skills>" + skills + "</skills>"));
    }
    // The route begins where the unit stands and runs 5000 units to the right, too long to be
    // finished in these tests, so no walker leaves the board by arriving. The route must be set
    // before move().
    Unit* walker(const std::string& kind, engine::Vec2 at) {
        Unit* unit = place(kind, at);
        if (!unit) return nullptr;
        RoutePoints road{at, {at.x + 5000, at.y}};
        unit->getMover().setRoute(road);
        unit->move();
        return unit;
    }
    // Returns the first skill of the wanted type, or null if the unit has none. The unit keeps
    // ownership.
    template <class Skill>
    static Skill* skillOf(Unit* unit) {
        for (const IntrusivePtr<UnitSkill>& skill : unit->getSkills())
            if (auto* found = dynamic_cast<Skill*>(skill.get())) return found;
        return nullptr;
    }
    // Applies the hits at once without running a frame, so a counter sees more hits while its
    // timers stay where they are.
    static void hit(Unit* target, Unit* attacker, int times) {
        for (int i = 0; i < times; ++i) target->applyDamage(attacker, 0, 1, false);
    }
};

// The fifth hit raises the shield and a quarter of the damage gets through. At 170 frames (2.83 s)
// it still holds, at 185 (3.08 s) it is gone and the rate is back to 1. Counting restarts from
// zero, so four further hits are again not enough.
TEST_F(UnitSkillsTest, ACounterShieldsAtTheFifthHitForThreeSecondsThenCountsHitsAgain) {
    writeCreep("guarded", R"(<skillcounter damage="5" timeactive="3" skilltype="shield" skillvalue="0.25"/>)",
               0);
    writeUnit("poker", unitXml("type=\"unit\" unittype=\"tower\"", "damage=\"1\""));
    Unit* creep = place("guarded", {0, 0});
    Unit* poker = place("poker", {50, 0});
    auto* counter = skillOf<UnitSkillCounter>(creep);
    ASSERT_TRUE(counter);
    hit(creep, poker, 4);
    EXPECT_FALSE(counter->isActive());
    hit(creep, poker, 1);
    EXPECT_TRUE(counter->isActive());
    EXPECT_FLOAT_EQ(creep->getDamageTakenRate(), 0.25f);
    frames(170);
    EXPECT_TRUE(counter->isActive());
    frames(15);
    EXPECT_FALSE(counter->isActive());
    EXPECT_FLOAT_EQ(creep->getDamageTakenRate(), 1);
    hit(creep, poker, 4);
    EXPECT_FALSE(counter->isActive());
    hit(creep, poker, 1);
    EXPECT_TRUE(counter->isActive());
}

// The heal comes after 1 s, between the checks at frames 55 and 65, and holds the medic for half a
// second, until about frame 90. By then it is some 60 units along, about 72 from the near patient
// and inside its radius of 100. Health 90 + 15 is capped at 100. A maxtargets of 0 does not mean
// that nobody is healed.
TEST_F(UnitSkillsTest, AMedicHealsTheDamagedAroundItAndStandsStillWhileItHeals) {
    writeCreep("medic", R"(<medic radius="100" frequence="1" health="15" duration="0.5" maxtargets="0"/>)");
    writeCreep("patient", "");
    Unit* medic = walker("medic", {0, 0});
    Unit* hurt = place("patient", {0, 40});
    Unit* far = place("patient", {0, 400});
    hurt->setCurrentHealth(90);
    far->setCurrentHealth(50);
    frames(55);
    float walked = medic->getPosition().x;
    EXPECT_GT(walked, 40);
    frames(10);
    // Healed up to full health, never past it; the far one is out of reach.
    EXPECT_FLOAT_EQ(hurt->getCurrentHealth(), 100);
    EXPECT_FLOAT_EQ(far->getCurrentHealth(), 50);
    float standing = medic->getPosition().x;
    frames(20);
    EXPECT_NEAR(medic->getPosition().x, standing, 0.001f);
    frames(30);
    EXPECT_GT(medic->getPosition().x, standing + 5);
}

TEST_F(UnitSkillsTest, ARageWithMaxTargetsTwoAffectsThreeAndGivesTheirValuesBack) {
    struct Case {
        const char* attributes;
        float velocityDuring;
        float damageDuring;
    };
    // Without a velocity rate the units stand for the rage's time, and walk at their own pace after.
    for (Case c : {Case{R"(velocityRate="2" rageRate="3")", 120, 30}, Case{R"(rageRate="3")", 0, 30}}) {
        newBoard();
        writeCreep("enrager",
                   std::string(R"(<rage radius="200" frequence="0.5" duration="1" maxtargets="2" )") +
                       c.attributes + "/>");
        writeCreep("ally", "");
        Unit* holder = walker("enrager", {0, 0});
        std::vector<Unit*> allies;
        // All four allies stand within the radius of 200, so the third is left out by the target
        // limit and not by distance. Placing the holder first matters, as it takes one of the
        // three places.
        for (int i = 0; i < 4; ++i) allies.push_back(walker("ally", {0, float(20 + 20 * i)}));
        frames(35);
        auto* rage = skillOf<UnitSkillRage>(holder);
        ASSERT_TRUE(rage && rage->isActive()) << c.attributes;
        // The holder comes first in the list, so it and two allies make three.
        EXPECT_FLOAT_EQ(holder->getMover().getDefaultVelocity(), c.velocityDuring);
        EXPECT_FLOAT_EQ(allies[0]->getMover().getDefaultVelocity(), c.velocityDuring);
        EXPECT_FLOAT_EQ(allies[1]->getEffect().getDamageHigh(), c.damageDuring);
        EXPECT_FLOAT_EQ(allies[1]->getEffect().channel(BattleEffect::fire).rateLow, 6);
        EXPECT_FLOAT_EQ(allies[2]->getMover().getDefaultVelocity(), 60);
        EXPECT_FLOAT_EQ(allies[2]->getEffect().getDamageHigh(), 10);
        // The rage starts at about frame 30 and lasts 60, so frame 100 falls after its end and
        // before another half-second wait is over.
        frames(65);
        EXPECT_FALSE(rage->isActive());
        for (Unit* unit : {holder, allies[0], allies[1]}) {
            EXPECT_FLOAT_EQ(unit->getMover().getDefaultVelocity(), 60) << c.attributes;
            EXPECT_FLOAT_EQ(unit->getEffect().getDamageLow(), 10);
            EXPECT_FLOAT_EQ(unit->getEffect().getDamageHigh(), 10);
            EXPECT_FLOAT_EQ(unit->getEffect().channel(BattleEffect::fire).rateHigh, 2);
        }
    }
}

// The 125 frames hold four half-second periods. The event list runs in the first two, giving
// radius 2, while the stop list runs in all four, giving 4 gears.
TEST_F(UnitSkillsTest, ARunTasksSkillWithCountTwoRunsItsListTwiceThenOnlyItsStopList) {
    writeCreep("ticker", R"(<runeventsbytime frequence="0.5" count="2" waitexecution="no">
        <eventlist><setproperty property="addradius" value="1"/></eventlist>
        <eventlistonstop><setproperty property="addgenerate_gears_count" value="1"/></eventlistonstop>
      </runeventsbytime>)");
    Unit* unit = walker("ticker", {0, 0});
    frames(4 * 30 + 5);
    EXPECT_FLOAT_EQ(unit->getRadius(), 2);
    EXPECT_EQ(unit->getGenerateGears(), 4);
}

// Waiting lasts until about frame 60, aiming until 90 and cooling until 120, so the checks at 65,
// 100 and 135 each fall inside one state. A loss of at least 45 fits the skill's damage of 50 with
// a spread, and cannot come from the tower's own damage of 1. Afterwards the sniper still has its
// aim node, only detached from the creep.
TEST_F(UnitSkillsTest, ASniperAimsShootsWithItsOwnEffectAndLetsGo) {
    writeUnit("sniper_tower",
              unitXml("type=\"unit\" unittype=\"tower\" radius=\"300\"", "damage=\"1\"",
                      kAllAngles + R"(<skills><sniper delay="1" prepare="0.5" colling="0.5" radius="300">
                        <aim type="node" name="aim_mark"/>
                        <effects><positive damage="50"/></effects>
                      </sniper></skills>)"));
    writeCreep("mark", "", 0);
    Unit* tower = place("sniper_tower", {0, 0});
    Unit* creep = place("mark", {100, 0});
    auto* sniper = skillOf<UnitSniper>(tower);
    ASSERT_TRUE(sniper);
    frames(65);
    EXPECT_EQ(sniper->getState(), UnitSniper::aiming);
    EXPECT_EQ(sniper->getTarget(), creep);
    ASSERT_TRUE(sniper->getAim());
    EXPECT_EQ(sniper->getAim()->getParent(), creep);
    EXPECT_EQ(sniper->getAim()->getLocalZOrder(), 999);
    frames(35);
    EXPECT_EQ(sniper->getState(), UnitSniper::cooling);
    EXPECT_LE(creep->getCurrentHealth(), 100 - 45);
    // The tower's own effect is back after the shot.
    EXPECT_FLOAT_EQ(tower->getEffect().getDamageHigh(), 1);
    frames(35);
    EXPECT_EQ(sniper->getState(), UnitSniper::waiting);
    EXPECT_FALSE(sniper->getTarget());
    EXPECT_FALSE(sniper->getAim()->getParent());
}

// The list starts at about frame 12 and holds the unit for 60 frames, so the check at frame 55
// falls inside the hold. A counter that kept running would have become active at frame 30. Radius
// 1 shows that the list did not start again either, though its 0.2 s passed several times.
TEST_F(UnitSkillsTest, AnExecutingSkillPausesTheOthersAndHoldsTheUnit) {
    writeCreep("busy", R"(<runeventsbytime frequence="0.2" stopunit="yes" stopduration="1">
        <eventlist><setproperty property="addradius" value="1"/></eventlist></runeventsbytime>
      <skillcounter time="0.5" skilltype="rage" skillvalue="2"/>)");
    Unit* unit = walker("busy", {0, 0});
    auto* counter = skillOf<UnitSkillCounter>(unit);
    frames(15);
    float at = unit->getPosition().x;
    // While the event list holds the unit, the counter's time stands still and the unit too.
    frames(40);
    EXPECT_FALSE(counter->isActive());
    EXPECT_NEAR(unit->getPosition().x, at, 0.001f);
    EXPECT_FLOAT_EQ(unit->getRadius(), 1);
}

TEST_F(UnitSkillsTest, AnActiveSkillAimedOffTheRoadFailsUnlessMelee) {
    board->setCreepsRoutes({TripleRoute{UnitLayer::earth, kRoad, kRoad, kRoad}});
    writeUnit("blast", unitXml("type=\"unit\" unittype=\"skill\" unitlayer=\"earth\""));
    writeCreep("caster", "");
    Unit* holder = place("caster", {0, 200});
    for (bool melee : {false, true}) {
        // The node given to init() is only a handle into this document, so the document has to
        // stay alive during the call.
        pugi::xml_document document;
        document.load_string((std::string(R"(<skill skillname="blast" name="blast" melee=")") +
                              (melee ? "yes" : "no") + "\"/>")
                                 .c_str());
        auto skill = make_intrusive<UnitActiveSkill>();
        ASSERT_TRUE(skill->init(document.first_child(), holder));
        EXPECT_TRUE(skill->startExecution({100, 50}));
        // This point is 300 from the road, the one before it 50. In the melee case the skill must
        // also accept a second start with no time passed since the first.
        EXPECT_EQ(skill->startExecution({100, 300}), melee);
    }
}

}  // namespace
