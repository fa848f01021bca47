#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/ShortText.h"

// Property names to their identifiers. The loader looks up the name of every attribute it reads,
// so the names sit in an open-addressed table, at most a quarter full, probed by a cheap hash.
class PropertyRegistry {
public:
    // Filled with the loader's own table.
    static PropertyRegistry& shared();

    // A name booked again takes the new identifier. An identifier that another name holds is
    // refused with a log line (and aborts a debug build): false.
    bool book(std::string_view name, int id);
    // A name that is not booked is booked as 0. Inline: the loader asks for every attribute.
    int idOf(const char* name) { return idOf(std::string_view(name)); }
    int idOf(std::string_view name) {
        std::uint32_t hash = hashOf(name);
        // The common case, a name already there, without the booking path.
        std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask; slots_[i].used; i = (i + 1) & mask)
            if (slots_[i].hash == hash && same(slots_[i].name, name)) return slots_[i].id;
        return slotFor(name, hash).id;
    }
    // "" for an identifier nobody booked, 0 included.
    std::string nameOf(int id) const;
    // Changes with every booking, so that what holds looked-up identifiers knows to look again.
    std::uint64_t generation() const { return generation_; }
    // Every name booked with an identifier, for content checks that suggest one.
    std::vector<std::string_view> names() const;

private:
    struct Slot {
        std::string name;
        std::uint32_t hash = 0;
        int id = 0;
        bool used = false;
    };

    PropertyRegistry();
    // Property names are short and mostly differ in length or in their first, middle or last
    // letter, so those make a hash that costs a few instructions instead of a loop over the name.
    static std::uint32_t hashOf(std::string_view name) {
        std::size_t n = name.size();
        if (n == 0) return 0;
        std::uint32_t h = std::uint32_t(n) * 0x9E3779B1u;
        h ^= std::uint8_t(name[0]) * 0x85EBCA77u;
        h ^= std::uint8_t(name[n / 2]) * 0xC2B2AE3Du;
        h ^= std::uint8_t(name[n - 1]) * 0x27D4EB2Fu;
        return h ^ (h >> 15);
    }
    static bool same(const std::string& a, std::string_view b) { return sameShortText(a, b); }
    Slot& slotFor(std::string_view name, std::uint32_t hash);
    void grow();

    std::vector<Slot> slots_;  // a power of two long, at most a quarter full
    std::size_t used_ = 0;
    std::map<int, std::string> names_;
    std::uint64_t generation_ = 0;
};
