#pragma once

#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/runtime/TouchListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

namespace engine {

// A full-screen container that presses its MenuItem children with one finger: the front-most
// enabled, visible item under a new touch is selected and the touch is claimed (and swallowed);
// a touch that hits no item is left to others. Moving off the item unselects it, moving onto an
// item selects that one, lifting over an item activates it. An invisible menu (or one under an
// invisible ancestor) or a disabled one claims nothing. Children that are not items are ignored.
class Menu : public Layer {
public:
    static Menu* create();
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    bool init() override;

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The item currently pressed, if any.
    MenuItem* getSelectedItem() const { return selected_.get(); }
    TouchListener* getTouchListener() const { return listener_.get(); }

    void onEnter() override;
    // Leaving the screen drops a press in progress.
    void onExit() override;

protected:
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);
    // The front-most enabled, visible item child under the touch.
    MenuItem* getItemForTouch(const Touch* touch);

private:
    void select(MenuItem* item);

    RefPtr<TouchListener> listener_;
    RefPtr<MenuItem> selected_;
    bool enabled_ = true;
    bool tracking_ = false;
};

}  // namespace engine
