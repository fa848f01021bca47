/*
 * Builds a fixed scene once and then leaves it to actions. Creation sets the design size and runs
 * init, which adds a backdrop, headings, eight panels from a table and the editor scene file. For
 * each table row, panel makes a frame with an empty content node, and the member function named in
 * the row fills that node in unscaled panel coordinates. Later changes come from actions on the
 * nodes and from three callbacks: the timeline's last frame, the scheduled stamp and the button
 * clicks. They share their state through the scene's fields.
 */
#include "desktop/DemoScene.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/CurveEase.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/JumpBy.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Place.h"
#include "engine/actions/ProgressFromTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/TintTo.h"
#include "engine/render/ShaderCache.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ClippingRectNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/RenderTarget.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/StudioLoader.h"
#include "engine/studio/Timeline.h"

using engine::Color3B;
using engine::Color4B;
using engine::Color4F;
using engine::Node;
using engine::Vec2;

namespace {

constexpr const char* kAtlas = "images/demo.plist";
constexpr const char* kBackground = "images/background.png";
constexpr const char* kBold = "fonts/DejaVuSans-Bold.ttf";
constexpr const char* kRegular = "fonts/DejaVuSans.ttf";
constexpr const char* kBitmapFont = "fonts/demo_font.fnt";
constexpr const char* kStudioFile = "studio/demo.csb";
constexpr engine::Size kPanel{310, 340};
// Panel content is laid out for 310 x 300 and raised to sit between the caption and the bottom.
constexpr float kContentLift = 18;
// Panels are laid out at kPanel and shown smaller, so that five fit side by side.
constexpr float kPanelScale = 0.84f;
// Top edge of the upper row of panels, in design units; the rows are measured downwards from here.
constexpr float kRowTop = 668;

engine::SpriteFrame* frame(const char* name) {
    return engine::SpriteFrameCache::shared().getSpriteFrameByName(name);
}

// Null when no sprite could be made, in which case nothing is added to the parent, so callers test
// the result before they scale or animate it.
engine::Sprite* sprite(const char* name, Vec2 position, Node* parent) {
    engine::Sprite* s = engine::Sprite::createWithSpriteFrame(frame(name));
    if (!s) return nullptr;
    s->setPosition(position);
    parent->addChild(s);
    return s;
}

engine::Label* label(const std::string& text, const char* font, float size, Vec2 position, Node* parent,
                     Color4B color = {235, 240, 250, 255}) {
    engine::Label* l = engine::Label::createWithTTF(text, font, size);
    if (!l) return nullptr;
    l->setAnchorPoint({0.5f, 0.5f});
    l->setPosition(position);
    l->setTextColor(color);
    parent->addChild(l);
    return l;
}

engine::Action* forever(engine::FiniteTimeAction* action) {
    return engine::RepeatForever::create(action);
}

// A rectangle with rounded corners, as one convex polygon.
std::vector<Vec2> roundedRect(engine::Rect rect, float radius) {
    constexpr int kSteps = 6;
    std::vector<Vec2> points;
    const Vec2 corners[] = {
        {rect.origin.x + rect.size.width - radius, rect.origin.y + radius},
        {rect.origin.x + rect.size.width - radius, rect.origin.y + rect.size.height - radius},
        {rect.origin.x + radius, rect.origin.y + rect.size.height - radius},
        {rect.origin.x + radius, rect.origin.y + radius},
    };
    for (int corner = 0; corner < 4; ++corner) {
        for (int step = 0; step <= kSteps; ++step) {
            // Corner 0 covers -90 to 0 degrees, corner 1 covers 0 to 90 and so on, which has to
            // match the order of the centres above.
            float angle = float(std::numbers::pi) * (-0.5f + 0.5f * (corner + float(step) / kSteps));
            points.push_back(corners[corner] + Vec2{std::cos(angle), std::sin(angle)} * radius);
        }
    }
    return points;
}

}  // namespace

