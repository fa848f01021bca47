#pragma once

#include <functional>
#include <vector>

#include "engine/runtime/EventListener.h"
#include "engine/runtime/Touch.h"

namespace engine {

// Touches one at a time. onTouchBegan returns whether the listener claims the touch; only the
// claiming listener gets that touch's moved/ended/cancelled. With swallowing, a claimed touch
// reaches no later listener (of either touch kind) for its whole life.
class TouchListener : public EventListener {
public:
    static TouchListener* create();
    // A swallowing listener that calls the handlers of a widget taking touches on its own node
    // (menus, sliders, buttons). The widget names its handlers itself, so they may be private.
    template <class Widget>
    static TouchListener* forWidget(Widget* widget, bool (Widget::*began)(Touch*),
                                    void (Widget::*moved)(Touch*), void (Widget::*ended)(Touch*),
                                    void (Widget::*cancelled)(Touch*)) {
        TouchListener* listener = create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [widget, began](Touch* t) { return (widget->*began)(t); };
        listener->onTouchMoved = [widget, moved](Touch* t) { (widget->*moved)(t); };
        listener->onTouchEnded = [widget, ended](Touch* t) { (widget->*ended)(t); };
        listener->onTouchCancelled = [widget, cancelled](Touch* t) { (widget->*cancelled)(t); };
        return listener;
    }
    // Registers it with the scene-graph priority of `node` unless it is registered already.
    // Widgets call it on entry rather than at creation, so that one cleaned up (which unregisters
    // its listeners) and added again works again.
    void registerOn(Node* node);

    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    bool hasClaimed(int touchId) const;

    TouchListener() : EventListener(Type::Touch) {}

private:
    friend class InputDispatcher;

    bool swallow_ = false;
    std::vector<int> claimed_;
};

}  // namespace engine
