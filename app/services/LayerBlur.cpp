/*
 * Draws a layer's content blurred through two render targets. setIsUseBlur obtains the programs,
 * beginBlur redirects drawing into the first target, and endBlur filters that into the second
 * along one axis and onto the surrounding target along the other. A failed setup releases both
 * programs, so a set programs_[kHorizontal] means that both are ready.
 */
#include "app/services/LayerBlur.h"

#include <cmath>

#include "app/core/logging.h"
#include "app/services/CustomShadersCache.h"

namespace {
void drawTexture(engine::Renderer& renderer, engine::Texture& texture, engine::ShaderProgram& program,
                 float globalZ) {
    engine::Rect area{{0, 0}, texture.contentSize()};
    engine::Quad quad = engine::Renderer::makeQuad(engine::AffineTransform::identity(), area,
                                                   engine::Color4B{255, 255, 255, 255});
    engine::Renderer::setTexCoords(quad, texture, area, false);
    renderer.drawQuad(quad, {&texture, engine::BlendFunc::alphaPremultiplied(), &program}, globalZ);
}
}  // namespace

LayerBlur::~LayerBlur() {
    releasePrograms();
}

void LayerBlur::setIsUseBlur(bool use) {
    useBlur_ = use;
    if (!use) {
        // Dropping the targets also matters for a later switch on: the next beginBlur must create
        // them again and thereby sets u_direction on the new programs.
        for (auto& target : targets_) target.reset();
        releasePrograms();
        return;
    }
    if (programs_[kHorizontal]) return;
    for (auto& program : programs_) {
        program = CustomShadersCache::shared().program(kProgram);
        if (!program) {
            log_once("LayerBlur: no blur program [%s], drawing without blur", kProgram);
            // useBlur_ stays true, so getIsUseBlur reports what was asked for, not whether
            // blurring works. Another call with true tries again.
            releasePrograms();
            return;
        }
        program->setUniformInt("u_radius", radius_);
    }
}

void LayerBlur::releasePrograms() {
    for (auto& program : programs_) {
        if (!program) continue;
        CustomShadersCache::shared().remove(program.get());
        program.reset();
    }
}

bool LayerBlur::beginBlur(engine::Renderer& renderer) {
    if (!programs_[kHorizontal]) return false;
    engine::Size design = renderer.designSize();
    int width = int(std::lround(design.width)), height = int(std::lround(design.height));
    if (width <= 0 || height <= 0) return false;
    if (!targets_[0] || targets_[0]->pixelWidth() != width || targets_[0]->pixelHeight() != height) {
        for (auto& target : targets_) target = engine::Texture::createRenderTarget(width, height).get();
        // One texel along each pass's axis.
        programs_[kHorizontal]->setUniformVec2("u_direction", {1.f / float(width), 0.f});
        programs_[kVertical]->setUniformVec2("u_direction", {0.f, 1.f / float(height)});
    }
    renderer.beginTarget(targets_[0].get());
    // Starts from transparent, or the previous frame would show through where the layer draws
    // nothing.
    renderer.clearTarget(engine::Color4F{0, 0, 0, 0});
    return true;
}

void LayerBlur::endBlur(engine::Renderer& renderer, float globalZ) {
    // The content target must be closed before the next pass samples it.
    renderer.endTarget();
    renderer.beginTarget(targets_[1].get());
    renderer.clearTarget(engine::Color4F{0, 0, 0, 0});
    drawTexture(renderer, *targets_[0], *programs_[kHorizontal], 0);
    renderer.endTarget();
    // Both targets are closed by now, so this pass lands where the layer itself would have been
    // drawn.
    drawTexture(renderer, *targets_[1], *programs_[kVertical], globalZ);
}
