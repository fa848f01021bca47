#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/RefPtr.h"
#include "engine/resources/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

// An offscreen texture that nodes are drawn into, shown by a sprite child. Its contents persist
// and drawings add up until a clear. clear() and drawNode() only record requests; the renderer
// carries them out in order when it next draws, drawing each node with its node-to-parent
// transform in the target's pixel space (origin bottom-left) as the node is at that moment.
// Content size = pixel size, anchor (0.5, 0.5); the sprite sits at the centre.
class RenderTarget : public Node {
public:
    struct Request {
        enum class Kind { Clear, Draw };
        Kind kind = Kind::Clear;
        Color4F color;      // Clear
        RefPtr<Node> node;  // Draw
    };

    static RenderTarget* create(int pixelWidth, int pixelHeight);
    bool initWithSize(int pixelWidth, int pixelHeight);

    // A clear makes every earlier request pointless, so it drops them.
    void clear(const Color4F& color);
    void drawNode(Node* node);
    const std::vector<Request>& getPendingRequests() const { return requests_; }
    // For the renderer: hands over the pending requests in order.
    std::vector<Request> takeRequests() { return std::exchange(requests_, {}); }

    Texture* getTexture() const { return texture_.get(); }
    Sprite* getSprite() const { return sprite_.get(); }

    // Carries out the pending requests into the texture; the sprite child then shows it.
    void draw(Renderer& renderer, const AffineTransform& world) override;

private:
    RefPtr<Texture> texture_;
    RefPtr<Sprite> sprite_;
    std::vector<Request> requests_;
};

}  // namespace engine