DemoScene* DemoScene::create() {
    engine::Director::instance().setDesignResolutionSize(kWidth, kHeight);
    auto scene = engine::makeRef<DemoScene>();
    // On success the reference is handed over to the autorelease pool; on failure it is still held
    // here and frees the scene on return.
    return scene->init() ? engine::autoreleased(std::move(scene)) : nullptr;
}

bool DemoScene::init() {
    // The atlas is required, since the panels take their pictures from the frame cache by name.
    // The background picture below is optional: without it the plain colour layer remains.
    if (!Scene::init() || !engine::SpriteFrameCache::shared().addSpriteFramesWithFile(kAtlas)) return false;
    setName("demo");

    addChild(engine::LayerColor::create({14, 24, 42, 255}));
    if (engine::Texture* picture = engine::TextureCache::shared().addImage(kBackground)) {
        engine::Sprite* gradient = engine::Sprite::createWithTexture(picture);
        gradient->setPosition(kWidth / 2, kHeight / 2);
        // Each axis gets its own factor, so the picture fills the whole design area whatever its
        // proportions.
        gradient->setScale(kWidth / gradient->getContentSize().width,
                           kHeight / gradient->getContentSize().height);
        addChild(gradient);
    }

    engine::Label* title =
        label("Deckguard engine demo", kBold, 38, {kWidth / 2, 724}, this, {255, 224, 112, 255});
    if (title) title->enableOutline({20, 12, 0, 255}, 3);
    label("every kind of drawable, drawn by the OpenGL ES renderer", kRegular, 18, {kWidth / 2, 686}, this,
          {170, 190, 215, 255});

    // Five columns of panels in two rows; the editor scene file takes the middle of the top row.
    const struct {
        const char* caption;
        void (DemoScene::*fill)(Node*);
        int slot;
    } panels[] = {
        {"atlas sprites", &DemoScene::addSprites, 0},
        {"TrueType and bitmap text", &DemoScene::addText, 1},
        {"radial and bar progress", &DemoScene::addProgress, 4},
        {"draw node shapes", &DemoScene::addShapes, 5},
        {"clipping", &DemoScene::addClipping, 6},
        {"render target", &DemoScene::addRenderTarget, 7},
        {"grayscale shader", &DemoScene::addGrayscale, 8},
        {"menu", &DemoScene::addMenu, 9},
    };
    const float width = kPanel.width * kPanelScale, height = kPanel.height * kPanelScale;
    // Five panels leave six equal gaps, counting both margins. A shown panel is 310 * 0.84 = 260.4
    // wide, so five take 1302 of the 1366 units and each gap is about 10.7.
    const float gap = (kWidth - 5 * width) / 6;
    auto column = [&](int i) { return gap + width / 2 + float(i) * (width + gap); };
    // Centres of the two rows. With a shown height of 285.6 they are 525.2 and about 218.3, which
    // leaves twice the column gap between the rows.
    const float rows[] = {kRowTop - height / 2, kRowTop - height * 1.5f - gap * 2};
    for (const auto& entry : panels) {
        Node* content = panel(entry.caption);
        // The parent of the content is the frame made by panel, so scaling and placing it carries
        // the back, the caption and the content together. Slot 7, for example, goes to column 2 of
        // the lower row.
        content->getParent()->setScale(kPanelScale);
        content->getParent()->setPosition(column(entry.slot % 5), rows[entry.slot / 5]);
        (this->*entry.fill)(content);
    }
    // Slots 2 and 3 are left out of the table; the file is centred between these two columns.
    addStudioFile({(column(2) + column(3)) / 2, rows[0]}, height / 320);
    label("in the middle: the editor scene file studio/demo.csb and its timeline; click the green buttons",
          kRegular, 17, {kWidth / 2, 38}, this, {150, 170, 200, 255});
    return true;
}

