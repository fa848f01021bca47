#pragma once

#include "app/core/IntrusivePtr.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/resources/Texture.h"
#include "engine/scene/Node.h"

// The blurred-background part of a layer, taken as a second base beside the layer class:
//
//   class PauseLayer : public LayerExt, public LayerBlur {
//       void visit(engine::Renderer& r, const engine::AffineTransform& parent, bool dirty) override {
//           visitWithBlur(*this, r, [&] { LayerExt::visit(r, parent, dirty); });
//       }
//   };
//
// With blur on, the layer's drawing goes into a render texture of the design size placed over
// the design area, and that is shown through the program "shaders/bloor", whose integer parameter
// "u_radius" is the blur radius in texels (10). The layer stays where it is in the scene graph, so
// paths, touches and actions are untouched. Main thread only.
//
// The Gaussian is separable, so it runs as two passes of one axis each (2 x 21 taps a pixel
// instead of 21 x 21); each pass has its own program, because uniforms belong to a program and
// both passes are drawn in the same frame.
class LayerBlur {
public:
    static constexpr const char* kProgram = "shaders/bloor";
    static constexpr int kDefaultRadius = 10;

    LayerBlur() = default;
    virtual ~LayerBlur();
    LayerBlur(const LayerBlur&) = delete;
    LayerBlur& operator=(const LayerBlur&) = delete;

    // On: takes programs of its own from the custom shader cache (drawing stays direct when they
    // cannot be made). Off: drops the render textures and hands the programs back.
    void setIsUseBlur(bool use);
    bool getIsUseBlur() const { return useBlur_; }
    int getBlurRadius() const { return radius_; }

protected:
    // Runs drawContent (the host's own visit) directly, or into the render texture and then shows
    // that blurred at the host's global z. Invisible hosts cost nothing.
    template <class DrawContent>
    void visitWithBlur(engine::Node& host, engine::Renderer& renderer, DrawContent&& drawContent) {
        if (!host.isVisible() || !beginBlur(renderer)) {
            drawContent();
            return;
        }
        drawContent();
        endBlur(renderer, host.getGlobalZOrder());
    }

private:
    enum Pass { kHorizontal, kVertical, kPasses };

    bool beginBlur(engine::Renderer& renderer);
    void endBlur(engine::Renderer& renderer, float globalZ);
    void releasePrograms();

    bool useBlur_ = false;
    int radius_ = kDefaultRadius;
    // The content is drawn into targets_[0]; the horizontal pass draws it into targets_[1].
    IntrusivePtr<engine::ShaderProgram> programs_[kPasses];
    IntrusivePtr<engine::Texture> targets_[kPasses];
};
