/*
 * Keeps a stack of layer groups and tells apart two reasons for a layer's exit: being closed and
 * being merely suspended. pushLayer gives the layer an exit callback leading to on_layerClosed,
 * which takes it off the stack; while this class stops layers itself, it holds stackActive_ at
 * false so that those exits are ignored. An exclusive push suspends the group below and fades in a
 * shadow, and closeEmptyGroup undoes both. Layers that left without being noticed are collected by
 * dropDetached.
 */
#include "framework/nodes/SmartScene.h"

#include <algorithm>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/runtime/Director.h"
#include "framework/core/loader_services.h"

namespace {
int opacityBackLayer = 204;

// A copy, as notifications may change the group.
std::vector<IntrusivePtr<engine::Layer>> layersOf(const SmartScene::Group& group) {
    return {group.begin(), group.end()};
}
}  // namespace

SmartScene* SmartScene::create(engine::Layer* mainLayer) {
    auto scene = make_intrusive<SmartScene>();
    return scene->init(mainLayer) ? engine::autoreleased(std::move(scene)) : nullptr;
}

bool SmartScene::init(engine::Layer* mainLayer) {
    if (!engine::Scene::init()) return false;
    shadowResource_ = "images/square.png";
    resetMainLayer(mainLayer);
    return true;
}

// Layers may outlive the scene; their exit must not reach it then.
SmartScene::~SmartScene() {
    for (const Group& group : stack_)
        for (const auto& layer : group) layer->setOnExitCallback({});
}

void SmartScene::setOpacityBackLayer(int value) {
    // Shared by all scenes and read when a shadow is made. The clamp keeps the later cast to eight
    // bits from wrapping: 300 gives 255, not 44.
    opacityBackLayer = std::clamp(value, 0, 255);
}

int SmartScene::getOpacityBackLayer() {
    return opacityBackLayer;
}

void SmartScene::resetMainLayer(engine::Layer* layer) {
    if (layer == mainLayer_.get()) return;
    // The new layer may be one of those removed below, so it is held.
    IntrusivePtr<engine::Layer> hold(layer);
    // Pops groups from the top, stopping at the main layer's own. Removing a running layer
    // normally shrinks the stack through on_layerClosed.
    while (stack_.size() > (mainLayer_ ? 1u : 0u)) {
        std::size_t groups = stack_.size();
        std::vector<IntrusivePtr<engine::Layer>> top = layersOf(stack_.back());
        for (const auto& pushed : top) pushed->removeFromParent(true);
        // Layers that were not running raise no exit, so their group is dropped here.
        if (stack_.size() < groups) continue;
        for (const auto& pushed : stack_.back()) pushed->setOnExitCallback({});
        stack_.pop_back();
        popShadow();
    }
    if (mainLayer_) {
        mainLayer_->removeFromParent(true);
        stack_.clear();
    }
    mainLayer_ = layer;
    if (!layer) return;
    addChild(layer, 0);
    stack_.push_back(Group{mainLayer_});
}

int SmartScene::topZOrder(int empty) const {
    if (stack_.empty() || stack_.back().empty()) return empty;
    return stack_.back().back()->getLocalZOrder();
}

// The push mode overrides the request first. A waiting exclusive push then stacks an empty
// placeholder instead of the real layer, which onShadowAppeared swaps in once the shadow has faded
// in.
void SmartScene::pushLayer(engine::Layer* layer, bool exclusive, bool waitShadow) {
    if (pushMode_ == PushLayerMode::AlwaysExclusive) exclusive = true;
    if (pushMode_ == PushLayerMode::NeverExclusive) exclusive = false;
    if (waitShadow) {
        pendingLayer_ = layer;
        pendingExclusive_ = exclusive;
        if (!exclusive) return;
        placeholder_ = engine::Layer::create();
        pushLayer(placeholder_.get(), true, false);
        return;
    }
    if (!layer) return;
    IntrusivePtr<engine::Layer> hold(layer);
    dropDetached();
    int z = topZOrder(0);
    layer->setOnExitCallback([this, layer] { on_layerClosed(layer); });
    // The step of 2 leaves a slot for the shadow: above a main layer at 0 the layer gets 2 and its
    // shadow 1, the next exclusive one 4 and 3.
    addChild(layer, z + 2);
    if (!exclusive) {
        if (stack_.empty()) stack_.emplace_back();
        stack_.back().push_back(hold);
        onLayerPushed(layer);
        return;
    }
    // Stopping the group below raises its layers' exit callbacks; with the flag down,
    // on_layerClosed does not take them for closed.
    stackActive_ = false;
    stack_.push_back(Group{hold});
    if (stack_.size() > 1)
        for (const auto& below : layersOf(stack_[stack_.size() - 2]))
            if (below->isRunning()) below->onExit();
    bool shadowMissing = shadowOnPush_ && !pushShadow();
    stackActive_ = true;
    onLayerPushed(layer);
    // Nothing will fade in, so a deferred push must not wait for it.
    if (shadowMissing) onShadowAppeared();
}

