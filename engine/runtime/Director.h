#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/runtime/InputDispatcher.h"
#include "engine/runtime/Scheduler.h"

namespace engine {

class ActionManager;
class Scene;
class View;

// The one stage: the view, the design resolution, the scene stack and the frame loop.
//
// mainLoop(dt) runs one frame, in this order:
//   1. the pending scene switch (old scene: onExitTransitionDidStart, onExit, cleanup unless it
//      stays on the stack; new scene: onEnter, then onEnterTransitionDidFinish);
//   2. view->pollEvents() (input reaches the dispatcher here);
//   3. MainQueue::shared().drain();
//   4. scheduler update with dt times the time scale (actions step first, in the system band);
//   5. drawing through view->renderer() when there is one: beginFrame, visit, endFrame, swapBuffers;
//   6. ReleasePool drain.
// Scene calls change the stack at once but switch the running scene only at step 1 of the next
// frame, so no exit or enter runs inside a callback that is still walking the old scene.
class Director {
public:
    static Director& instance();

    // --- View and resolution (show-all: the whole design area is visible, centred, with bars)
    void setView(View* view);
    View* getView() const { return view_.get(); }
    // Frame size of the view in pixels; 0 x 0 without a view.
    Size getFrameSize() const;
    void setDesignResolutionSize(float width, float height);
    // 0 x 0 without a view; the frame size until a design resolution is set.
    Size getDesignSize() const;
    // The visible part of the design area; under show-all that is all of it.
    Size getVisibleSize() const { return getDesignSize(); }
    Vec2 getVisibleOrigin() const { return {}; }
    // Frame pixels per design unit.
    float getViewportScale() const;
    // Where the design area lands in the frame, in pixels from the bottom-left corner.
    Rect getViewport() const;
    // A window position (pixels, origin top-left, y down) in design units (y up).
    Vec2 convertFrameToDesign(Vec2 framePixel) const;

    void setAnimationInterval(float seconds) { animationInterval_ = seconds; }
    float getAnimationInterval() const { return animationInterval_; }
    // Background / foreground: a stopped director skips the scheduler and drawing.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // --- Scenes
    // Makes `scene` the first scene (as pushScene on an empty stack; as replaceScene otherwise).
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    // Fades through `color` over `seconds`; `scene` becomes the running scene afterwards and then
    // gets onEnterTransitionDidFinish.
    void pushSceneWithFade(Scene* scene, float seconds, Color3B color = Color3B::black());
    // Popping the last scene ends the program.
    void popScene();
    // Exits and cleans up every scene at the next frame; isEnded() is true from then on.
    void end();
    bool isEnded() const { return ended_; }
    // The scene being shown (a transition scene while a fade runs); null before the first switch.
    Scene* getRunningScene() const { return running_.get(); }
    std::size_t getSceneCount() const { return stack_.size(); }

    // Called by a transition when it is over; it hands its incoming scene over without re-entering it.
    void finishTransition(Scene* transition, Scene* incoming);

    // --- Services
    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return *actionManager_; }
    InputDispatcher& getInputDispatcher() { return input_; }
    std::uint64_t getTotalFrames() const { return frames_; }

    void mainLoop(float dt);
    // For tests: ends every scene, forgets the view and design size, clears every timer, action
    // and listener, resets the time scale, then drains the release pool.
    void reset();

private:
    Director();
    void registerSystemWork();
    void applyPendingScene();
    void shutdownScenes();
    void requestSwitch() { switchPending_ = true; }

    Scheduler scheduler_;
    RefPtr<ActionManager> actionManager_;
    InputDispatcher input_;
    RefPtr<View> view_;
    Size designResolution_;
    std::vector<RefPtr<Scene>> stack_;
    RefPtr<Scene> running_;
    float animationInterval_ = 1.f / 60;
    std::uint64_t frames_ = 0;
    bool animating_ = true;
    bool switchPending_ = false;
    bool endPending_ = false;
    bool ended_ = false;
};

}  // namespace engine
