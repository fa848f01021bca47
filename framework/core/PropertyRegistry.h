#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Property names to their identifiers. The loader looks up the name of every attribute it reads,
// so the names sit in an open-addressed table, at most a quarter full, probed by a cheap hash.
class PropertyRegistry {
public:
    // Filled with the loader's own table.
    static PropertyRegistry& shared();

    // A name booked again takes the new identifier. An identifier that another name holds is
    // refused with a log line (and aborts a debug build): false.
    bool book(std::string_view name, int id);
    // A name that is not booked is booked as 0.
    int idOf(const char* name);
    int idOf(std::string_view name);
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
    Slot& slotFor(std::string_view name, std::uint32_t hash);
    int idOf(std::string_view name, std::uint32_t hash);
    void grow();

    std::vector<Slot> slots_;  // a power of two long, at most a quarter full
    std::size_t used_ = 0;
    std::map<int, std::string> names_;
    std::uint64_t generation_ = 0;
};
