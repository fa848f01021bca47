/*
 * Turns a level's wave list into timed calls to the board. load fills waves_, start resets the
 * counters and reports the wave count, and update then takes the front wave through three phases:
 * it is announced, started on a later update, and spawned from until it is empty. hasCurrent_ and
 * predelayDone_ record the phase. A finished wave is popped before the board hears of it. pause
 * stops update as a whole, so a pause made during the announcement holds the wave back until
 * resume.
 */
#include "battle/waves/WaveGenerator.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "app/core/conversions.h"
#include "app/services/UserData.h"
#include "battle/level/xml_numbers.h"

namespace {

// Gives the UnitLayer values as plain numbers; a missing or unknown text counts as earth.
int layerOf(std::string_view text) {
    if (text == "sky") return 2;
    if (text == "sea") return 4;
    if (text == "any") return 7;
    return 1;
}

// Here -1 is the random lane, but for a single creep readWave also takes it as "not given" and
// puts the wave's default lane in its place.
int laneOf(std::string_view text) {
    if (text == "main") return 0;
    if (text == "left") return 1;
    if (text == "right") return 2;
    return -1;
}

WaveInfo readWave(pugi::xml_node node, float defaultDelay, int index) {
    WaveInfo wave;
    wave.index = index;
    wave.type = layerOf(node.attribute("routetype").as_string());
    wave.delay = xmlFloat(node.attribute("delayonewave"), 0);
    // Zero counts as not given, so a wave cannot ask for no wait while the level's default is
    // above zero.
    if (wave.delay == 0) wave.delay = defaultDelay;
    std::string defaultName = node.attribute("defaultname").as_string();
    float defaultRate = xmlFloat(node.attribute("defaulthealthrate"), 0);
    float defaultScore = xmlFloat(node.attribute("defaultscore"), 0);
    float defaultCreepDelay = xmlFloat(node.attribute("defaultdelay"), 0);
    int defaultLane = laneOf(node.attribute("defaultroutesubtype").as_string());
    unsigned defaultRoute = unsigned(node.attribute("defaultrouteindex").as_int(0));
    auto add = [&](const std::string& name, float delay, unsigned score, int lane, unsigned route,
                   float rate) {
        wave.creeps.push_back({name, delay, score, lane, route, rate});
    };
    // With a count the wave consists of identical creeps built from the default attributes, and
    // its child elements are not read. A negative count gives an empty wave.
    if (int count = node.attribute("count").as_int(0); count != 0) {
        wave.creeps.reserve(std::size_t(std::max(count, 0)));
        for (int i = 0; i < count; ++i)
            add(defaultName, defaultCreepDelay, unsigned(defaultScore), defaultLane, defaultRoute,
                defaultRate);
        return wave;
    }
    // This counts nodes of every kind, so it is only an upper bound for the reservation; the loop
    // below takes elements alone.
    std::size_t count = 0;
    for (pugi::xml_node creep = node.first_child(); creep; creep = creep.next_sibling()) ++count;
    wave.creeps.reserve(count);
    for (pugi::xml_node creep : node.children()) {
        if (creep.type() != pugi::node_element) continue;
        // One walk over the attributes: waves are long lists of short elements.
        std::string name;
        float rate = 0, score = 0, delay = 0;
        int lane = -1;
        unsigned route = 0;
        for (pugi::xml_attribute attribute = creep.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            const char* key = attribute.name();
            // The first letter picks the one name to compare with.
            switch (key[0]) {
                case 'n':
                    if (!std::strcmp(key, "name")) name = attribute.value();
                    break;
                case 'h':
                    if (!std::strcmp(key, "healthrate")) rate = xmlFloat(attribute, 0);
                    break;
                case 's':
                    if (!std::strcmp(key, "score")) score = float(attribute.as_int(0));
                    break;
                case 'd':
                    if (!std::strcmp(key, "delay")) delay = xmlFloat(attribute, 0);
                    break;
                case 'r':
                    if (!std::strcmp(key, "routesubtype"))
                        lane = laneOf(attribute.value());
                    else if (!std::strcmp(key, "routeindex"))
                        route = unsigned(attribute.as_int(0));
                    break;
                default:
                    break;
            }
        }
        // Zero, an empty name and lane -1 fall back to the wave's defaults. With a defaultdelay of
        // 2, a creep written with delay 0 therefore waits 2, and one with delay 0.5 keeps 0.5.
        wave.creeps.push_back({name.empty() ? defaultName : std::move(name),
                               delay == 0 ? defaultCreepDelay : delay,
                               unsigned(score == 0 ? defaultScore : score), lane == -1 ? defaultLane : lane,
                               route == 0 ? defaultRoute : route, rate == 0 ? defaultRate : rate});
    }
    return wave;
}

}  // namespace

