#pragma once

#include <cstddef>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "engine/core/Ref.h"
#include "framework/core/EventBase.h"

class NodeExt;

// The events of one named list, run in order. A run shares the list's events instead of copying
// them; adding to a list while it runs gives the list new storage, and the run goes on over the
// events it started with. Main thread only, as all engine objects.
class EventsList {
public:
    void push_back(IntrusivePtr<EventBase> event);
    // Each event is held while it runs, so a list that changes its owner's lists stays safe.
    void execute(NodeExt* owner) const;
    std::size_t size() const { return storage_ ? storage_->events.size() : 0; }
    bool empty() const { return size() == 0; }
    const std::vector<IntrusivePtr<EventBase>>& events() const;

private:
    // Counted like every engine object, without the atomic operations of a shared pointer.
    struct Storage : engine::Ref {
        std::vector<IntrusivePtr<EventBase>> events;
    };
    IntrusivePtr<Storage> storage_;
};
