#pragma once

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/core/RefPtr.h"

namespace engine {

// What Sequence and Spawn share: made from a list of actions, of which null and endless ones are
// skipped; each child taken with its duration (a negative one counts as 0); copied child by child;
// restarted cleanly when a container starts it again while it runs. `Group` keeps its children in
// `children_`, each with an `action`, and takes a new one in add(action, duration).
template <class Group>
class ActionGroup : public ActionInterval {
public:
    static Group* create(std::initializer_list<Action*> actions) { return made(actions); }
    static Group* create(const std::vector<Action*>& actions) { return made(actions); }

    std::size_t size() const { return group().children_.size(); }

protected:
    ActionGroup() : ActionInterval(0) {}

    void append(Action* action) {
        if (!action || !action->isFinite()) return;
        if (auto* finite = dynamic_cast<FiniteTimeAction*>(action))
            static_cast<Group*>(this)->add(finite, std::max(finite->getDuration(), 0.f));
    }
    // The group's clone(): covariant returns cannot name a class still being defined.
    Group* copy() const {
        auto* copied = createAutoreleased<Group>();
        for (const auto& child : group().children_) copied->append(child.action->clone());
        copied->setDuration(getDuration());
        return copied;
    }
    // Started again while running (by a container): the children in progress must not stay half-run.
    void restart(Node* target) {
        if (getTarget()) stop();
        ActionInterval::startWithTarget(target);
    }

private:
    template <class List>
    static Group* made(const List& actions) {
        auto* made = createAutoreleased<Group>();
        for (Action* action : actions) made->append(action);
        return made;
    }
    const Group& group() const { return static_cast<const Group&>(*this); }
};

}  // namespace engine
