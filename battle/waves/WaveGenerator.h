#pragma once

#include <functional>
#include <list>
#include <map>
#include <string>

#include <pugixml.hpp>

#include "app/core/ObServer.h"
#include "battle/waves/WaveInfo.h"

// Sends a level's creeps in waves. Before each wave it announces it and waits until released
// (the wave icon's timer or the player's tap resume it); then it spawns the wave's creeps one by
// one after their delays and tells the board when a wave starts, when its last creep is out and
// when no waves are left. In endless mode (survival, duel) the list repeats without end and the
// creeps' health rate grows by a factor after every wave.
class WaveGenerator {
public:
    // What the generator asks of its board.
    class Board {
    public:
        virtual ~Board() = default;
        // Creates one creep of the wave with that gold value and health rate; a creep that cannot
        // be made is simply missing.
        virtual void createWaveCreep(const std::string& name, int lane, unsigned routeIndex, unsigned score,
                                     float healthRate) = 0;
        virtual void onPredelayWave(const WaveInfo& wave, float delay) = 0;
        virtual void onStartWave(const WaveInfo& wave) = 0;
        virtual void onFinishWave() = 0;
        virtual void onFinishWaves() = 0;
    };
    // Told (wave index, wave count).
    using Observer = ObServer<WaveGenerator, std::function<void(int, int)>>;

    explicit WaveGenerator(Board& board) : board_(board) {}

    void load(pugi::xml_node node, bool endless);
    void start();
    void update(float dt);
    void pause() { running_ = false; }
    void resume() { running_ = true; }
    void clear();

    bool isInfinityMode() const { return endless_; }
    bool isRunning() const { return running_; }
    unsigned getWaveIndex() const { return waveIndex_; }
    unsigned getWavesCount() const { return wavesCount_; }
    float getUnitsRate() const { return unitsRate_; }
    void setUnitsRate(float rate) { unitsRate_ = rate; }
    float getUnitsRateInc() const { return unitsRateInc_; }
    void setUnitsRateInc(float rate) { unitsRateInc_ = rate; }
    float getInfinityModeWaveStretch() const { return waveStretch_; }
    void setInfinityModeWaveStretch(float stretch) { waveStretch_ = stretch; }
    float getWaveTimer() const { return waveTimer_; }
    const std::list<WaveInfo>& waves() const { return waves_; }
    // How many creeps of each kind the remaining waves still hold.
    std::map<std::string, int> getCreepsRemained() const;

    Observer observer;

private:
    void generateCreep();
    void onStartWave(const WaveInfo& wave);
    void onFinishWave();

    Board& board_;
    unsigned waveIndex_ = 0;
    unsigned wavesCount_ = 0;
    std::list<WaveInfo> waves_;
    std::list<WaveInfo> template_;
    bool hasCurrent_ = false;
    bool endless_ = false;
    float creepTimer_ = 0;
    float lastDelay_ = 0;
    float waveTimer_ = 0;
    float pendingDelay_ = 0;
    bool predelayDone_ = false;
    bool running_ = true;
    float unitsRate_ = 1;
    float unitsRateInc_ = 0;
    float waveStretch_ = 1.5f;
};
