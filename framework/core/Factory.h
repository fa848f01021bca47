#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "app/core/Singlton.h"
#include "framework/core/IObject.h"

// Every object a description can name, by its type name (case-sensitive). The engine's plain
// kinds are booked when the registry is first used; each subsystem books its own through its
// register…Types function, which the launch sequence calls.
class Factory : public Singlton<Factory> {
public:
    // Registering a name again replaces the earlier creator.
    template <class T, template <class> class Creator = Object>
    void book(std::string name) {
        book(std::move(name), make_intrusive<Creator<T>>());
    }
    void book(std::string name, IntrusivePtr<IObject> creator);

    // Null for an unknown name (silently) or a failed creation.
    IntrusivePtr<engine::Ref> build(std::string_view name) const;
    // Null as well when the object is not a T.
    template <class T>
    IntrusivePtr<T> build(std::string_view name) const {
        IntrusivePtr<engine::Ref> object = build(name);
        return IntrusivePtr<T>(dynamic_cast<T*>(object.get()));
    }

    bool isBooked(std::string_view name) const { return creators_.find(name) != creators_.end(); }
    // The creator booked under the name; null when there is none. A booking changes the
    // generation, so that whoever keeps a creator knows to look it up again.
    IObject* creatorOf(std::string_view name) const {
        auto found = creators_.find(name);
        return found != creators_.end() ? found->second.get() : nullptr;
    }
    std::uint64_t generation() const { return generation_; }
    // Every booked name, for content checks that suggest one.
    std::vector<std::string_view> names() const {
        std::vector<std::string_view> all;
        for (const auto& [name, creator] : creators_) all.push_back(name);
        return all;
    }

protected:
    void onCreate() override;

private:
    // Looked up once for every node a description builds.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    std::unordered_map<std::string, IntrusivePtr<IObject>, NameHash, std::equal_to<>> creators_;
    std::uint64_t generation_ = 0;
};