void WaveGenerator::load(pugi::xml_node node, bool endless) {
    endless_ = endless;
    // The level's own rate is scaled by the stored difficulty: a rate of 1.5 with a difficult_rate
    // of 2 gives 3.
    unitsRate_ = xmlFloat(node.attribute("rate"), 1) *
                 strTo<float>(UserData::shared().get_string("difficult_rate", "1"));
    // Kept as a factor: a rateinc of 0.1 becomes 1.1, so a rate of 1 stands at 1.21 after two
    // finished waves.
    unitsRateInc_ = 1 + xmlFloat(node.attribute("rateinc"), 0);
    waveStretch_ = xmlFloat(node.attribute("infinitymodewavestrech"), waveStretch_);
    float defaultDelay = xmlFloat(node.attribute("defaultdelayonewave"), 0);
    int index = 0;
    for (pugi::xml_node wave : node.children("wave")) {
        waves_.push_back(readWave(wave, defaultDelay, index));
        ++index;
    }
    // Only endless play repeats the list.
    if (endless_) template_ = waves_;
}

void WaveGenerator::start() {
    waveTimer_ = pendingDelay_;
    hasCurrent_ = false;
    creepTimer_ = lastDelay_ = 0;
    waveIndex_ = 0;
    wavesCount_ = unsigned(waves_.size());
    predelayDone_ = false;
    observer.pushevent(0, int(wavesCount_));
    resume();
}

void WaveGenerator::clear() {
    waveIndex_ = wavesCount_ = 0;
    waves_.clear();
    creepTimer_ = lastDelay_ = waveTimer_ = pendingDelay_ = 0;
    hasCurrent_ = false;
    predelayDone_ = false;
    unitsRate_ = 1;
}

void WaveGenerator::update(float dt) {
    if (!running_) return;
    if (!hasCurrent_) {
        if (!predelayDone_) {
            // Set first, so that a wave is announced once; the next update that is allowed to run
            // goes on to start it.
            predelayDone_ = true;
            if (waves_.empty()) return;
            pendingDelay_ = waveTimer_ = waves_.front().delay;
            observer.pushevent(int(waveIndex_), int(wavesCount_));
            // The first wave is announced with a delay of 0, while pendingDelay_ and waveTimer_
            // still hold the delay it was given.
            board_.onPredelayWave(waves_.front(), waveIndex_ == 0 ? 0.f : pendingDelay_);
            return;
        }
        waveTimer_ = pendingDelay_;
        predelayDone_ = false;
        if (waves_.empty()) return;
        hasCurrent_ = true;
        onStartWave(waves_.front());
        // The first creep waits for its own delay too. With a delay of 0.5 and steps of 0.2 it
        // appears on the third update after this one.
        creepTimer_ = lastDelay_ = waves_.front().empty() ? 0.f : waves_.front().front().delay;
        return;
    }
    WaveInfo& current = waves_.front();
    // Checked before the timer, so the wave ends on the update after its last creep instead of
    // waiting out another delay. A wave without creeps passes through here as well.
    if (current.empty()) {
        waves_.pop_front();
        hasCurrent_ = false;
        onFinishWave();
        return;
    }
    creepTimer_ -= dt;
    if (creepTimer_ > 0) return;
    generateCreep();
    if (!current.empty()) lastDelay_ = current.front().delay;
    // The timer restarts from the full delay and drops any overshoot, so one update spawns at most
    // one creep, however long its step.
    creepTimer_ = lastDelay_;
}

void WaveGenerator::generateCreep() {
    WaveInfo& wave = waves_.front();
    WaveInfo::Creep creep = wave.front();
    ++wave.next;
    board_.createWaveCreep(creep.name, creep.lane, creep.routeIndex, creep.score,
                           unitsRate_ * creep.healthRate);
}

void WaveGenerator::onStartWave(const WaveInfo& wave) {
    ++waveIndex_;
    // An endless game counts on past the length of the list; otherwise the index stops at the wave
    // count.
    if (!endless_ && waveIndex_ > wavesCount_) waveIndex_ = wavesCount_;
    board_.onStartWave(wave);
    observer.pushevent(int(waveIndex_), int(wavesCount_));
}

void WaveGenerator::onFinishWave() {
    unitsRate_ *= unitsRateInc_;
    if (endless_ && waves_.empty() && !template_.empty()) {
        // The repeated waves continue the numbering: after waves 0, 1 and 2 the same three return
        // as 3, 4 and 5. The template keeps the new numbers, so the round after that begins at 6.
        int next = template_.back().index + 1;
        for (WaveInfo& wave : template_) wave.index = next++;
        waves_ = template_;
    }
    board_.onFinishWave();
    // The endless list has been refilled by now, so this ends the level only when there was
    // nothing to repeat.
    if (waves_.empty()) board_.onFinishWaves();
}

std::map<std::string, int> WaveGenerator::getCreepsRemained() const {
    std::map<std::string, int> remained;
    // Counting starts at each wave's next creep, which leaves out those already spawned from the
    // front wave.
    for (const WaveInfo& wave : waves_)
        for (std::size_t i = wave.next; i < wave.creeps.size(); ++i) ++remained[wave.creeps[i].name];
    return remained;
}
