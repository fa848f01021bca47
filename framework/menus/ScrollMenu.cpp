/*
 * Shows a grid of items through a clipping window and shifts them together by one offset. align()
 * works out each item's resting place in base_ and the extent in content_; moveTo() then clamps
 * the offset and places each item at base_ plus offset_. Touch handlers share pressed_, tracking_
 * and scrolling_, while the wheel and keys go straight to scrollBy(). items_ and base_ run in
 * parallel and must change together, and align() has to run again before added items count in the
 * rows and the scroll range.
 */
#include "framework/menus/ScrollMenu.h"

#include <algorithm>
#include <cmath>

#include "app/core/IntrusivePtr.h"
#include "engine/actions/CurveEase.h"
#include "engine/actions/MoveTo.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/InputDispatcher.h"
#include "engine/scene/MenuItem.h"
#include "framework/core/xmlLoader.h"
#include "framework/menus/mlMenuItem.h"

namespace {

engine::InputDispatcher& input() {
    return engine::Director::instance().getInputDispatcher();
}

// The offset range on one axis: content laid out towards positive cells scrolls to negative
// offsets, content laid out towards negative cells to positive ones.
float clampAxis(float offset, float content, float visible, float cell) {
    // A NaN or infinite offset would otherwise spread into the item positions.
    if (!std::isfinite(offset)) return 0;
    float overflow = std::max(0.f, content - visible);
    // Content 500 in a window of 300 overflows by 200: a positive cell allows -200 to 0, a
    // negative one 0 to 200. Content that fits allows 0 alone.
    return cell < 0 ? std::clamp(offset, 0.f, overflow) : std::clamp(offset, -overflow, 0.f);
}

float snapAxis(float offset, float content, float visible, float cell) {
    if (cell == 0) return offset;
    float overflow = std::max(0.f, content - visible);
    float farEnd = cell < 0 ? overflow : -overflow;
    // The far end need not fall on a cell border. With an overflow of 120 and cells of 50,
    // rounding would pull -120 back to -100 and hide the last 20 again.
    if (std::fabs(offset - farEnd) < 1e-3f) return offset;
    // Clamped offsets make the quotient zero or more, so adding a half and truncating rounds to
    // the nearest cell: -130 with cells of 50 gives 3.1, then 3, then -150. The result may pass
    // the far end; moveTo() clamps it.
    float n = std::trunc(-offset / cell + 0.5f);
    return -n * cell;
}

}  // namespace

ScrollMenu* ScrollMenu::create() {
    auto menu = make_intrusive<ScrollMenu>();
    return menu->init() ? engine::autoreleased(std::move(menu)) : nullptr;
}

bool ScrollMenu::init() {
    if (!engine::Layer::init() || !NodeExt::init()) return false;
    clip_ = engine::ClippingRectNode::create();
    unclipped_ = engine::Node::create();
    addChild(clip_.get());
    // A sibling above the clipping node, so its children are neither cut by the window nor
    // scrolled.
    addChild(unclipped_.get(), 1);
    setScissorRect({{0, 0}, getContentSize()});

    touch_ = engine::TouchListener::create();
    touch_->setSwallowTouches(true);
    touch_->onTouchBegan = [this](engine::Touch* t) { return onTouchBegan(t); };
    touch_->onTouchMoved = [this](engine::Touch* t) { onTouchMoved(t); };
    touch_->onTouchEnded = [this](engine::Touch* t) { onTouchEnded(t); };
    // A cancelled touch neither activates the item nor snaps the scroll.
    touch_->onTouchCancelled = [this](engine::Touch*) { releasePress(); };
    mouse_ = engine::MouseListener::create();
    mouse_->onMouseScroll = [this](engine::Vec2 amount) { onMouseScroll(amount); };
    keyboard_ = engine::KeyboardListener::create();
    keyboard_->onKeyReleased = [this](engine::KeyCode key) { onKeyReleased(key); };
    return true;
}

// onExit() removes no listener itself, so a menu entering again may find them registered and must
// not add them twice.
void ScrollMenu::onEnter() {
    for (engine::EventListener* listener : {static_cast<engine::EventListener*>(touch_.get()),
                                            static_cast<engine::EventListener*>(mouse_.get()),
                                            static_cast<engine::EventListener*>(keyboard_.get())})
        if (!listener->isRegistered()) input().addListenerWithSceneGraphPriority(listener, this);
    engine::Layer::onEnter();
}

