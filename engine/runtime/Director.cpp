/*
 * Keeps the scene stack apart from the running scene and reconciles the two once per frame. Stack
 * calls edit stack_ and raise switchPending_ or endPending_; applyPendingScene, early in mainLoop,
 * compares the stack's top with running_ and makes the exit, enter and cleanup calls for the
 * difference. The viewport methods work from the current frame and design sizes on each call.
 */
#include "engine/runtime/Director.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/core/AffineTransform.h"
#include "engine/core/MainQueue.h"
#include "engine/core/ReleasePool.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/View.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

namespace engine {

Director& Director::instance() {
    // Never destroyed: nodes released during static destruction still reach the scheduler.
    static Director* director = new Director;
    return *director;
}

Director::Director() : actionManager_(makeRef<ActionManager>()) {
    registerSystemWork();
}

// reset calls this again after unscheduling everything; without it actions would no longer step.
void Director::registerSystemWork() {
    ActionManager* actions = actionManager_.get();
    scheduler_.scheduleSystem(actions, "ActionManager", [actions](float dt) { actions->update(dt); });
}

// --- View and resolution

void Director::setView(View* view) {
    view_ = view;
}

Size Director::getFrameSize() const {
    return view_ ? view_->frameSize() : Size{};
}

void Director::setDesignResolutionSize(float width, float height) {
    designResolution_ = {width, height};
}

Size Director::getDesignSize() const {
    if (!view_) return {};
    return designResolution_.isZero() ? getFrameSize() : designResolution_;
}

// The smaller ratio fits both axes: a 400 x 300 design in a 1000 x 600 frame gives min(2.5, 2) =
// 2.
float Director::getViewportScale() const {
    Size design = getDesignSize(), frame = getFrameSize();
    if (design.width <= 0 || design.height <= 0) return 1;
    return std::min(frame.width / design.width, frame.height / design.height);
}

// For that 1000 x 600 frame the shown area is 800 x 600, so its origin is (100, 0).
Rect Director::getViewport() const {
    Size design = getDesignSize(), frame = getFrameSize();
    float scale = getViewportScale();
    Size shown = design * scale;
    return {(frame.width - shown.width) / 2, (frame.height - shown.height) / 2, shown.width, shown.height};
}

// In the same frame, window position (300, 100) lies 500 above the bottom and maps to (100, 250).
Vec2 Director::convertFrameToDesign(Vec2 framePixel) const {
    Rect viewport = getViewport();
    float scale = getViewportScale();
    float fromBottom = getFrameSize().height - framePixel.y;
    return {(framePixel.x - viewport.origin.x) / scale, (fromBottom - viewport.origin.y) / scale};
}

// --- Scenes

void Director::runWithScene(Scene* scene) {
    if (stack_.empty())
        pushScene(scene);
    else
        replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (stack_.empty())
        stack_.emplace_back(scene);
    else
        stack_.back() = scene;
    requestSwitch();
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    stack_.emplace_back(scene);
    requestSwitch();
}

void Director::pushSceneWithFade(Scene* scene, float seconds, Color3B color) {
    if (!scene) return;
    // The outgoing scene stays on the stack below the transition, whose slot finishTransition
    // later gives to `scene`.
    Scene* outgoing = stack_.empty() ? nullptr : stack_.back().get();
    pushScene(TransitionFade::create(seconds, scene, outgoing, color));
}

void Director::popScene() {
    if (stack_.empty()) return;
    stack_.pop_back();
    // An emptied stack needs no switch, because the end path exits and cleans up the running
    // scene.
    if (stack_.empty())
        endPending_ = true;
    else
        requestSwitch();
}

void Director::end() {
    endPending_ = true;
}

void Director::finishTransition(Scene* transition, Scene* incoming) {
    // The whole stack is searched, as another scene may lie above the transition; one already
    // popped or replaced is ignored.
    auto it = std::find(stack_.begin(), stack_.end(), transition);
    if (it == stack_.end() || !incoming) return;
    *it = incoming;
    requestSwitch();
}

void Director::applyPendingScene() {
    if (endPending_) {
        endPending_ = false;
        shutdownScenes();
        ended_ = true;
        return;
    }
    if (!switchPending_) return;
    // Cleared before the callbacks below, so a scene change made inside them is kept for the next
    // frame.
    switchPending_ = false;
    RefPtr<Scene> next = stack_.empty() ? nullptr : stack_.back();
    if (next == running_) return;
    RefPtr<Scene> old = running_;
    if (old) {
        if (old->isRunning()) {
            old->onExitTransitionDidStart();
            old->onExit();
        }
        // A scene that was only covered by a push is still on the stack and will be entered again,
        // so it is not cleaned up.
        if (std::find(stack_.begin(), stack_.end(), old) == stack_.end()) old->cleanup();
    }
    running_ = next;
    if (!next) return;
    // A scene handed over by a transition is already running.
    if (!next->isRunning()) next->onEnter();
    // A transition gets no finish call; its incoming scene gets one when the switch from
    // finishTransition arrives here.
    if (!next->isTransition()) next->onEnterTransitionDidFinish();
}

void Director::shutdownScenes() {
    RefPtr<Scene> old = std::move(running_);
    if (old && old->isRunning()) {
        old->onExitTransitionDidStart();
        old->onExit();
    }
    std::vector<RefPtr<Scene>> scenes = std::move(stack_);
    stack_.clear();
    for (auto& scene : scenes)
        if (scene != old) scene->cleanup();
    // Skipped in the loop above, so the running scene is cleaned up once even when it had already
    // left the stack.
    if (old) old->cleanup();
    switchPending_ = false;
}

// --- Frame

void Director::mainLoop(float dt) {
    if (ended_) return;
    applyPendingScene();
    if (!ended_) {
        // A false result only raises endPending_: this frame still runs to its end and the next
        // one shuts the scenes down.
        if (view_ && !view_->pollEvents()) end();
        MainQueue::shared().drain();
        if (animating_) {
            scheduler_.update(dt);
            Renderer* renderer = view_ ? view_->renderer() : nullptr;
            if (renderer && running_) {
                renderer->beginFrame(getDesignSize(), getViewport(), getFrameSize());
                running_->visit(*renderer, AffineTransform::identity(), false);
                renderer->endFrame();
                view_->swapBuffers();
            }
        }
    }
    ReleasePool::current().drain();
    ++frames_;
}

void Director::reset() {
    endPending_ = false;
    // Scenes go first, while timers, actions and listeners are still in place for their exit
    // callbacks.
    shutdownScenes();
    scheduler_.unscheduleEverything();
    actionManager_->dropAll();
    input_.removeAllListeners();
    input_.clearTouches();
    scheduler_.setTimeScale(1);
    registerSystemWork();
    view_.reset();
    designResolution_ = {};
    animationInterval_ = 1.f / 60;
    animating_ = true;
    ended_ = false;
    ReleasePool::current().drain();
}

}  // namespace engine
