/*
 * Deals damage to a unit that carries the damage number component and reads the numbers back as
 * labels among the unit's children. Set-up writes the label's description first, then builds the
 * unit whose component names it. Most tests call on_damage with an amount and a colour index,
 * while the last one goes through applyDamage.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EffectsFixture.h"
#include "battle_ui/effects/ShowDamageComponent.h"
#include "engine/scene/Label.h"

namespace {

class ShowDamageComponentTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        write("ini/effects/number.xml", R"(<node type="label" name="number" text="##damage##"/>)");
        unit = showing();
        ASSERT_NE(unit, nullptr);
    }
    // Each call builds a new unit with an empty sum and no numbers. The offset 0x40 means x 0 and
    // y 40.
    Unit* showing() {
        return creep({100, 100},
                     "<components><show_damage_component nodepath=\"ini/effects/number.xml\" "
                     "offset=\"0x40\"/></components>");
    }
    // The texts of the numbers shown on the unit, oldest first.
    std::vector<std::string> shown() const {
        std::vector<std::string> texts;
        for (const auto& child : unit->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child.get())) texts.push_back(label->getString());
        return texts;
    }
    // The pointers are borrowed from the unit's children and hold only while the labels stay
    // there.
    std::vector<engine::Label*> labels() const {
        std::vector<engine::Label*> out;
        for (const auto& child : unit->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child.get())) out.push_back(label);
        return out;
    }

    Unit* unit = nullptr;
};

// Hits below 5 add up while they come within 0.8 s of each other.
TEST_F(ShowDamageComponentTest, SmallHitsAddUpWithinTheWindow) {
    struct Hit {
        float amount;
        // Frames to run before this hit lands: 40 stay within the 0.8 s window, 60 go past it.
        int framesBefore;
    };
    struct Case {
        const char* name;
        std::vector<Hit> hits;
        std::vector<std::string> shown;
    };
    // In the big hit row 3 is held back, 12.4 shows alone as 12, and 2 then lifts the held 3 to 5,
    // which shows. In the row after it 4 + 4 shows as 8 and clears the sum, so the third 4 stays
    // hidden.
    const std::vector<Case> cases = {
        {"three quick hits of 2", {{2, 0}, {2, 10}, {2, 10}}, {"6"}},
        {"a pause over 0.8 s restarts the sum", {{2, 0}, {4, 60}}, {}},
        {"a pause within 0.8 s keeps it", {{2, 0}, {4, 40}}, {"6"}},
        {"a big hit shows at once and leaves the sum", {{3, 0}, {12.4f, 1}, {2, 1}}, {"12", "5"}},
        {"the sum restarts after it shows", {{4, 0}, {4, 1}, {4, 1}}, {"8"}},
        {"exactly 5 shows", {{5, 0}}, {"5"}},
    };
    for (const Case& c : cases) {
        // A new unit per row keeps a held sum from leaking: the 4 left by one row would turn the
        // next row's 5 into 9.
        unit = showing();
        for (const Hit& hit : c.hits) {
            frames(hit.framesBefore);
            unit->on_damage(hit.amount, 1);
        }
        EXPECT_EQ(shown(), c.shown) << c.name;
    }
}

TEST_F(ShowDamageComponentTest, NumbersTakeTheColourOfTheirDamage) {
    struct Case {
        int colour;
        engine::Color3B shown;
    };
    // Indices 0 to 8 have colours of their own; 9 and -1 lie outside that range and fall back to
    // the colour of 0.
    const Case cases[] = {{0, {0x3C, 0xB0, 0x43}}, {1, {0xFF, 0x4D, 0x4D}}, {2, {0x00, 0xD9, 0xD9}},
                          {3, {0xB9, 0x73, 0xFF}}, {4, {0xD9, 0xA3, 0x00}}, {5, {0xFF, 0xB9, 0x73}},
                          {6, {0x33, 0xCC, 0xFF}}, {7, {0x00, 0x66, 0x00}}, {8, {0xFF, 0x99, 0x00}},
                          {9, {0x3C, 0xB0, 0x43}}, {-1, {0x3C, 0xB0, 0x43}}};
    for (const Case& c : cases) {
        unit->on_damage(10, c.colour);
        ASSERT_FALSE(labels().empty());
        EXPECT_EQ(labels().back()->getColor(), c.shown) << c.colour;
    }
}

// Each number stands at the offset, which drifts sideways by at most 10 per number.
TEST_F(ShowDamageComponentTest, NumbersDriftFromTheOffset) {
    // Starts at the offset's own x, so the first number is held to the limit too. Later ones are
    // measured from the number before, so the drift can add up beyond 10.
    float x = 0;
    for (int i = 0; i < 10; ++i) {
        unit->on_damage(7.6f, 1);
        engine::Label* number = labels().back();
        EXPECT_EQ(number->getString(), "8");
        EXPECT_FLOAT_EQ(number->getPositionY(), 40);
        EXPECT_LE(std::fabs(number->getPositionX() - x), 10);
        x = number->getPositionX();
    }
}

// A real hit reaches the numbers through the unit's damage.
TEST_F(ShowDamageComponentTest, HitsOfAnotherUnitShowTheirDamage) {
    Unit* shooter = tower({0, 0}, "", "damagecolor=\"2\"");
    shooter->getEffect().setDamage(20, 20);
    unit->applyDamage(shooter, 2, 1, false);
    ASSERT_EQ(labels().size(), 1u);
    EXPECT_EQ(labels()[0]->getColor(), (engine::Color3B{0x00, 0xD9, 0xD9}));
}

}  // namespace