void ScrollMenu::onExit() {
    // A touch still tracked here would leave tracking_ set, and onTouchBegan() would then refuse
    // each later touch.
    releasePress();
    engine::Layer::onExit();
}

void ScrollMenu::addItem(engine::Node* item) {
    if (!item) return;
    // The item's position is taken as where it shows now, so the scroll is subtracted to get its
    // base: at offset -100, an item at 60 gets base 160.
    engine::Vec2 applied(byX_ ? offset_.x : 0, byY_ ? offset_.y : 0);
    // Stored first, so that the list holds a reference when the item leaves its old parent.
    items_.emplace_back(item);
    base_.push_back(item->getPosition() - applied);
    if (item->getParent() != clip_.get()) {
        item->removeFromParent();
        clip_->addChild(item);
    }
}

mlMenuItem* ScrollMenu::push(const std::string& imageN, const std::string& imageS, const std::string& imageD,
                             const std::string& font, const std::string& text) {
    mlMenuItem* item = mlMenuItem::create(imageN, imageS, imageD);
    if (!item) return nullptr;
    if (!font.empty()) item->setFont(font);
    item->setText(text);
    addItem(item);
    return item;
}

mlMenuItem* ScrollMenu::push(const std::string& description) {
    IntrusivePtr<engine::Node> node = xmlLoader::load_node(description);
    auto* item = dynamic_cast<mlMenuItem*>(node.get());
    // For a description of another kind the cast gives null, which addItem() ignores, and the
    // loaded node goes when its pointer does.
    addItem(item);
    return item;
}

void ScrollMenu::removeItem(engine::Node* item) {
    auto found =
        std::find_if(items_.begin(), items_.end(), [item](const auto& i) { return i.get() == item; });
    if (found == items_.end()) return;
    IntrusivePtr<engine::Node> hold(item);
    if (pressed_.get() == item) releasePress();
    // The index comes from an iterator into items_, so this must precede the erase there. Rows and
    // extent stay as they were until the next align().
    base_.erase(base_.begin() + (found - items_.begin()));
    items_.erase(found);
    item->removeFromParent();
}

void ScrollMenu::removeAllItems() {
    releasePress();
    for (auto& item : items_) item->removeFromParent();
    // The breaks set by divide() are not cleared here and apply to the next items by index.
    items_.clear();
    base_.clear();
    rows_.clear();
    content_ = {};
    offset_ = {};
}

engine::Node* ScrollMenu::getItem(int index) const {
    return index >= 0 && index < int(items_.size()) ? items_[index].get() : nullptr;
}

mlMenuItem* ScrollMenu::getMenuItem(int index) const {
    return dynamic_cast<mlMenuItem*>(getItem(index));
}

engine::Node* ScrollMenu::getItemByName(const std::string& name) {
    for (auto& item : items_)
        if (item->getName() == name) return item.get();
    return nullptr;
}

mlMenuItem* ScrollMenu::getMenuItemByName(const std::string& name) {
    return dynamic_cast<mlMenuItem*>(getItemByName(name));
}

int ScrollMenu::getItemRowIndex(const engine::Node* item) const {
    int first = 0;
    for (int row = 0; row < int(rows_.size()); ++row) {
        // rows_ holds counts: with {3, 2}, the second row covers items 3 and 4. The bound on
        // items_ matters when items were removed after the last align().
        for (int i = first; i < first + rows_[row] && i < int(items_.size()); ++i)
            if (items_[i].get() == item) return row;
        first += rows_[row];
    }
    return -1;
}

int ScrollMenu::getVisibleRowsCount() const {
    if (grid_.height == 0) return 0;
    // Counts whole rows only: a window of 250 with cells of 100 high gives 2.
    return int(std::floor(scissor_.size.height / std::fabs(grid_.height)));
}

void ScrollMenu::divide() {
    breaks_.push_back(int(items_.size()));
}

