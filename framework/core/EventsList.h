#pragma once

#include <cstddef>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "framework/core/EventBase.h"

class NodeExt;

// The events of one named list, run in order.
class EventsList {
public:
    void push_back(IntrusivePtr<EventBase> event) { events_.push_back(std::move(event)); }
    // Each event is held while it runs, so a list that changes its owner's lists stays safe.
    void execute(NodeExt* owner) const;
    std::size_t size() const { return events_.size(); }
    bool empty() const { return events_.empty(); }
    const std::vector<IntrusivePtr<EventBase>>& events() const { return events_; }

private:
    std::vector<IntrusivePtr<EventBase>> events_;
};
