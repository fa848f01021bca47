#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Runs an action on another node, in step with whatever runs this one (a sequence on node A can
// move node B). The other node is held until the action is released; the inner action is driven
// directly, not through the other node's running or paused state.
class TargetedAction : public ActionInterval {
public:
    // Null when the node or the action is null.
    static TargetedAction* create(Node* target, FiniteTimeAction* action);
    TargetedAction(Node* target, FiniteTimeAction* action);
    ~TargetedAction() override;

    Node* getForcedTarget() const { return forcedTarget_.get(); }
    FiniteTimeAction* getInner() const { return inner_.get(); }

    TargetedAction* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    RefPtr<Node> forcedTarget_;
    RefPtr<FiniteTimeAction> inner_;
};

}  // namespace engine