void ScrollMenu::align(int columns) {
    columns_ = columns;
    rows_.clear();
    // With both cell sides zero the items keep their own positions, and just the rows are counted.
    bool layout = grid_.width != 0 || grid_.height != 0;
    int column = 0;
    int row = 0;
    int widest = 0;
    for (int i = 0; i < int(items_.size()); ++i) {
        // A break in column 0 is ignored, so calling divide() twice, or before the first item,
        // makes no empty row.
        bool broken = column > 0 && std::find(breaks_.begin(), breaks_.end(), i) != breaks_.end();
        bool wrapped = columns >= 1 && column >= columns;
        if (broken || wrapped) {
            rows_.push_back(column);
            column = 0;
            ++row;
        }
        // Bases are cell centres: with cells of 100 by 50 and a start of zero, column 1 of row 2
        // lies at (150, 125); with a height of -50, at (150, -125).
        if (layout)
            base_[i] = {grid_.width / 2 + column * grid_.width + start_.x,
                        grid_.height / 2 + row * grid_.height + start_.y};
        widest = std::max(widest, ++column);
    }
    if (column > 0) rows_.push_back(column);
    content_ = {widest * std::fabs(grid_.width), float(rows_.size()) * std::fabs(grid_.height)};
    // Keeps the current scroll as far as the new extent allows.
    moveTo(offset_, Move::Now);
}

void ScrollMenu::setScissorRect(const engine::Rect& rect) {
    scissor_ = rect;
    clip_->setClippingRegion(rect);
    clip_->setContentSize(rect.size);
}

void ScrollMenu::setScissorEnabled(bool enabled) {
    clip_->setClippingEnabled(enabled);
}

