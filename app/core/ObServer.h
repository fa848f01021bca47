#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// A listener list keyed by an integer (as a rule the listener object's unique id), dispatched in
// ascending key order. Listeners may add and remove entries while being called: those changes wait
// until the outermost dispatch ends, so a dispatch always walks a stable map.
// `Owner` tags the list with the class that raises it, so two lists of one callable type stay distinct.
// Muting counts: nested mute/unmute pairs (a dead hero mutes its health for its whole death and
// lets one refill through) leave the list silent until the outermost unmute.
template <class Owner, class Callable>
class ObServer {
public:
    using Key = std::int64_t;

    void add(Key key, Callable callable) {
        if (depth_ > 0)
            pendingAdditions_.insert_or_assign(key, std::move(callable));
        else
            listeners_.insert_or_assign(key, std::move(callable));
    }

    void remove(Key key) {
        if (depth_ > 0)
            pendingRemovals_.push_back(key);
        else
            listeners_.erase(key);
    }

    template <class... Args>
    void pushevent(Args&&... args) {
        if (muteCount_ > 0) return;
        DepthGuard guard(*this);
        for (auto& entry : listeners_) entry.second(args...);
    }

    void mute() { ++muteCount_; }
    // An unmute without its mute is ignored: no credit is left for a later mute.
    void unmute() {
        if (muteCount_ > 0) --muteCount_;
    }
    // Mutes once more, or lets go of one mute.
    void setMuted(bool muted) { muted ? mute() : unmute(); }
    bool muted() const { return muteCount_ > 0; }
    int muteCount() const { return muteCount_; }
    bool empty() const { return listeners_.empty(); }
    std::size_t size() const { return listeners_.size(); }
    bool contains(Key key) const { return listeners_.count(key) != 0; }

private:
    // Lowers the depth also when a listener throws, so the list never stays in deferral.
    struct DepthGuard {
        explicit DepthGuard(ObServer& list) : list_(list) { ++list_.depth_; }
        ~DepthGuard() {
            if (--list_.depth_ == 0) list_.applyPending();
        }
        ObServer& list_;
    };

    void applyPending() {
        // An addition for a key that is already present is dropped; removals come after additions.
        for (auto& entry : pendingAdditions_) listeners_.insert(std::move(entry));
        for (Key key : pendingRemovals_) listeners_.erase(key);
        pendingAdditions_.clear();
        pendingRemovals_.clear();
    }

    int muteCount_ = 0;
    int depth_ = 0;
    std::map<Key, Callable> listeners_;
    std::map<Key, Callable> pendingAdditions_;
    std::vector<Key> pendingRemovals_;
};
