/*
 * Collects sound names as the XML is read; execute() then draws one with equal odds per entry, and
 * does nothing while the list is empty.
 */
#include "framework/events/EventPlaySoundRandom.h"

#include <cstdlib>

#include "app/services/AudioEngine.h"

void EventPlaySoundRandom::execute(NodeExt*) {
    if (sounds_.empty()) return;
    // lrand48() is below 2^31, so the index stays below the count.
    std::size_t index = std::size_t(double(lrand48()) / 2147483648.0 * double(sounds_.size()));
    chosen_ = sounds_[std::min(index, sounds_.size() - 1)];
    soundId_ = AudioEngine::shared().playEffect(chosen_, false, 0);
}

void EventPlaySoundRandom::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag != "id") return;
    std::string sound = element.attribute("sound").value();
    // Repeats are kept: a sound listed twice among three entries plays two times in three.
    if (!sound.empty()) sounds_.push_back(std::move(sound));
}
