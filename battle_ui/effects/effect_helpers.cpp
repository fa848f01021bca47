/*
 * Shared tools of the effects: random draws, frame animations looked up by name, and typed reads
 * of a unit's parameters. animationOr relies on play, which reports an animation without frames as
 * null, so callers have a single case to test.
 */
#include "battle_ui/effects/effect_helpers.h"

#include <cstdio>
#include <random>

#include "app/core/conversions.h"
#include "app/services/ImageManager.h"
#include "battle/units/Unit.h"
#include "engine/actions/Animate.h"
#include "engine/actions/RepeatForever.h"
#include "framework/core/xmlLoader.h"

namespace effects {

namespace {
std::minstd_rand& stream() {
    // The fixed seed gives the same sequence of draws in every run; both random functions advance
    // this one generator.
    static std::minstd_rand generator(1);
    return generator;
}
}  // namespace

float randomSigned() {
    return std::uniform_real_distribution<float>(-1.f, 1.f)(stream());
}

int randomInt(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(stream());
}

IntrusivePtr<engine::Animation> frames(std::string_view prefix, int first, int last, int digits,
                                       std::string_view suffix, float delay) {
    std::vector<engine::RefPtr<engine::SpriteFrame>> found;
    char number[16];
    for (int n = first; n <= last; ++n) {
        // Pads with zeros: n = 7 with four digits gives "0007", so "fire2::fire2_" and ".png" make
        // "fire2::fire2_0007.png".
        std::snprintf(number, sizeof number, "%0*d", digits, n);
        std::string key = std::string(prefix) + number + std::string(suffix);
        // A missing frame leaves no gap in time, so the animation gets shorter by one delay.
        if (engine::SpriteFrame* frame = ImageManager::shared().spriteFrame(key)) found.emplace_back(frame);
    }
    return IntrusivePtr<engine::Animation>(engine::Animation::create(std::move(found), delay));
}

IntrusivePtr<engine::Action> play(engine::Animation* animation, bool forever) {
    if (!animation || animation->getFrames().empty()) return nullptr;
    engine::Animate* animate = engine::Animate::create(animation);
    if (!forever) return IntrusivePtr<engine::Action>(animate);
    return IntrusivePtr<engine::Action>(engine::RepeatForever::create(animate));
}

IntrusivePtr<engine::Action> animationOr(const std::string& path, engine::Animation* fallback) {
    // A given path always wins: if loading it yields nothing, the fallback frames are not tried.
    if (!path.empty()) return xmlLoader::load_action_from_file(path);
    return play(fallback, true);
}

engine::Vec2 unitPoint(const Unit& unit, std::string_view key, engine::Vec2 otherwise) {
    const std::string* value = unit.getParamCollection().find(key);
    // An empty value still goes through strToPoint here, whereas unitFloat treats it as absent and
    // returns the default.
    return value ? strToPoint(*value) : otherwise;
}

float unitFloat(const Unit& unit, std::string_view key, float otherwise) {
    const std::string* value = unit.getParamCollection().find(key);
    return value && !value->empty() ? strToFloat(*value) : otherwise;
}

bool unitHas(const Unit& unit, std::string_view key) {
    return unit.getParamCollection().isExist(key);
}

}  // namespace effects
