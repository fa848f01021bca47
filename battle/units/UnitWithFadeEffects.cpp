/*
 * Shows the elemental effects on a creep through icons, animations and a pulsing tint.
 * bookProperties ties the colour names to numeric ids, and both setProperty overloads lead to
 * applyColorKey, which fills tintColors_. onLoaded looks the icon and animation nodes up once by
 * channel name and keeps plain pointers, null where a node is absent. Each update runs the base
 * unit first and then derives icons, animations and tint afresh from getEffect() and the health,
 * so nothing here has to be told when an effect begins or ends.
 */
#include "battle/units/UnitWithFadeEffects.h"

#include <algorithm>

#include "app/core/conversions.h"
#include "app/core/node_helpers.h"
#include "framework/core/xmlLoader.h"

namespace {

// The keys stand in the order of Tint, because applyColorKey uses a key directly as the index into
// tintColors_.
enum Key : int { kColorFire, kColorIce, kColorElectro, kKeyCount };
constexpr const char* kKeyNames[kKeyCount] = {"color_fire", "color_ice", "color_electro"};
// An empty text gives the channel's usual colour.
constexpr const char* kDefaultColors[kKeyCount] = {"FF0000", "00FFFF", "FFFF00"};
constexpr int kFadeKeyBase = 1300;

// The position in this list is the channel number: the same index is cast to BattleEffect::Channel
// when visibility is decided, so the names must keep the order of the channels.
constexpr const char* kChannelNames[UnitWithFadeEffects::kIconCount] = {"ice", "fire", "poison", "electro",
                                                                        "velocity"};
constexpr BattleEffect::Channel kTintChannels[UnitWithFadeEffects::kTintCount] = {
    BattleEffect::fire, BattleEffect::ice, BattleEffect::electro};

int keyOf(std::string_view name) {
    for (int i = 0; i < kKeyCount; ++i)
        if (name == kKeyNames[i]) return i;
    return -1;
}

std::uint8_t blend(std::uint8_t tint, float t) {
    float value = (1 + (float(tint) / 255 - 1) * t) * 255;
    return std::uint8_t(std::clamp(value, 0.f, 255.f));
}

}  // namespace

UnitWithFadeEffects* UnitWithFadeEffects::create() {
    auto unit = make_intrusive<UnitWithFadeEffects>();
    return unit->init() ? engine::autoreleased(std::move(unit)) : nullptr;
}

void UnitWithFadeEffects::bookProperties() {
    // The ids follow the key order, 1300 to 1302, which lets setProperty turn an id back into a
    // key by subtraction.
    for (int i = 0; i < kKeyCount; ++i) xmlLoader::bookProperty(kKeyNames[i], kFadeKeyBase + i);
}

bool UnitWithFadeEffects::setProperty(int id, const std::string& value) {
    if (id >= kFadeKeyBase && id < kFadeKeyBase + kKeyCount) return applyColorKey(id - kFadeKeyBase, value);
    return Unit::setProperty(id, value);
}

bool UnitWithFadeEffects::setProperty(const std::string& name, const std::string& value) {
    if (int key = keyOf(name); key >= 0) return applyColorKey(key, value);
    return Unit::setProperty(name, value);
}

bool UnitWithFadeEffects::applyColorKey(int key, const std::string& value) {
    tintColors_[std::size_t(key)] = strToColor3B(value.empty() ? kDefaultColors[key] : value);
    return true;
}

void UnitWithFadeEffects::onLoaded() {
    Unit::onLoaded();
    if (engine::Node* node = getNodeByPath(this, "effect_icons")) {
        for (int i = 0; i < kIconCount; ++i) icons_[std::size_t(i)] = node->getChildByName(kChannelNames[i]);
        const ParamCollection& params = getParamCollection();
        std::string line = params.get("effect_icons_maxline");
        iconsPerLine_ = line.empty() ? kDefaultIconsPerLine : strToInt(line);
        // Rows of no icons would divide by zero on every frame.
        if (iconsPerLine_ < 1) iconsPerLine_ = kDefaultIconsPerLine;
        iconGrid_ = strToPoint(params.get("effect_icons_grid"));
    }
    if (engine::Node* node = getNodeByPath(this, "effect_animations"))
        for (int i = 0; i < kIconCount; ++i)
            animations_[std::size_t(i)] = node->getChildByName(kChannelNames[i]);
}

void UnitWithFadeEffects::update(float dt) {
    Unit::update(dt);
    reorderEffectIcons();
    checkEffectAnimations();
    updateTint(dt);
}