bool SmartScene::pushShadow() {
    int z = stack_.empty() ? 1 : topZOrder(2) - 1;
    engine::Sprite* shadow = createImageSprite(shadowResource_);
    if (!shadow) return false;
    engine::Size design = engine::Director::instance().getDesignSize();
    shadow->setName("shadow");
    shadow->setScale(design.width, design.height);
    shadow->setColor(shadowColor_);
    shadow->setOpacity(0);
    shadow->setPosition(design.width / 2, design.height / 2);
    shadows_.emplace_back(shadow);
    shadow->runAction(
        engine::Sequence::create({engine::FadeTo::create(fadeDuration_, std::uint8_t(opacityBackLayer)),
                                  engine::CallFunc::create([this] { onShadowAppeared(); })}));
    addChild(shadow, z);
    return true;
}

void SmartScene::popShadow() {
    if (shadows_.empty()) return;
    IntrusivePtr<engine::Sprite> shadow = std::move(shadows_.back());
    shadows_.pop_back();
    // Stopping the fade-in also cancels its callback, so a shadow closed early does not report
    // that it appeared. It has left shadows_ already but stays on screen until it has faded out.
    shadow->stopAllActions();
    shadow->runAction(
        engine::Sequence::create({engine::FadeTo::create(fadeDuration_, 0), engine::RemoveSelf::create()}));
}

// Does nothing unless a placeholder waits. placeholder_ must stay set during the removal, as
// closeEmptyGroup compares against it to keep the shadow; the pending layer takes that shadow
// over, so its own push makes none.
void SmartScene::onShadowAppeared() {
    if (!placeholder_) return;
    IntrusivePtr<engine::Layer> placeholder = placeholder_;
    IntrusivePtr<engine::Layer> pending = std::move(pendingLayer_);
    shadowOnPush_ = false;
    placeholder->removeFromParent();
    pushLayer(pending.get(), pendingExclusive_, false);
    shadowOnPush_ = true;
    placeholder_ = nullptr;
}

void SmartScene::on_layerClosed(engine::Layer* layer) {
    if (!stackActive_) return;
    for (std::size_t i = 0; i < stack_.size(); ++i) {
        Group& group = stack_[i];
        auto found =
            std::find_if(group.begin(), group.end(), [&](const auto& entry) { return entry.get() == layer; });
        if (found == group.end()) continue;
        IntrusivePtr<engine::Layer> hold = *found;
        group.erase(found);
        layer->setOnExitCallback({});
        if (group.empty()) closeEmptyGroup(i, layer);
        onLayerPoped(layer);
        return;
    }
}

void SmartScene::closeEmptyGroup(std::size_t index, engine::Layer* closed) {
    // Only closing the top group wakes the one below; a lower group that empties leaves the active
    // one alone.
    if (index > 0 && index + 1 == stack_.size() && isRunning())
        for (const auto& below : layersOf(stack_[index - 1]))
            if (!below->isRunning() && below->getParent() == this) below->onEnter();
    if (closed != placeholder_.get()) popShadow();
    stack_.erase(stack_.begin() + std::ptrdiff_t(index));
}

// Walks from the top so that erasing a group leaves the indexes still to come valid. The main
// layer stays in its group even when detached.
void SmartScene::dropDetached() {
    for (std::size_t i = stack_.size(); i-- > 0;) {
        if (i >= stack_.size()) continue;
        Group& group = stack_[i];
        IntrusivePtr<engine::Layer> dropped;
        for (auto it = group.begin(); it != group.end();) {
            if (it->get() == mainLayer_.get() || (*it)->getParent() == this) {
                ++it;
                continue;
            }
            dropped = *it;
            dropped->setOnExitCallback({});
            it = group.erase(it);
            onLayerPoped(dropped.get());
        }
        if (dropped && group.empty()) closeEmptyGroup(i, dropped.get());
    }
}

void SmartScene::clearStack() {
    stackActive_ = false;
    // The callbacks are cut before the children go, so no exit reaches the stack while it is
    // emptied.
    for (const Group& group : stack_)
        for (const auto& layer : group) layer->setOnExitCallback({});
    stack_.clear();
    shadows_.clear();
    pendingLayer_ = nullptr;
    placeholder_ = nullptr;
    removeAllChildren();
    mainLayer_ = nullptr;
    stackActive_ = isRunning();
}

void SmartScene::onEnter() {
    engine::Scene::onEnter();
    stackActive_ = false;
    dropDetached();
    // Only the top group may run, so lower layers that are running after the scene's entry are
    // stopped again, and the lowered flag keeps them on the stack.
    for (std::size_t i = 0; i + 1 < stack_.size(); ++i)
        for (const auto& layer : layersOf(stack_[i]))
            if (layer->isRunning()) layer->onExit();
    if (!stack_.empty())
        for (const auto& layer : layersOf(stack_.back()))
            if (!layer->isRunning() && layer->getParent() == this) layer->onEnter();
    stackActive_ = true;
}

void SmartScene::onExit() {
    // Leaving the scene is not closing: with the flag down the groups survive, and onEnter can
    // resume them.
    stackActive_ = false;
    if (!stack_.empty())
        for (const auto& layer : layersOf(stack_.back()))
            if (layer->isRunning()) layer->onExit();
    engine::Scene::onExit();
}
