/*
 * Turns property names into integer identifiers and back. Names live in an open-addressing hash
 * table with linear probing, while names_ holds the way back from identifier to name. Booking and
 * lookup both go through slotFor(), which inserts a name it does not find, so even a lookup can
 * change and grow the table. Slots are never removed, and the probing relies on that.
 */
#include "framework/PropertyRegistry.h"

#include <utility>

#include "framework/xmlLoader.h"

namespace {

constexpr std::uint32_t kOffset = 2166136261u;
constexpr std::uint32_t kPrime = 16777619u;

// 32-bit FNV-1a. The cast matters where char is signed: a byte above 127 would otherwise be
// sign-extended and alter the upper bits.
std::uint32_t hashOf(std::string_view name) {
    std::uint32_t hash = kOffset;
    for (char c : name) hash = (hash ^ std::uint8_t(c)) * kPrime;
    return hash;
}

// Names are a few bytes long; a plain loop beats a library call.
bool same(const std::string& a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace

PropertyRegistry& PropertyRegistry::shared() {
    static PropertyRegistry registry;
    return registry;
}

// The slot count must be a power of two, because slotFor() and grow() use size - 1 as a bit mask.
// The names below fill less than half of 128 slots, so booking them causes no growth.
PropertyRegistry::PropertyRegistry() : slots_(128) {
    using L = xmlLoader;
    const std::pair<const char*, int> table[] = {
        {"type", L::kType},
        {"pos", L::kPos},
        {"x", L::kX},
        {"y", L::kY},
        {"scale", L::kScale},
        {"rotation", L::kRotation},
        {"strech", L::kStrech},
        {"size", L::kSize},
        {"visible", L::kVisible},
        {"z", L::kZ},
        {"globalzorder", L::kGlobalZOrder},
        {"center", L::kCenter},
        {"tag", L::kTag},
        {"cascadecolor", L::kCascadeColor},
        {"cascadeopacity", L::kCascadeOpacity},
        {"name", L::kName},
        {"image", L::kImage},
        {"blending", L::kBlending},
        {"textureparameter", L::kTextureParameter},
        {"texturerect", L::kTextureRect},
        {"opacity", L::kOpacity},
        {"color", L::kColor},
        {"animation", L::kAnimation},
        {"imageN", L::kImageN},
        {"imageS", L::kImageS},
        {"imageD", L::kImageD},
        {"text", L::kText},
        {"font", L::kFont},
        {"fontttf", L::kFontTTF},
        {"fontsize", L::kFontSize},
        {"textwidth", L::kTextWidth},
        {"textalign", L::kTextAlign},
        {"enableshadow", L::kEnableShadow},
        {"disableshadow", L::kDisableShadow},
        {"enableoutline", L::kEnableOutline},
        {"disableoutline", L::kDisableOutline},
        {"enableglow", L::kEnableGlow},
        {"disableglow", L::kDisableGlow},
        {"callback", L::kCallback},
        {"enabled", L::kEnabled},
        {"scale_effect", L::kScaleEffect},
        {"sound", L::kSound},
        {"cols", L::kCols},
        {"alignstartpos", L::kAlignStartPos},
        {"gridsize", L::kGridSize},
        {"scissorrect", L::kScissorRect},
        {"scissorenabled", L::kScissorEnabled},
        {"scrollenabled", L::kScrollEnabled},
        {"allowscrollbyx", L::kAllowScrollByX},
        {"allowscrollbyy", L::kAllowScrollByY},
        {"mousescrollenabled", L::kMouseScrollEnabled},
        {"mousescrollspeed", L::kMouseScrollSpeed},
        {"progresstype", L::kProgressType},
        {"percent", L::kPercent},
        {"midpoint", L::kMidpoint},
        {"barchangerate", L::kBarChangeRate},
        {"useblur", L::kUseBlur},
        {"progressimage", L::kProgressImage},
        {"shaderprogram", L::kShaderProgram},
    };
    for (const auto& [name, id] : table) book(name, id);
}

void PropertyRegistry::book(std::string_view name, int id) {
    // The reference is into slots_, which a later insertion may reallocate, so it is used at once
    // and not kept.
    Slot& slot = slotFor(name, hashOf(name));
    slot.id = id;
    // Identifier 0 means unknown and gets no way back. When two names share an identifier,
    // nameOf() gives the one booked last.
    if (id != 0) names_.insert_or_assign(id, std::string(name));
}

// Hashes and measures the string in a single pass. The formula must match hashOf(), or one name
// would end up in two slots with different identifiers. The pointer must not be null.
int PropertyRegistry::idOf(const char* name) {
    std::uint32_t hash = kOffset;
    const char* end = name;
    for (; *end; ++end) hash = (hash ^ std::uint8_t(*end)) * kPrime;
    return idOf(std::string_view(name, std::size_t(end - name)), hash);
}

int PropertyRegistry::idOf(std::string_view name) {
    return idOf(name, hashOf(name));
}

// A name not booked yet gets a slot with identifier 0, so asking again finds it directly and a
// later book() fills in that same slot.
int PropertyRegistry::idOf(std::string_view name, std::uint32_t hash) {
    return slotFor(name, hash).id;
}

// Gives an empty string for an unknown identifier, 0 included.
std::string PropertyRegistry::nameOf(int id) const {
    auto found = names_.find(id);
    return found != names_.end() ? found->second : std::string();
}

// The slot holding the name; a new one (identifier 0) when it is not there yet.
PropertyRegistry::Slot& PropertyRegistry::slotFor(std::string_view name, std::uint32_t hash) {
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        // The stored hash is compared first, so the text is compared only when the hashes agree.
        if (slot.used && slot.hash == hash && same(slot.name, name)) return slot;
        if (slot.used) continue;
        // At most half the slots are filled: with 128 slots the 64th name still fits and the 65th
        // doubles the table. Probing therefore always reaches a free slot and ends.
        if ((used_ + 1) * 2 > slots_.size()) {
            grow();
            // Growth moved the slots and widened the mask, so the search starts over.
            return slotFor(name, hash);
        }
        slot.name.assign(name);
        slot.hash = hash;
        slot.used = true;
        ++used_;
        return slot;
    }
}

void PropertyRegistry::grow() {
    std::vector<Slot> old(slots_.size() * 2);
    // After the swap slots_ is the larger, empty table and old holds the entries to move.
    old.swap(slots_);
    std::size_t mask = slots_.size() - 1;
    for (Slot& slot : old) {
        if (!slot.used) continue;
        // Names are already distinct, so the stored hash and the first free slot are enough; no
        // text is compared, and used_ stays as it was.
        std::size_t i = slot.hash & mask;
        while (slots_[i].used) i = (i + 1) & mask;
        slots_[i] = std::move(slot);
    }
}
