/*
 * Copies the frame of the wrapped view into memory while armed, then lets that view swap; with a
 * zero size or no renderer the swap happens without a copy.
 */
#include "desktop/FrameCapture.h"

#include "engine/render/Renderer.h"

void FrameCapture::swapBuffers() {
    engine::Renderer* renderer = shown_->renderer();
    if (armed_ && renderer) {
        engine::Size size = shown_->frameSize();
        engine::PixelRect rect{0, 0, int(size.width), int(size.height)};
        if (rect.width > 0 && rect.height > 0) {
            if (frame_.width() != rect.width || frame_.height() != rect.height)
                frame_ = engine::Image(rect.width, rect.height);
            renderer->backend().bindTarget(0, rect);
            if (renderer->backend().readPixels(rect, frame_.data())) {
                frame_.flipVertically();
                // What the frame buffer keeps in alpha is blending residue, not transparency.
                for (std::size_t i = 3; i < frame_.byteSize(); i += 4) frame_.data()[i] = 255;
            } else {
                // An empty image makes savePng() answer false instead of saving an older frame as
                // the last one.
                frame_ = engine::Image();
            }
        }
    }
    shown_->swapBuffers();
}
