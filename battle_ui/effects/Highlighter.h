#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Node.h"
#include "engine/scene/RenderTarget.h"
#include "framework/core/NodeExt.h"

// Translucent marks on the battle map while a card or skill is aimed: roads, drop points and
// skill sectors, drawn into an offscreen texture of the design area at 1 / scale factor of its
// resolution (a cheap, soft picture) and shown at half opacity. Drawings add up until clear().
class Highlighter : public engine::Node, public NodeExt {
public:
    static constexpr float kDesignWidth = 1366;
    static constexpr float kDesignHeight = 768;

    static Highlighter* create(float scaleFactor);
    bool init(float scaleFactor);
    engine::Node* as_node_pointer() override { return this; }

    // The texture is made again at the new resolution when the highlighter next enters the
    // scene or draws.
    void setScaleFactor(float f);
    float getScaleFactor() const { return scaleFactor_; }
    void clear(const engine::Color4F& colour);
    // Segments `width` wide between consecutive points.
    void highRoute(const std::vector<engine::Vec2>& points, float width, const engine::Color3B& colour);
    // A disc at every point, flattened to the isometric view.
    void highPoints(const std::vector<engine::Vec2>& points, float radius, const engine::Color3B& colour);
    // A pie slice of `width` degrees around `direction`, flattened to the isometric view.
    void highSector(engine::Vec2 centre, float radius, float direction, float width,
                    const engine::Color3B& colour);
    // Draws the node, in map coordinates, into the texture.
    void drawContent(engine::Node* node);
    void buildRenderer();

    void onEnter() override;
    // Null before the first build.
    engine::RenderTarget* getRenderer() const { return renderer_; }

private:
    engine::RenderTarget* renderer();

    float scaleFactor_ = 4;
    bool rebuild_ = true;
    engine::RenderTarget* renderer_ = nullptr;
};
