#pragma once

#include "engine/core/BlendFunc.h"
#include "engine/core/Color.h"
#include "engine/scene/Layer.h"

namespace engine {

// A solid rectangle covering its content size. The colour is the node colour; the alpha is the
// node opacity, so fades and tints act on it like on any node. Colours are not premultiplied.
class LayerColor : public Layer {
public:
    // Transparent black over the design area.
    static LayerColor* create();
    // Over the design area.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);

    // The colour and opacity the renderer fills with (displayed values).
    Color4B getDisplayedColor4B() const;

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

private:
    BlendFunc blend_ = BlendFunc::alphaNonPremultiplied();
};

}  // namespace engine