// Returns the inner content node, not the frame; the frame already belongs to the scene by then
// and is reached through getParent.
Node* DemoScene::panel(const char* caption) {
    Node* frame = Node::create();
    frame->setContentSize(kPanel);
    // The centre anchor makes the position given in init the middle of the panel, and lets the
    // scaling shrink it around that point.
    frame->setAnchorPoint({0.5f, 0.5f});
    engine::DrawNode* back = engine::DrawNode::create();
    back->drawPolygon(roundedRect({{0, 0}, kPanel}, 16), {1, 1, 1, 0.06f}, 1.5f, {0.6f, 0.75f, 1, 0.35f});
    frame->addChild(back);
    label(caption, kBold, 20, {kPanel.width / 2, kPanel.height - 26}, frame, {200, 215, 235, 255});
    Node* content = Node::create();
    content->setPosition(0, kContentLift);
    frame->addChild(content);
    addChild(frame);
    return content;
}

void DemoScene::addStudioFile(Vec2 position, float scale) {
    engine::StudioLoader& studio = engine::StudioLoader::instance();
    Node* file = studio.createNode(kStudioFile);
    timeline_ = studio.createTimeline(kStudioFile);
    if (!file || !timeline_) return;
    file->setName("studio_file");
    file->setPosition(position);
    file->setScale(scale);
    engine::StudioLoader::bindCallbacks(file, *this);
    addChild(file);
    file->runAction(timeline_);
    // The intro plays once, then the loop runs until the Play button asks for the intro again.
    timeline_->setLastFrameCallback([this] {
        // Once the loop is running, further calls must not start it again from its beginning.
        if (looping_) return;
        looping_ = true;
        timeline_->play("loop", true);
    });
    playIntro();
}

void DemoScene::playIntro() {
    // Clearing the flag lets the last frame of this intro start the loop again, also when Play is
    // clicked while the loop is running.
    looping_ = false;
    timeline_->play("intro", false);
}

engine::StudioCallbackHandler::ClickCallback DemoScene::onLocateClickCallback(
    const std::string& callbackName) {
    // Any other name gets an empty callback.
    if (callbackName != "cb_play") return {};
    return [this](engine::Ref*) {
        if (timeline_) playIntro();
    };
}

void DemoScene::addSprites(Node* p) {
    if (engine::Sprite* tower = sprite("tower.png", {70, 175}, p)) {
        tower->setScale(1.3f);
        // A full turn ends at the angle it started from, so the repeats join without a jerk.
        tower->runAction(forever(engine::RotateBy::create(4, 360)));
    }
    if (engine::Sprite* creep = sprite("creep.png", {170, 165}, p)) {
        creep->setScale(1.6f);
        // With a zero offset the jump lands where it began; any other offset would add up over the
        // repeats and carry the creep out of the panel.
        creep->runAction(forever(engine::JumpBy::create(1.2f, {0, 0}, 24, 1)));
    }
    if (engine::Sprite* star = sprite("star.png", {255, 190}, p)) {
        star->setRotation(-20);
        star->setScale(1.4f);
        // The second step returns to the starting scale of 1.4, so each round begins where the
        // last one ended.
        star->runAction(forever(
            engine::Sequence::create({engine::EaseSineInOut::create(engine::ScaleTo::create(0.8f, 1.8f)),
                                      engine::EaseSineInOut::create(engine::ScaleTo::create(0.8f, 1.4f))})));
    }
    const Color3B tints[] = {{255, 255, 255}, {255, 120, 120}, {150, 255, 150}, {150, 150, 150}};
    for (int i = 0; i < 4; ++i) {
        if (engine::Sprite* coin = sprite("coin.png", {55 + i * 66.f, 70}, p)) {
            coin->setScale(1.5f);
            coin->setColor(tints[i]);
        }
    }
    if (engine::Sprite* heart = sprite("heart.png", {255, 120}, p)) {
        heart->setScale(1.2f);
        // One beat lasts a second: 0.25 to grow, 0.35 to shrink back to 1.2 and 0.4 at rest.
        heart->runAction(forever(
            engine::Sequence::create({engine::EaseSineOut::create(engine::ScaleTo::create(0.25f, 1.6f)),
                                      engine::EaseSineIn::create(engine::ScaleTo::create(0.35f, 1.2f)),
                                      engine::DelayTime::create(0.4f)})));
    }
}