bool ScrollMenu::isShown() const {
    for (const engine::Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

engine::Node* ScrollMenu::itemAt(engine::Vec2 world) const {
    // Items scrolled out of the window still exist there, so the clip has to be checked before
    // they are.
    if (clip_->isClippingEnabled() && !scissor_.containsPoint(convertToNodeSpace(world))) return nullptr;
    // Goes backwards, so where items overlap the one added later wins. A disabled menu item is
    // passed over and does not cover those beneath it.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        engine::Node* item = it->get();
        if (!item->isVisible()) continue;
        if (auto* menuItem = dynamic_cast<engine::MenuItem*>(item)) {
            if (menuItem->isEnabled() && menuItem->hitTest(world)) return item;
        } else if (item->getBoundingBox().containsPoint(clip_->convertToNodeSpace(world))) {
            return item;
        }
    }
    return nullptr;
}

// Presses or releases the pressed item when it is a menu item and not already in that state.
void ScrollMenu::press(bool down) {
    auto* item = dynamic_cast<engine::MenuItem*>(pressed_.get());
    if (!item || item->isSelected() == down) return;
    if (down)
        item->selected();
    else
        item->unselected();
}

void ScrollMenu::releasePress() {
    // Keeps the item alive even if unselected() leads to pressed_ being cleared.
    IntrusivePtr<engine::Node> hold(pressed_);
    press(false);
    pressed_.reset();
    tracking_ = false;
    scrolling_ = false;
}

bool ScrollMenu::onTouchBegan(engine::Touch* touch) {
    if (tracking_ || !touchEnabled_ || !isShown()) return false;
    engine::Node* item = itemAt(touch->getLocation());
    // With scrolling on, empty space inside the window is claimed too, so a scroll can start
    // between items; otherwise only an item claims the touch.
    bool claimed =
        scrollEnabled_ ? scissor_.containsPoint(convertToNodeSpace(touch->getLocation())) : item != nullptr;
    if (!claimed) return false;
    tracking_ = true;
    scrolling_ = false;
    pressed_ = item;
    press(true);
    return true;
}

void ScrollMenu::onTouchMoved(engine::Touch* touch) {
    if (!tracking_) return;
    // Once past the distance, the gesture stays a scroll until the finger lifts; dropping pressed_
    // means coming back to the item cannot activate it.
    if (scrollEnabled_ && !scrolling_ &&
        touch->getLocation().distance(touch->getStartLocation()) > kTapDistance) {
        scrolling_ = true;
        press(false);
        pressed_.reset();
    }
    if (scrolling_) {
        scrollBy(touch->getDelta(), false);
    } else if (pressed_) {
        // Sliding off the item releases it, and sliding back presses it again.
        press(itemAt(touch->getLocation()) == pressed_.get());
    }
}

void ScrollMenu::onTouchEnded(engine::Touch* touch) {
    if (!tracking_) return;
    // activate() may get the menu or the item removed, so both are held. The item and the
    // scrolling flag are copied because releasePress() clears them.
    IntrusivePtr<ScrollMenu> hold(this);
    IntrusivePtr<engine::Node> item = pressed_;
    bool wasScrolling = scrolling_;
    releasePress();
    if (wasScrolling) {
        moveTo(snapped(offset_), Move::Overshoot);
    } else if (item && itemAt(touch->getLocation()) == item.get()) {
        if (auto* menuItem = dynamic_cast<engine::MenuItem*>(item.get())) menuItem->activate();
    }
}

void ScrollMenu::onMouseScroll(engine::Vec2 amount) {
    if (!mouseScroll_ || !isRunning() || !isShown()) return;
    float step = amount.y * mouseSpeed_;
    // The wheel drives one axis, vertical first when both are allowed.
    if (byY_)
        scrollBy({0, step}, true);
    else if (byX_)
        scrollBy({step, 0}, true);
}

// Right and down go to the next cell along the layout, left and up back.
void ScrollMenu::onKeyReleased(engine::KeyCode key) {
    if (!isRunning() || !isShown()) return;
    using K = engine::KeyCode;
    // The step is one cell with its sign: for a width of 100 the right arrow adds -100, for -100
    // it adds 100, each towards later columns. A zero side gives no movement.
    if (byX_ && (key == K::LeftArrow || key == K::RightArrow))
        scrollBy({key == K::RightArrow ? -grid_.width : grid_.width, 0}, true);
    else if (byY_ && (key == K::UpArrow || key == K::DownArrow))
        scrollBy({0, key == K::DownArrow ? -grid_.height : grid_.height}, true);
}

void ScrollMenu::scrollBy(engine::Vec2 delta, bool animated) {
    moveTo(offset_ + delta, animated ? Move::Ease : Move::Now);
}

engine::Vec2 ScrollMenu::fit(engine::Vec2 offset) const {
    // An axis that may not scroll is held at 0.
    return {byX_ ? clampAxis(offset.x, content_.width, scissor_.size.width, grid_.width) : 0,
            byY_ ? clampAxis(offset.y, content_.height, scissor_.size.height, grid_.height) : 0};
}

engine::Vec2 ScrollMenu::snapped(engine::Vec2 offset) const {
    return {byX_ ? snapAxis(offset.x, content_.width, scissor_.size.width, grid_.width) : offset.x,
            byY_ ? snapAxis(offset.y, content_.height, scissor_.size.height, grid_.height) : offset.y};
}

void ScrollMenu::moveTo(engine::Vec2 offset, Move move) {
    // Takes the final value at once, even for an animated move, so quick wheel steps add up from
    // the goal and not from where the items are on screen.
    offset_ = fit(offset);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        engine::Node* item = items_[i].get();
        engine::Vec2 target = base_[i] + offset_;
        // A move still running would go on pulling the item to its old goal.
        item->stopActionByTag(kMoveActionTag);
        if (move == Move::Now) {
            item->setPosition(target);
            continue;
        }
        engine::ActionInterval* action = engine::MoveTo::create(kMoveDuration, target);
        // This easing runs past the goal and returns. The tag is set after wrapping because the
        // outer action is the one the item runs and must be found by tag.
        if (move == Move::Overshoot) action = engine::EaseBackOut::create(action);
        action->setTag(kMoveActionTag);
        item->runAction(action);
    }
    updateIndicator();
}

void ScrollMenu::updateIndicator() {
    // The indicator is optional: without such a child nothing is updated.
    engine::Node* bar = getChildByPath("scroll_indicator/bar");
    if (!bar) return;
    float barHeight = bar->getContentSize().height * bar->getScaleY();
    float visible = scissor_.size.height;
    float range = content_.height - visible;
    float y = start_.y - barHeight / 2;
    // The bar travels the window height less its own: with a window of 300, a bar of 60 and a
    // range of 200, offset 100 lowers it by half of 240, so 120. Shorter content has offset 0,
    // which leaves the bar at the start, and a range of zero must not be divided by.
    if (range != 0) y -= offset_.y / range * (visible - barHeight);
    bar->setPositionY(y);
}
