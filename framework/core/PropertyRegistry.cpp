/*
 * Keeps property names and identifiers findable in both directions: hashed slots lead from a name
 * to its identifier, names_ from a nonzero identifier to its name. The shared registry books the
 * loader's rows when first used, and later bookings go through the same checks. A separate fixed
 * index leads from an identifier to its loader row and knows nothing of names booked at run time.
 */
#include "framework/core/PropertyRegistry.h"

#include <array>
#include <cstdlib>
#include <utility>

#include "engine/core/Log.h"
#include "framework/core/PropertyTable.h"

PropertyRegistry& PropertyRegistry::shared() {
    static PropertyRegistry registry;
    return registry;
}

PropertyRegistry::PropertyRegistry() : slots_(256) {
    for (const PropertyRow& row : kLoaderProperties) book(row.name, row.id);
}

bool PropertyRegistry::book(std::string_view name, int id) {
    // Identifier 0 means not booked, so many names may share it and names_ never records it.
    if (id != 0) {
        auto taken = names_.find(id);
        if (taken != names_.end() && taken->second != name) {
            engine::Log::format("PropertyRegistry",
                                "the property identifier %d is taken by \"%s\"; \"%.*s\" is not booked", id,
                                taken->second.c_str(), int(name.size()), name.data());
#ifndef NDEBUG
            std::abort();  // two subsystems share an identifier: a programming error
#endif
            return false;
        }
    }
    Slot& slot = slotFor(name, hashOf(name));
    slot.id = id;
    if (id != 0) names_.insert_or_assign(id, std::string(name));
    // A refused booking has returned before this, so it leaves the generation unchanged.
    ++generation_;
    return true;
}

std::vector<std::string_view> PropertyRegistry::names() const {
    std::vector<std::string_view> all;
    for (const auto& [id, name] : names_) all.push_back(name);
    return all;
}

std::string PropertyRegistry::nameOf(int id) const {
    auto found = names_.find(id);
    return found != names_.end() ? found->second : std::string();
}

// The slot holding the name; a new one (identifier 0) when it is not there yet.
PropertyRegistry::Slot& PropertyRegistry::slotFor(std::string_view name, std::uint32_t hash) {
    // Masking replaces a modulo only while the length is a power of two, which doubling from 256
    // preserves.
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.used && slot.hash == hash && same(slot.name, name)) return slot;
        if (slot.used) continue;
        // With 256 slots, the 64th name still fits and the 65th doubles the table to 512. The
        // search then restarts, since the mask and the slots have changed. References returned
        // earlier do not survive this.
        if ((used_ + 1) * 4 > slots_.size()) {
            grow();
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
    old.swap(slots_);
    std::size_t mask = slots_.size() - 1;
    for (Slot& slot : old) {
        if (!slot.used) continue;
        // Old names are all distinct, so the stored hash and the first free slot are enough.
        std::size_t i = slot.hash & mask;
        while (slots_[i].used) i = (i + 1) & mask;
        slots_[i] = std::move(slot);
    }
}

const PropertyRow* findPropertyRow(int id) {
    static constexpr int kLimit = 128;
    // Identifiers without a row, such as 48, stay null. The table header's static assertion keeps
    // every row below 128, so the unchecked index is in bounds.
    static const std::array<const PropertyRow*, kLimit> rows = [] {
        std::array<const PropertyRow*, kLimit> index{};
        for (const PropertyRow& row : kLoaderProperties) index[std::size_t(row.id)] = &row;
        return index;
    }();
    return id > 0 && id < kLimit ? rows[std::size_t(id)] : nullptr;
}
