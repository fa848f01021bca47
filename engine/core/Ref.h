#pragma once

#include <cassert>
#include <cstdint>

namespace engine {

// Base of every engine object, nodes and plain objects alike. A new object starts with one
// reference, owned by its creator. Counting is single-threaded: engine objects live on the main thread.
class Ref {
public:
    Ref();
    virtual ~Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++references_; }
    // Inline: pointers are copied and dropped in every hot loop of the engine.
    void release() {
        assert(references_ > 0 && "release of a dead object");
        if (--references_ == 0) lastReleased();
    }
    // Hands one reference to the release pool, which drops it at the end of the frame.
    Ref* autorelease();

    unsigned referenceCount() const { return references_; }

    // The engine's registries that have ever held the object: each marks what it takes and never
    // clears the mark, so that an object none of them ever held skips their lookups when it is
    // paused, resumed or dies.
    enum Registry : std::uint8_t { kScheduler = 1, kActionManager = 2, kInputDispatcher = 4 };
    void markRegistered(Registry registry) const { registered_ |= registry; }
    bool wasRegistered(Registry registry) const { return registered_ & registry; }
    // Process-wide, never 0 and never reused; grows with creation order among the objects of one
    // thread.
    std::uint64_t uniqueId() const { return uniqueId_; }

protected:
    // Runs when the last reference goes: deletes the object. A subclass may put that off a moment.
    virtual void lastReleased() { delete this; }

private:
    unsigned references_ = 1;
    mutable std::uint8_t registered_ = 0;
    std::uint64_t uniqueId_;
};

// Checked down-cast; works through multiple inheritance. Null in, null out.
template <class T, class U>
T* refCast(U* object) {
    return dynamic_cast<T*>(object);
}

}  // namespace engine