void UnitWithFadeEffects::reorderEffectIcons() {
    std::array<engine::Node*, kIconCount> visible{};
    int count = 0;
    for (int i = 0; i < kIconCount; ++i) {
        engine::Node* icon = icons_[std::size_t(i)];
        if (!icon) continue;
        bool shown = getEffect().running(BattleEffect::Channel(i)).accumulated > 0 && getCurrentHealth() > 0;
        icon->setVisible(shown);
        if (shown) visible[std::size_t(count++)] = icon;
    }
    for (int k = 0; k < count; ++k) {
        int row = k / iconsPerLine_;
        // The last row may be shorter and is centred on its own count. With 7 icons, 5 per line
        // and a grid width of 20, the first row runs from -40 to 40 and the second holds two icons
        // at -10 and 10.
        int inRow = std::min(iconsPerLine_, count - row * iconsPerLine_);
        int column = k % iconsPerLine_;
        float x = iconGrid_.x * float(column) - iconGrid_.x * float(inRow - 1) * 0.5f;
        visible[std::size_t(k)]->setPosition(engine::Vec2(x, iconGrid_.y * float(row)));
    }
}

void UnitWithFadeEffects::checkEffectAnimations() {
    bool alive = !isState(state_death) && getCurrentHealth() > 0;
    for (int i = 0; i < kIconCount; ++i)
        if (engine::Node* animation = animations_[std::size_t(i)])
            animation->setVisible(alive && getEffect().running(BattleEffect::Channel(i)).accumulated > 0);
}

bool UnitWithFadeEffects::tintApplicable(Tint tint) const {
    BattleEffect::Channel channel = kTintChannels[tint];
    // A creep that mostly resists a channel is not coloured by it.
    return getEffect().running(channel).accumulated > 0 && getEffect().channel(channel).resist < 0.5f;
}

// Several tints take turns one pulse each, in the order fire, ice, electro.
void UnitWithFadeEffects::updateTint(float dt) {
    // Once no tint channel has time left the creep goes back to white, even if an accumulated
    // value remains.
    bool running = false;
    for (BattleEffect::Channel channel : kTintChannels)
        running = running || getEffect().running(channel).time > 0;
    int next = -1;
    if (running) {
        // A tint that still applies keeps its turn, so a new effect does not cut a pulse short.
        bool stillShown = shownTint_ >= 0 && tintApplicable(Tint(shownTint_));
        if (stillShown) {
            next = shownTint_;
        } else {
            for (int i = 0; i < kTintCount && next < 0; ++i)
                if (tintApplicable(Tint(i))) next = i;
        }
    }
    if (next != shownTint_) {
        if (shownTint_ >= 0) tintShown_[std::size_t(shownTint_)] = false;
        if (next >= 0) {
            tintShown_[std::size_t(next)] = true;
            // A newly chosen tint starts at phase 0, which is white, so the colour does not jump.
            tintPhases_[std::size_t(next)] = 0;
        }
        shownTint_ = next;
    }
    if (shownTint_ < 0) {
        if (getColor() != engine::Color3B::white()) setColor(engine::Color3B::white());
        return;
    }
    float& phase = tintPhases_[std::size_t(shownTint_)];
    phase += dt;
    if (phase > 1) {
        // The part beyond one second is carried into the next pulse: 1.02 becomes 0.02, whichever
        // tint goes on.
        phase -= 1;
        // The pulse is over: the next applicable tint takes its turn.
        for (int step = 1; step <= kTintCount; ++step) {
            int candidate = (shownTint_ + step) % kTintCount;
            // The last step comes back to the shown tint and is passed over, so a lone tint simply
            // repeats its pulse.
            if (candidate != shownTint_ && tintApplicable(Tint(candidate))) {
                tintShown_[std::size_t(shownTint_)] = false;
                tintShown_[std::size_t(candidate)] = true;
                tintPhases_[std::size_t(candidate)] = phase;
                shownTint_ = candidate;
                break;
            }
        }
    }
    // Folds the phase into a rise and a fall: 0.25 gives 0.5, 0.5 gives the full colour, and 0.75
    // gives 1.5, which becomes 0.5 again.
    float t = 2 * tintPhases_[std::size_t(shownTint_)];
    if (t > 1) t = 2 - t;
    const engine::Color3B& c = tintColors_[std::size_t(shownTint_)];
    setColor(engine::Color3B{blend(c.r, t), blend(c.g, t), blend(c.b, t)});
}
