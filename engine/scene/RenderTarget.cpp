/*
 * Queues clears and node drawings, then replays them into an offscreen texture when the target
 * itself is drawn. The replay sits between beginTarget() and endTarget(), and the queue is emptied
 * first. A frame without requests leaves the texture untouched.
 */
#include "engine/scene/RenderTarget.h"

#include "engine/render/Renderer.h"

#include <utility>

#include "engine/core/Log.h"

namespace engine {

RenderTarget* RenderTarget::create(int pixelWidth, int pixelHeight) {
    auto target = makeRef<RenderTarget>();
    return target->initWithSize(pixelWidth, pixelHeight) ? autoreleased(std::move(target)) : nullptr;
}

bool RenderTarget::initWithSize(int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0) {
        Log::format("RenderTarget", "refused size %d x %d", pixelWidth, pixelHeight);
        return false;
    }
    texture_ = Texture::createRenderTarget(pixelWidth, pixelHeight);
    sprite_ = Sprite::createWithTexture(texture_.get());
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(texture_->contentSize());
    sprite_->setPosition(pixelWidth / 2.f, pixelHeight / 2.f);
    addChild(sprite_.get());
    return true;
}

void RenderTarget::clear(const Color4F& color) {
    requests_.clear();
    requests_.push_back({Request::Kind::Clear, color, nullptr});
}

void RenderTarget::drawNode(Node* node) {
    // The reference keeps the node alive until the request is replayed or a clear drops it.
    if (node) requests_.push_back({Request::Kind::Draw, {}, RefPtr<Node>(node)});
}

void RenderTarget::draw(Renderer& renderer, const AffineTransform&) {
    if (requests_.empty()) return;
    // Taking the queue first means a request recorded while a node is visited waits for the next
    // draw instead of changing the list being looped over.
    std::vector<Request> requests = takeRequests();
    renderer.beginTarget(texture_.get());
    for (const Request& request : requests) {
        if (request.kind == Request::Kind::Clear) {
            renderer.clearTarget(request.color);
        } else if (request.node) {
            request.node->visit(renderer, AffineTransform::identity(), true);
            // The local list lets go of its references when this method returns.
            renderer.retainUntilDrawn(request.node.get());
        }
    }
    renderer.endTarget();
}

}  // namespace engine
