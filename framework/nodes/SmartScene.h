#pragma once

#include <deque>
#include <string>

#include "app/core/IntrusivePtr.h"
#include "engine/core/Color.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

// The scene of every screen: a main layer with a stack of layer groups above it. An exclusive
// push starts a new group behind a full-screen shadow and deactivates the group below, so only
// the top group gets touches, keys and updates; a layer closes by leaving its parent, and when
// the last layer of a group has gone its shadow fades out and the group below is active again.
// Layers that leave while their group is inactive are dropped whenever the stack is next touched.
class SmartScene : public engine::Scene {
public:
    enum class PushLayerMode { AsRequested = 0, AlwaysExclusive = 1, NeverExclusive = 2 };
    using Group = std::deque<IntrusivePtr<engine::Layer>>;

    // A null main layer leaves the stack empty.
    static SmartScene* create(engine::Layer* mainLayer);
    bool init(engine::Layer* mainLayer);
    ~SmartScene() override;

    void resetMainLayer(engine::Layer* layer);
    engine::Layer* getMainLayer() const { return mainLayer_.get(); }
    // waitShadow: show the layer only once a placeholder's shadow has faded in.
    void pushLayer(engine::Layer* layer, bool exclusive = true, bool waitShadow = false);
    void on_layerClosed(engine::Layer* layer);

    virtual void clearStack();
    virtual void onLayerPushed(engine::Layer* layer) {}
    virtual void onLayerPoped(engine::Layer* layer) {}
    virtual const std::string& getShadowResource() const { return shadowResource_; }
    virtual void setShadowResource(const std::string& name) { shadowResource_ = name; }
    virtual float getDurationShadowFade() const { return fadeDuration_; }
    virtual void setDurationShadowFade(float seconds) { fadeDuration_ = seconds; }
    virtual float getOpacityShadowFade() const { return fadeOpacity_; }
    virtual void setOpacityShadowFade(float value) { fadeOpacity_ = value; }
    virtual engine::Color3B getColorShadow() const { return shadowColor_; }
    virtual void setColorShadow(engine::Color3B colour) { shadowColor_ = colour; }
    virtual PushLayerMode getPushMode() const { return pushMode_; }
    virtual void setPushMode(PushLayerMode mode) { pushMode_ = mode; }

    // The opacity every shadow fades to (the configuration's "SmartSceneOpacityBackLayer").
    static void setOpacityBackLayer(int value);
    static int getOpacityBackLayer();

    void onEnter() override;
    void onExit() override;

    const std::deque<Group>& getStack() const { return stack_; }
    const std::deque<IntrusivePtr<engine::Sprite>>& getShadows() const { return shadows_; }

private:
    int topZOrder(int empty) const;
    // False when no shadow image could be made.
    bool pushShadow();
    void popShadow();
    void onShadowAppeared();
    void closeEmptyGroup(std::size_t index, engine::Layer* closed);
    void dropDetached();

    IntrusivePtr<engine::Layer> mainLayer_;
    bool stackActive_ = false;
    bool shadowOnPush_ = true;
    IntrusivePtr<engine::Layer> pendingLayer_;
    bool pendingExclusive_ = false;
    IntrusivePtr<engine::Layer> placeholder_;
    std::deque<Group> stack_;
    std::deque<IntrusivePtr<engine::Sprite>> shadows_;
    std::string shadowResource_;
    float fadeDuration_ = 0.2f;
    float fadeOpacity_ = 128;
    engine::Color3B shadowColor_{0, 0, 0};
    PushLayerMode pushMode_ = PushLayerMode::AsRequested;
};