void DemoScene::addText(Node* p) {
    if (engine::Label* ttf = label("TrueType", kBold, 46, {kPanel.width / 2, 200}, p, {255, 214, 90, 255}))
        ttf->enableOutline({90, 30, 0, 255}, 3);
    // Made directly because the label helper takes neither a wrapping width nor an alignment; 260
    // keeps the lines inside the 310 wide panel.
    if (engine::Label* wrapped = engine::Label::createWithTTF(
            "with an outline, a shadow and wrapping", kRegular, 17, {260, 0}, engine::TextHAlign::Center)) {
        wrapped->setAnchorPoint({0.5f, 0.5f});
        wrapped->setPosition(kPanel.width / 2, 140);
        wrapped->enableShadow({0, 0, 0, 200}, {2, -2});
        p->addChild(wrapped);
    }
    if (engine::Label* bitmap = engine::Label::createWithBMFont(kBitmapFont, "Bitmap 1234")) {
        bitmap->setAnchorPoint({0.5f, 0.5f});
        bitmap->setPosition(kPanel.width / 2, 65);
        bitmap->runAction(forever(engine::Sequence::create(
            {engine::TintTo::create(1.5f, 120, 220, 255), engine::TintTo::create(1.5f, 255, 255, 255)})));
        p->addChild(bitmap);
    }
}

void DemoScene::addProgress(Node* p) {
    const struct {
        Vec2 position;
        bool reverse;
        Color3B color;
    } radials[] = {{{90, 170}, false, {255, 255, 255}}, {{220, 170}, true, {120, 255, 170}}};
    for (const auto& r : radials) {
        engine::ProgressTimer* radial =
            engine::ProgressTimer::create(engine::Sprite::createWithSpriteFrame(frame("ring.png")));
        if (!radial) continue;
        radial->setType(engine::ProgressTimer::Type::Radial);
        radial->setReverseDirection(r.reverse);
        radial->setColor(r.color);
        radial->setPercentage(30);
        radial->setPosition(r.position);
        radial->setScale(1.1f);
        // The reversed ring takes three seconds a round and the other two, so they drift in and
        // out of step. Each round counts from 0 again, whatever percentage was set before.
        radial->runAction(forever(engine::ProgressFromTo::create(r.reverse ? 3 : 2, 0, 100)));
        p->addChild(radial);
    }
    // Added before the bar at the same position, so the fill is drawn over it.
    sprite("bar_back.png", {kPanel.width / 2, 60}, p);
    engine::ProgressTimer* bar =
        engine::ProgressTimer::create(engine::Sprite::createWithSpriteFrame(frame("bar_fill.png")));
    if (!bar) return;
    bar->setType(engine::ProgressTimer::Type::Bar);
    // The midpoint on the left edge and a change rate on x alone make the bar grow from left to
    // right at full height.
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    bar->setPosition(kPanel.width / 2, 60);
    bar->runAction(forever(engine::Sequence::create(
        {engine::ProgressFromTo::create(2.5f, 0, 100), engine::DelayTime::create(0.5f)})));
    p->addChild(bar);
}

