/*
 * Feeds wave lists in XML to a WaveGenerator and checks what it reports to its board:
 * announcements, starts, created creeps and the end. The fixture loads and starts the generator,
 * then run moves a clock of the test's own and updates the generator in small steps. The recorder
 * stamps its entries with that clock, so delays can be checked as differences between recorded
 * times.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "battle/waves/WaveGenerator.h"
#include "support/BattleFixture.h"

namespace {

// A board that records the generator's calls and releases every announced wave at once.
class WaveRecorder : public WaveGenerator::Board {
public:
    // One createWaveCreep call, with the clock reading at which it came.
    struct Creep {
        std::string name;
        int lane;
        unsigned route;
        unsigned score;
        float rate;
        float time;
    };
    void createWaveCreep(const std::string& name, int lane, unsigned route, unsigned score,
                         float rate) override {
        creeps.push_back({name, lane, route, score, rate, now});
    }
    void onPredelayWave(const WaveInfo& wave, float delay) override {
        predelays.push_back(delay);
        // Pauses the generator from inside its own announcement, which keeps the wave from
        // starting until the test calls resume.
        if (hold) generator->pause();
    }
    void onStartWave(const WaveInfo& wave) override { starts.push_back(now); }
    void onFinishWave() override { ++finished; }
    void onFinishWaves() override { allFinished = true; }

    // Not owned. load sets it before the generator starts, because a held announcement calls
    // through it.
    WaveGenerator* generator = nullptr;
    bool hold = false;
    float now = 0;
    std::vector<Creep> creeps;
    std::vector<float> predelays;
    std::vector<float> starts;
    int finished = 0;
    bool allFinished = false;
};

class WaveGeneratorTest : public BattleDataTest {
protected:
    void load(const char* xml, bool endless = false) {
        document_.load_string(xml);
        generator_.load(document_.document_element(), endless);
        // The recorder needs its way back to the generator before start, after which announcements
        // may arrive.
        board_.generator = &generator_;
        generator_.start();
    }
    // Moves the clock before the update, so a callback is stamped with the time at the end of its
    // step. A step of 0.25 is exact in binary, so the sums do not drift: run(10) makes 40 updates.
    void run(float seconds, float step = 0.25f) {
        for (float t = 0; t < seconds; t += step) {
            board_.now += step;
            generator_.update(step);
        }
    }

    pugi::xml_document document_;
    WaveRecorder board_;
    // Declared after board_, which it is built with, so the board exists first and is destroyed
    // last.
    WaveGenerator generator_{board_};
};

TEST_F(WaveGeneratorTest, CreepsSpawnAfterTheirDelaysWithDefaultsFilledIn) {
    load(R"(<waves defaultdelayonewave="8">
      <wave defaultname="creep_basic" defaultrouteindex="2" defaultscore="5" defaulthealthrate="1" defaultdelay="1">
        <creep delay="2" routesubtype="left"/><creep name="creep_fast" score="9"/><creep routeindex="1" healthrate="2"/>
      </wave>
      <notawave/>
      <wave count="2" defaultname="creep_armoured" delayonewave="3"/>
    </waves>)");
    run(10);
    ASSERT_GE(board_.creeps.size(), 3u);
    ASSERT_EQ(board_.starts.size(), 2u);
    float start = board_.starts[0];
    // Delays add up within a wave: the first creep's own 2, then the default 1 twice, giving 2, 3
    // and 4 seconds after the start.
    EXPECT_FLOAT_EQ(board_.creeps[0].time - start, 2);
    EXPECT_FLOAT_EQ(board_.creeps[1].time - start, 3);
    EXPECT_FLOAT_EQ(board_.creeps[2].time - start, 4);
    EXPECT_EQ(board_.creeps[0].name, "creep_basic");
    EXPECT_EQ(board_.creeps[0].lane, 1);
    EXPECT_EQ(board_.creeps[0].route, 2u);
    EXPECT_EQ(board_.creeps[1].name, "creep_fast");
    EXPECT_EQ(board_.creeps[1].score, 9u);
    // A creep without a routesubtype gets lane -1, while "left" above gives 1.
    EXPECT_EQ(board_.creeps[1].lane, -1);
    EXPECT_EQ(board_.creeps[2].route, 1u);
    EXPECT_FLOAT_EQ(board_.creeps[2].rate, 2);
    // The first wave is announced with 0, later ones with their delay; "count" makes default creeps.
    EXPECT_EQ(board_.predelays, (std::vector<float>{0, 3}));
    // Three listed creeps and two from the second wave's count. The unknown element between the
    // waves adds neither a start nor a creep.
    ASSERT_EQ(board_.creeps.size(), 5u);
    EXPECT_EQ(board_.creeps[4].name, "creep_armoured");
    EXPECT_TRUE(board_.allFinished);
    EXPECT_EQ(generator_.getWaveIndex(), 2u);
}

TEST_F(WaveGeneratorTest, AnAnnouncedWaveWaitsUntilResumed) {
    // Must be set before load, which already starts the generator.
    board_.hold = true;
    // The element name of a creep is free: c works as creep does in the test above.
    load(R"(<waves><wave><c name="a" delay="1"/></wave></waves>)");
    run(5);
    EXPECT_TRUE(board_.starts.empty());
    generator_.resume();
    run(2);
    EXPECT_EQ(board_.starts.size(), 1u);
    EXPECT_EQ(board_.creeps.size(), 1u);
}

TEST_F(WaveGeneratorTest, HealthRateGrowsPerWaveAndEndlessModeRepeatsTheList) {
    // Sets the stored difficulty to 1, so the expected rate can be worked out from the wave list's
    // figures.
    UserData::shared().write("difficult_rate", std::string("1"));
    load(R"(<waves rate="1" rateinc="0.1">
      <wave><c name="a" delay="1" healthrate="1"/></wave>
      <wave><c name="b" delay="1" healthrate="1"/></wave>
    </waves>)",
         true);
    run(40);
    ASSERT_GE(board_.creeps.size(), 5u);
    // With one creep per wave, entry 3 belongs to the fourth wave, after three increases: 1.1 *
    // 1.1 * 1.1 = 1.331. Adding 0.1 per wave would give 1.3.
    EXPECT_NEAR(board_.creeps[3].rate, 1.331f, 1e-4);
    EXPECT_EQ(board_.creeps[2].name, "a");
    EXPECT_FALSE(board_.allFinished);
    // In endless mode the index runs on past the number of waves in the list.
    EXPECT_GT(generator_.getWaveIndex(), generator_.getWavesCount());
    // The repeated waves continue the numbering.
    EXPECT_GE(generator_.waves().front().index, 2);
}

TEST_F(WaveGeneratorTest, WithoutEndlessTheIndexStopsAtTheCountAndRemainingCreepsAreCounted) {
    load(
        R"(<waves><wave><c name="a" delay="1"/><c name="b" delay="1"/></wave><wave><c name="a" delay="1"/></wave></waves>)");
    // Counts are summed by name over the waves still to come: "a" occurs in both waves, "b" in
    // one. A name with nothing left drops out, so the map ends empty and not with zeros.
    EXPECT_EQ(generator_.getCreepsRemained(), (std::map<std::string, int>{{"a", 2}, {"b", 1}}));
    run(30);
    EXPECT_EQ(generator_.getWaveIndex(), 2u);
    EXPECT_TRUE(generator_.getCreepsRemained().empty());
}

}  // namespace
