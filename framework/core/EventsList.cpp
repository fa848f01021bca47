#include "framework/core/EventsList.h"

void EventsList::push_back(IntrusivePtr<EventBase> event) {
    // Shared with a run in progress or with a copy of the list: those keep the old storage.
    if (!storage_ || storage_->referenceCount() > 1) {
        IntrusivePtr<Storage> fresh = make_intrusive<Storage>();
        if (storage_) fresh->events = storage_->events;
        storage_ = std::move(fresh);
    }
    storage_->events.push_back(std::move(event));
}

void EventsList::execute(NodeExt* owner) const {
    // Holds the storage and thereby every event of it, whatever the run does to this list.
    IntrusivePtr<Storage> running = storage_;
    if (!running) return;
    for (const IntrusivePtr<EventBase>& event : running->events) event->execute(owner);
}

const std::vector<IntrusivePtr<EventBase>>& EventsList::events() const {
    static const std::vector<IntrusivePtr<EventBase>> none;
    return storage_ ? storage_->events : none;
}