void DemoScene::addShapes(Node* p) {
    engine::DrawNode* shapes = engine::DrawNode::create();
    std::vector<Vec2> hexagon;
    for (int i = 0; i < 6; ++i) {
        float angle = float(std::numbers::pi) / 3 * i;
        hexagon.push_back(Vec2{80, 175} + Vec2{std::cos(angle), std::sin(angle)} * 52);
    }
    shapes->drawPolygon(hexagon, {0.16f, 0.71f, 0.96f, 0.55f}, 3, {0.85f, 0.95f, 1, 1});
    // The vertical factor of 0.55 flattens the circle to an ellipse 46 units wide and 25.3 high
    // from its centre.
    shapes->drawSolidCircle({225, 185}, 46, 0, 40, 1, 0.55f, {0.95f, 0.7f, 0.2f, 0.9f});
    shapes->drawDot({225, 185}, 10, {0.2f, 0.1f, 0, 1});
    Vec2 previous{30, 60};
    for (int i = 1; i <= 8; ++i) {
        // Odd steps go up to 100 and even ones down to 60, which gives a zigzag from x 30 to 278.
        Vec2 next{30 + i * 31.f, i % 2 ? 100.f : 60.f};
        shapes->drawSegment(previous, next, 4, {0.4f + 0.07f * i, 0.9f - 0.08f * i, 0.5f, 1});
        previous = next;
    }
    p->addChild(shapes);

    // Needs a node of its own, as the rotation turns a whole node. Its corners lie around its own
    // origin, which is then placed at the centre of the hexagon.
    engine::DrawNode* spinner = engine::DrawNode::create();
    spinner->drawPolygon({{-18, -12}, {18, -12}, {0, 20}}, {0.9f, 0.3f, 0.35f, 1}, 0, {});
    spinner->setPosition(80, 175);
    spinner->runAction(forever(engine::RotateBy::create(3, -360)));
    p->addChild(spinner);
}

void DemoScene::addClipping(Node* p) {
    const engine::Rect window{{30, 45}, {250, 170}};
    engine::ClippingRectNode* clip = engine::ClippingRectNode::create(window);
    p->addChild(clip);
    engine::DrawNode* floor = engine::DrawNode::create();
    floor->drawPolygon({window.origin,
                        {window.origin.x + window.size.width, window.origin.y},
                        {window.origin.x + window.size.width, window.origin.y + window.size.height},
                        {window.origin.x, window.origin.y + window.size.height}},
                       {0.08f, 0.2f, 0.12f, 1}, 0, {});
    clip->addChild(floor);
    // A belt of creeps wider than the window; it moves one spacing and jumps back, so it looks endless.
    constexpr float kSpacing = 70;
    Node* belt = Node::create();
    for (int i = 0; i < 6; ++i) {
        if (engine::Sprite* creep = sprite("creep.png", {i * kSpacing, 0}, belt)) creep->setScale(1.3f);
    }
    belt->setPosition(window.origin.x, window.origin.y + 60);
    // After one spacing each creep stands where its left neighbour started, so the jump back does
    // not show. Six creeps reach from x 30 to 380, and after the move still to 310, past the
    // window's right edge at 280. The belt must be positioned before this line, because Place
    // takes the position read here.
    belt->runAction(forever(engine::Sequence::create(
        {engine::MoveBy::create(1, {-kSpacing, 0}), engine::Place::create(belt->getPosition())})));
    clip->addChild(belt);
    // Centred on the right edge of the window, so the clipping cuts it in half.
    if (engine::Sprite* ring =
            sprite("ring.png", {window.origin.x + window.size.width, window.origin.y + 140}, clip))
        ring->setScale(1.2f);

    // Belongs to the panel and not to the clipping node, which would cut off the outer half of the
    // lines.
    engine::DrawNode* frameLines = engine::DrawNode::create();
    const Vec2 corners[] = {window.origin,
                            {window.origin.x + window.size.width, window.origin.y},
                            {window.origin.x + window.size.width, window.origin.y + window.size.height},
                            {window.origin.x, window.origin.y + window.size.height}};
    for (int i = 0; i < 4; ++i)
        frameLines->drawSegment(corners[i], corners[(i + 1) % 4], 1.5f, {0.85f, 0.95f, 1, 0.8f});
    p->addChild(frameLines);
}

void DemoScene::addRenderTarget(Node* p) {
    target_ = engine::RenderTarget::create(250, 180);
    // Without a target nothing is scheduled, so stamp can rely on target_ being set.
    if (!target_) return;
    target_->setPosition(kPanel.width / 2, 130);
    target_->clear({0.1f, 0.16f, 0.28f, 1});
    p->addChild(target_);
    // Twenty pictures at once give the first frame something to show; after that one is added
    // every tenth of a second.
    for (int i = 0; i < 20; ++i) stamp();
    schedule([this](float) { stamp(); }, "stamp", 0.1f);
}

