/*
 * Plays a sound effect in up to two timed steps. execute calls play at once or schedules it; play
 * starts the effect and, if it is looped, schedules stop, which ends it by the id play stored.
 * Both steps share pending_, which is set before scheduling and released when the step runs.
 */
#include "framework/events/EventPlaySound.h"

#include "app/core/IntrusivePtr.h"
#include "app/core/Macros.h"
#include "app/core/conversions.h"
#include "app/services/AudioEngine.h"
#include "engine/runtime/Director.h"

namespace {
engine::Scheduler& scheduler() {
    return engine::Director::instance().getScheduler();
}
}  // namespace

EventPlaySound::~EventPlaySound() {
    // The scheduled callbacks hold a raw pointer to this event, so none may outlive it.
    scheduler().unscheduleAll(this);
}

void EventPlaySound::execute(NodeExt*) {
    if (predelay_ == 0) {
        play();
        return;
    }
    std::string playKey = key("play");
    // A repeated execute during the delay is dropped and does not restart the wait.
    if (scheduler().isScheduled(this, playKey)) return;
    pending_ = this;
    scheduler().scheduleOnce(
        this, std::move(playKey), [this](float) { play(); }, predelay_);
}

void EventPlaySound::play() {
    // Moving the reference to a local ends the self-ownership but keeps the event alive until this
    // function returns, even if that was the last reference.
    IntrusivePtr<EventPlaySound> done = std::move(pending_);
    soundId_ = AudioEngine::shared().playEffect(sound_, looped_, panoram_);
    if (!looped_) return;
    std::string stopKey = key("stop");
    if (scheduler().isScheduled(this, stopKey)) return;
    pending_ = this;
    scheduler().scheduleOnce(
        this, std::move(stopKey), [this](float) { stop(); }, duration_);
}

void EventPlaySound::stop() {
    IntrusivePtr<EventPlaySound> done = std::move(pending_);
    if (soundId_ != -1) AudioEngine::shared().stopEffect(soundId_);
}

std::string EventPlaySound::key(const char* what) const {
    return std::string("EventPlaySound::") + what + std::to_string(uniqueId());
}

void EventPlaySound::setParam(const std::string& name, const std::string& raw) {
    // Expanded once, when set, so getParam gives back the expanded sound name.
    std::string value = Macros::parse(raw);
    if (name == "sound")
        sound_ = value;
    else if (name == "looped")
        looped_ = strToBool(value);
    else if (name == "predelay")
        predelay_ = strToFloat(value);
    else if (name == "duration")
        duration_ = strToFloat(value);
    else if (name == "panoram")
        panoram_ = strToFloat(value);
}

std::string EventPlaySound::getParam(const std::string& name) const {
    if (name == "sound") return sound_;
    if (name == "looped") return toStr(looped_);
    if (name == "predelay") return toStr(predelay_);
    if (name == "duration") return toStr(duration_);
    if (name == "panoram") return toStr(panoram_);
    return {};
}
