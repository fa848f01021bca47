#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "engine/runtime/KeyboardListener.h"
#include "engine/runtime/MouseListener.h"
#include "engine/runtime/TouchListener.h"
#include "engine/scene/ClippingRectNode.h"
#include "engine/scene/Layer.h"
#include "framework/core/IObject.h"
#include "framework/core/IScrollMenu.h"
#include "framework/core/NodeExt.h"
#include "framework/menus/mlMenuItem.h"

// A clipped menu: lays its items out on a grid of cells, presses them with one finger, and
// scrolls them by touch, mouse wheel and arrow keys, snapping to whole cells after a touch
// scroll. A negative cell side lays the grid out leftwards or downwards; a zero side stacks the
// items on that axis and never snaps there.
class ScrollMenu : public engine::Layer, public NodeExt, public IScrollMenu {
public:
    // A touch that moves further than this from its start scrolls instead of pressing.
    static constexpr float kTapDistance = 5;
    static constexpr float kMoveDuration = 0.2f;
    static constexpr int kMoveActionTag = 292;

    static ScrollMenu* create();
    bool init() override;
    engine::Node* as_node_pointer() override { return this; }

    void addItem(engine::Node* item);
    // A button with these images, font and text; null when it could not be made.
    mlMenuItem* push(const std::string& imageN, const std::string& imageS, const std::string& imageD,
                     const std::string& font, const std::string& text) override;
    // A button built from the description file; null when it does not describe one.
    mlMenuItem* push(const std::string& description);
    void removeItem(engine::Node* item);
    void removeAllItems();
    engine::Node* getItem(int index) const;
    mlMenuItem* getMenuItem(int index) const;
    engine::Node* getItemByName(const std::string& name) override;
    mlMenuItem* getMenuItemByName(const std::string& name);
    int getItemsCount() const { return int(items_.size()); }
    // Items per row, as the last align() laid them out.
    const std::vector<int>& getRows() const { return rows_; }
    // -1 for a node that is not an aligned item.
    int getItemRowIndex(const engine::Node* item) const;
    // 0 when the cell height is 0.
    int getVisibleRowsCount() const;

    // The next item starts a new row.
    void divide();
    void clearDivide() { breaks_.clear(); }
    // Fewer than one column lays everything out in one row, broken only by divide().
    void align(int columns) override;
    int getAlignedColumns() const override { return columns_; }
    engine::Node* getUnclippedLayer() override { return unclipped_.get(); }

    void setAlignedColumns(int columns) override { columns_ = columns; }
    void setAlignedStartPosition(engine::Vec2 position) override { start_ = position; }
    void setGridSize(engine::Size size) override { grid_ = size; }
    engine::Size getGridSize() const { return grid_; }
    void setScissorRect(const engine::Rect& rect) override;
    const engine::Rect& getScissorRect() const { return scissor_; }
    void setScissorEnabled(bool enabled) override;
    void setScrollEnabled(bool enabled) override { scrollEnabled_ = enabled; }
    void setAllowScrollByX(bool allow) override { byX_ = allow; }
    void setAllowScrollByY(bool allow) override { byY_ = allow; }
    void setMouseScrollEnabled(bool enabled) override { mouseScroll_ = enabled; }
    void setMouseScrollSpeed(float speed) override { mouseSpeed_ = speed; }
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }

    engine::Vec2 getScrollOffset() const { return offset_; }
    // The grid's extent after align().
    engine::Size getItemsContentSize() const { return content_; }
    bool isScrolling() const { return scrolling_; }
    engine::Node* getPressedItem() const { return pressed_.get(); }
    // Scrolls by delta within the content, at once or with a short move.
    void scrollBy(engine::Vec2 delta, bool animated);

    void onEnter() override;
    void onExit() override;

private:
    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
    void onMouseScroll(engine::Vec2 amount);
    void onKeyReleased(engine::KeyCode key);
    bool isShown() const;
    engine::Node* itemAt(engine::Vec2 world) const;
    void press(bool down);
    void releasePress();
    engine::Vec2 fit(engine::Vec2 offset) const;
    engine::Vec2 snapped(engine::Vec2 offset) const;
    enum class Move { Now, Ease, Overshoot };
    void moveTo(engine::Vec2 offset, Move move);
    void updateIndicator();

    IntrusivePtr<engine::ClippingRectNode> clip_;
    IntrusivePtr<engine::Node> unclipped_;
    std::vector<IntrusivePtr<engine::Node>> items_;
    // Where each item sits at offset zero.
    std::vector<engine::Vec2> base_;
    std::vector<int> breaks_;
    std::vector<int> rows_;
    engine::Size grid_;
    int columns_ = 0;
    engine::Vec2 start_;
    engine::Size content_;
    engine::Rect scissor_;
    engine::Vec2 offset_;
    bool scrollEnabled_ = true;
    bool byX_ = false;
    bool byY_ = true;
    bool mouseScroll_ = true;
    float mouseSpeed_ = 20;
    bool touchEnabled_ = true;
    bool tracking_ = false;
    bool scrolling_ = false;
    IntrusivePtr<engine::Node> pressed_;
    IntrusivePtr<engine::TouchListener> touch_;
    IntrusivePtr<engine::MouseListener> mouse_;
    IntrusivePtr<engine::KeyboardListener> keyboard_;
};
