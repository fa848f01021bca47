/*
 * Measures a director frame over a fixed sprite scene and, beside it, a loop that hands the
 * backend four vertex arrays prepared beforehand. Both sides make a BatchScene, whose constructor
 * resets the shared Director, picks a view, fills the scene group by group and runs one frame, so
 * that work stays outside the timing. The frame side then steps mainLoop and reads the renderer's
 * statistics. The floor side reads back the sprites' transforms, colours and texture rectangles,
 * and relies on sprites() keeping the order in which the groups were filled.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/ReleasePool.h"
#include "engine/platform/EglOffscreenView.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

// 10,000 sprites from two atlases, each atlas drawn with two blend modes, as a scene groups
// them (one layer per atlas and blend). The floor for draw calls is 2 textures x 2 blends = 4.
// The time of a director frame (visit, batching, drawing) is compared with the floor of the
// same vertex data built once and drawn straight from one buffer per texture and blend.
// Without an EGL display both run on the null backend and measure the CPU side only.
namespace {

// Keep this divisible by four: the floor makes one index list for kSprites / 4 quads and draws it
// with each group. A quarter may hold at most 16384 quads, as the indices have 16 bits; now the
// highest is 2499 * 4 + 3 = 9999.
constexpr int kSprites = 10000;
constexpr float kWidth = 1366, kHeight = 768;

// The constructor and destructor both reset the one Director, so two of these must not be alive
// together.
class BatchScene {
public:
    BatchScene() {
        view_ = EglOffscreenView::create({kWidth, kHeight});
        if (!view_) headless_ = makeRef<HeadlessRendererView>();
        Director& director = Director::instance();
        director.reset();
        // The two view types share only their base, so one branch needs the cast for the
        // conditional to have a type.
        director.setView(view_ ? static_cast<View*>(view_.get()) : headless_.get());
        director.setDesignResolutionSize(kWidth, kHeight);
        scene_ = Scene::create();
        for (int a = 0; a < 2; ++a) {
            atlases_[a] = Texture::fromImage(Image(256, 256, {std::uint8_t(120 + a * 100), 90, 40, 255}));
            for (int f = 0; f < 64; ++f) {
                // Integer division gives the row: frame 10 is column 2, row 1, at 64,32. Frame 63
                // starts at 224,224 and ends at 248, inside the 256-pixel image.
                frames_[a].push_back(
                    makeRef<SpriteFrame>(atlases_[a], Rect{float(f % 8) * 32, float(f / 8) * 32, 24, 24}));
            }
        }
        for (int group = 0; group < 4; ++group) {
            Node* layer = Node::create();
            scene_->addChild(layer);
            // Groups 0 and 1 use atlas 0, groups 2 and 3 atlas 1, and odd groups blend additively.
            // The floor's draw loop repeats this mapping, so change both together.
            int atlas = group / 2;
            for (int i = group * kSprites / 4; i < (group + 1) * kSprites / 4; ++i) {
                Sprite* sprite = Sprite::createWithSpriteFrame(frames_[atlas][std::size_t(i % 64)].get());
                // The remainders spread the sprites the same way in each run and keep x within 12
                // to 1351 and y within 12 to 751, inside the view.
                sprite->setPosition(float((i * 37) % 1340) + 12, float((i * 53) % 740) + 12);
                sprite->setRotation(float(i % 360));
                sprite->setScale(0.8f + float(i % 5) * 0.1f);
                if (group % 2) sprite->setBlendFunc(BlendFunc::additive());
                layer->addChild(sprite);
                sprites_.push_back(sprite);
            }
        }
        director.runWithScene(scene_.get());
        director.mainLoop(1.f / 60);
    }
    ~BatchScene() {
        Director::instance().reset();
        ReleasePool::current().drain();
    }

    bool onGpu() const { return view_ != nullptr; }
    Renderer& renderer() { return view_ ? *view_->renderer() : headless_->nullRenderer; }
    const std::vector<Sprite*>& sprites() const { return sprites_; }
    Texture* atlas(int a) const { return atlases_[a].get(); }
    void finish() {
        if (view_) view_->swapBuffers();
    }

private:
    // Drawing through a renderer on the null backend where no GPU context exists.
    struct HeadlessRendererView : View {
        Size frameSize() const override { return {kWidth, kHeight}; }
        Renderer* renderer() override { return &nullRenderer; }
        Renderer nullRenderer{std::make_unique<NullBackend>()};
    };

    // Members are destroyed in reverse order, so the view and its renderer must be declared first
    // to outlast the scene and textures.
    RefPtr<EglOffscreenView> view_;
    RefPtr<HeadlessRendererView> headless_;
    RefPtr<Scene> scene_;
    RefPtr<Texture> atlases_[2];
    std::vector<RefPtr<SpriteFrame>> frames_[2];
    // Plain pointers, valid while scene_ holds the layers that own the sprites.
    std::vector<Sprite*> sprites_;
};

void BM_SpriteBatchFrame(benchmark::State& state) {
    BatchScene scene;
    Director& director = Director::instance();
    for (auto _ : state) director.mainLoop(1.f / 60);
    // These statistics cover the last frame, not the sum over the iterations, and must be read
    // before the scene is destroyed.
    state.counters["draw_calls"] = double(scene.renderer().lastFrameStats().drawCalls);
    state.counters["draw_call_floor"] = 4;
    state.counters["quads"] = double(scene.renderer().lastFrameStats().quads);
    state.counters["gpu"] = scene.onGpu();
}
BENCHMARK(BM_SpriteBatchFrame)->Unit(benchmark::kMillisecond);

void BM_SpriteBatchFloor(benchmark::State& state) {
    BatchScene scene;
    RenderBackend& backend = scene.renderer().backend();
    // The frame's vertex data, made once the way sprites make it.
    std::vector<Vertex> vertices[4];
    for (std::size_t i = 0; i < scene.sprites().size(); ++i) {
        Sprite* sprite = scene.sprites()[i];
        Quad quad = Renderer::makeQuad(sprite->getNodeToWorldTransform(), sprite->getQuadRect(),
                                       Renderer::quadColor(sprite->getDisplayedColor(), 255));
        Renderer::setTexCoords(quad, *sprite->getTexture(), sprite->getTextureRect(), false);
        // Recovers the constructor's group from the index: 2499 * 4 / 10000 is 0 and 2500 * 4 /
        // 10000 is 1.
        std::size_t group = i * 4 / scene.sprites().size();
        // Copies four vertices starting at bl, which needs Quad to keep its corners one after
        // another with bl first.
        const Vertex* corners = &quad.bl;
        vertices[group].insert(vertices[group].end(), corners, corners + 4);
    }
    std::vector<std::uint16_t> indices;
    for (int q = 0; q < kSprites / 4; ++q) {
        for (int k : {0, 1, 2, 2, 1, 3}) indices.push_back(std::uint16_t(q * 4 + k));
    }
    // Column by column, this maps x from 0..1366 and y from 0..768 to -1..1: x = 683 gives 683 * 2
    // / 1366 - 1 = 0.
    const float mvp[16] = {2 / kWidth, 0, 0, 0, 0, 2 / kHeight, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
    const std::uint32_t program = ShaderCache::shared().defaultProgram()->use(backend);
    const std::uint32_t textures[2] = {scene.atlas(0)->gpuHandle(backend),
                                       scene.atlas(1)->gpuHandle(backend)};
    for (auto _ : state) {
        backend.beginFrame();
        backend.bindTarget(0, {0, 0, int(kWidth), int(kHeight)});
        backend.clear({0, 0, 0, 1});
        for (int group = 0; group < 4; ++group) {
            backend.draw(program, textures[group / 2],
                         group % 2 ? BlendFunc::additive() : BlendFunc::alphaPremultiplied(), mvp,
                         vertices[group].data(), vertices[group].size(), indices.data(), indices.size());
        }
        backend.endFrame();
        scene.finish();
    }
    state.counters["gpu"] = scene.onGpu();
}
BENCHMARK(BM_SpriteBatchFloor)->Unit(benchmark::kMillisecond);

}  // namespace
