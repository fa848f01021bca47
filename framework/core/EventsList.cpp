#include "framework/core/EventsList.h"
#include "app/core/IntrusivePtr.h"

void EventsList::execute(NodeExt* owner) const {
    // A copy: an event may load more events into the very list that is running.
    std::vector<IntrusivePtr<EventBase>> events = events_;
    for (const IntrusivePtr<EventBase>& event : events) event->execute(owner);
}
