/*
 * Fills the node's content rectangle with a single untextured quad. The factories lead to
 * initWithColor(), which splits the colour into node colour and opacity, and draw() joins their
 * displayed values again.
 */
#include "engine/scene/LayerColor.h"

#include "engine/render/Renderer.h"

#include "engine/runtime/Director.h"

namespace engine {

LayerColor* LayerColor::create() {
    return create(Color4B{0, 0, 0, 0});
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size design = Director::instance().getDesignSize();
    return create(color, design.width, design.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto layer = makeRef<LayerColor>();
    return layer->initWithColor(color, width, height) ? autoreleased(std::move(layer)) : nullptr;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    // Has to follow Layer::init(), which would otherwise overwrite the requested size with the
    // design size.
    setContentSize({width, height});
    setColor(color.rgb());
    setOpacity(color.a);
    return true;
}

Color4B LayerColor::getDisplayedColor4B() const {
    Color3B c = getDisplayedColor();
    return {c.r, c.g, c.b, getDisplayedOpacity()};
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& world) {
    Color4B color = getDisplayedColor4B();
    // With blending disabled, alpha hides nothing and the quad still overwrites what lies beneath,
    // so it is drawn even at alpha 0.
    if (color.a == 0 && blend_ != BlendFunc::disable()) return;
    renderer.drawQuad(Renderer::makeQuad(world, getContentRect(), color),
                      {nullptr, blend_, getShaderProgram()}, getGlobalZOrder());
}

}  // namespace engine
