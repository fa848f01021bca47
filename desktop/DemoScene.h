#pragma once

#include "engine/scene/Scene.h"
#include "engine/studio/StudioCallbackHandler.h"

namespace engine {
class Label;
class RenderTarget;
class Timeline;
}  // namespace engine

// The engine's show-case, run with --demo: the demo editor scene file with its timeline, and one
// panel per kind of drawable (atlas sprites rotated, scaled and tinted, TrueType and bitmap-font
// text, radial and bar progress, vector shapes, a clipped node, a render target, a grayscale sprite,
// a menu button) with actions running, laid out on a 1366 x 768 design area. Everything is
// deterministic, so screenshots repeat.
class DemoScene : public engine::Scene, public engine::StudioCallbackHandler {
public:
    static constexpr float kWidth = 1366;
    static constexpr float kHeight = 768;

    // Sets the design resolution it is laid out for. Null when the demo atlas cannot be read.
    static DemoScene* create();
    bool init() override;

    // Times the menu button was pressed.
    int presses() const { return presses_; }

    ClickCallback onLocateClickCallback(const std::string& callbackName) override;

private:
    engine::Node* panel(const char* caption);
    void addStudioFile(engine::Vec2 position, float scale);
    void playIntro();
    void addSprites(engine::Node* panel);
    void addText(engine::Node* panel);
    void addProgress(engine::Node* panel);
    void addShapes(engine::Node* panel);
    void addClipping(engine::Node* panel);
    void addRenderTarget(engine::Node* panel);
    void addGrayscale(engine::Node* panel);
    void addMenu(engine::Node* panel);
    void stamp();

    engine::Timeline* timeline_ = nullptr;
    bool looping_ = false;
    engine::RenderTarget* target_ = nullptr;
    engine::Label* pressLabel_ = nullptr;
    engine::Node* pressCoin_ = nullptr;
    int stamps_ = 0;
    int presses_ = 0;
};
