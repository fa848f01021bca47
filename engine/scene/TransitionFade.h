#pragma once

#include "engine/core/Color.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

namespace engine {

// Shows the outgoing scene fading into a solid colour during the first half, then the incoming
// scene fading out of it. The incoming scene is entered when the transition starts and handed to
// the director when it ends; it then gets onEnterTransitionDidFinish.
class TransitionFade : public Scene {
public:
    static TransitionFade* create(float duration, Scene* incoming, Scene* outgoing, Color3B color);
    bool initWithScenes(float duration, Scene* incoming, Scene* outgoing, Color3B color);

    bool isTransition() const override { return true; }
    Scene* getIncomingScene() const { return in_.get(); }
    Scene* getOutgoingScene() const { return out_.get(); }
    // 0 at the start, 1 at the end.
    float getProgress() const;
    // The colour over the scenes; its opacity follows the progress.
    LayerColor* getCurtain() const { return curtain_.get(); }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentWorld, bool parentDirty) override;

private:
    RefPtr<Scene> in_;
    RefPtr<Scene> out_;
    RefPtr<LayerColor> curtain_;
    float duration_ = 0;
    float elapsed_ = 0;
    bool handedOver_ = false;
};

}  // namespace engine