// Draws one more picture into the target; drawings add up until the target is cleared.
void DemoScene::stamp() {
    constexpr int kPerRound = 60;
    const char* names[] = {"star.png", "coin.png", "heart.png"};
    // A new round starts every 60 pictures. As 60 is a multiple of 3, each round also starts with
    // the same picture name and repeats the one before it exactly.
    if (stamps_ % kPerRound == 0) target_->clear({0.1f, 0.16f, 0.28f, 1});
    int i = stamps_ % kPerRound;
    // A spiral by the golden angle fills the picture evenly and always the same way.
    float angle = float(i) * 2.39996f;
    // Grows from 6 to 88.6 at i = 59. With x stretched by 1.4 below, the centres stay within 124.1
    // and 88.6 of the middle (125, 90), so they remain inside the 250 x 180 target.
    float radius = 6 + 1.4f * float(i);
    engine::Sprite* s = engine::Sprite::createWithSpriteFrame(frame(names[stamps_ % 3]));
    // Counted before the null check, so a missing picture loses its turn but the spiral and the
    // clearing go on.
    ++stamps_;
    if (!s) return;
    s->setPosition(125 + std::cos(angle) * radius * 1.4f, 90 + std::sin(angle) * radius);
    s->setRotation(float(i * 23 % 360));
    s->setScale(0.7f + 0.02f * float(i % 10));
    // The sprite joins no parent: it is drawn this once, and only its pixels stay in the target.
    target_->drawNode(s);
}

void DemoScene::addGrayscale(Node* p) {
    engine::ShaderProgram* grayscale = engine::ShaderCache::shared().find(engine::ShaderCache::kGrayscale);
    const char* names[] = {"tower.png", "heart.png", "coin.png"};
    for (int i = 0; i < 3; ++i) {
        float y = 200 - i * 62.f;
        sprite(names[i], {95, y}, p);
        // The shader is set on this sprite alone, so its twin on the left, made from the same
        // frame, keeps its colours.
        if (engine::Sprite* gray = sprite(names[i], {215, y}, p)) gray->setShaderProgram(grayscale);
    }
    label("colour", kRegular, 16, {95, 30}, p, {170, 190, 215, 255});
    label("grayscale", kRegular, 16, {215, 30}, p, {170, 190, 215, 255});
}

void DemoScene::addMenu(Node* p) {
    pressCoin_ = sprite("coin.png", {kPanel.width / 2, 195}, p);
    if (pressCoin_) pressCoin_->setScale(1.6f);
    pressLabel_ = label("not pressed yet", kRegular, 18, {kPanel.width / 2, 55}, p, {170, 190, 215, 255});
    if (pressLabel_) pressLabel_->setName("press_count");

    engine::MenuItemImage* button = engine::MenuItemImage::create(
        frame("button_normal.png"), frame("button_selected.png"), frame("button_disabled.png"),
        [this](engine::Ref*) {
            ++presses_;
            if (pressLabel_)
                pressLabel_->setString("pressed " + std::to_string(presses_) +
                                       (presses_ == 1 ? " time" : " times"));
            // A click during the half-second jump still counts but starts no second one, as two
            // overlapping jumps would both move the coin.
            if (pressCoin_ && pressCoin_->getNumberOfRunningActions() == 0)
                pressCoin_->runAction(engine::JumpBy::create(0.5f, {0, 0}, 40, 1));
        });
    if (!button) return;
    button->setName("press_me");
    button->setAnchorPoint({0.5f, 0.5f});
    button->setPosition(kPanel.width / 2, 115);
    // A child of the button, so the position is in the button's own coordinates and the text moves
    // with it.
    label("Press me", kBold, 22, {80, 28}, button);
    engine::Menu* menu = engine::Menu::createWithItems({button});
    // With the menu at the origin, the button's position is measured in the panel's content
    // coordinates like everything else here.
    menu->setPosition(0, 0);
    p->addChild(menu);
}
