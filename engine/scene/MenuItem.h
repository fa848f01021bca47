#pragma once

#include <functional>

#include "engine/scene/Node.h"

namespace engine {

// Something a Menu can press. The menu calls selected() when a finger goes down on (or moves
// back onto) the item, unselected() when it leaves or lifts, and activate() when it lifts over
// the item. Subclasses override these hooks and call the base.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(Callback callback = {});
    bool init() override;

    // Calls the callback with this item as the sender, when enabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    const Callback& getCallback() const { return callback_; }

    // Whether a point in world space falls on the item (its content rectangle, edges included).
    bool hitTest(Vec2 worldPoint) const;

private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace engine
