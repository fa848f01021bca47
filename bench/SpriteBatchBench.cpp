#include <benchmark/benchmark.h>

#include <vector>

#include "engine/platform/EglOffscreenView.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/resources/Texture.h"

using namespace engine;

// 10,000 sprites from two atlases, each atlas drawn with two blend modes: the floor for draw
// calls is 2 textures x 2 blends = 4. Time per frame is compared with the floor of the same vertex
// data drawn as one pre-built buffer (one backend call, no per-sprite work).
namespace {

constexpr int kSprites = 10000;
constexpr float kDesignW = 1366, kDesignH = 768;

struct Scene {
    RefPtr<EglOffscreenView> view;
    std::unique_ptr<Renderer> headless;
    RefPtr<Texture> atlases[2];
    struct Sprite {
        AffineTransform world;
        int atlas;
        bool additive;
        Rect frame;
    };
    std::vector<Sprite> sprites;

    Scene() {
        view = EglOffscreenView::create({kDesignW, kDesignH});
        if (!view) headless = std::make_unique<Renderer>();
        for (auto& atlas : atlases) atlas = Texture::fromImage(Image(256, 256, {200, 120, 40, 255}));
        for (int i = 0; i < kSprites; ++i) {
            // Grouped as a scene graph groups them: by layer, then by atlas.
            int group = i * 4 / kSprites;
            float x = float((i * 37) % 1300), y = float((i * 53) % 740);
            AffineTransform world = AffineTransform::translation(x, y);
            world.a = world.d = 0.9f + float(i % 7) * 0.05f;
            sprites.push_back({world, group / 2, group % 2 == 1, {float(i % 8) * 32, float(i / 8 % 8) * 32, 24, 24}});
        }
    }
    Renderer& renderer() { return view ? *view->renderer() : *headless; }
    // Waits for the GPU so each iteration measures the whole frame.
    void finish() {
        if (view) view->readPixels();
    }
};

Scene& scene() {
    static Scene shared;
    return shared;
}

void BM_SpriteBatchFrame(benchmark::State& state) {
    Scene& s = scene();
    Renderer& renderer = s.renderer();
    for (auto _ : state) {
        renderer.beginFrame({kDesignW, kDesignH}, {0, 0, kDesignW, kDesignH}, {kDesignW, kDesignH});
        for (const Scene::Sprite& sprite : s.sprites) {
            Texture& atlas = *s.atlases[sprite.atlas];
            Quad quad = Renderer::makeQuad(sprite.world, {0, 0, sprite.frame.size.width, sprite.frame.size.height},
                                           {255, 255, 255, 255});
            Renderer::setTexCoords(quad, atlas, sprite.frame, false);
            renderer.drawQuad(quad, {&atlas, sprite.additive ? BlendFunc::additive() : BlendFunc::alphaPremultiplied()});
        }
        renderer.endFrame();
        s.finish();
    }
    state.counters["draw_calls"] = double(renderer.lastFrameStats().drawCalls);
    state.counters["draw_call_floor"] = 4;
    state.counters["gpu"] = s.view ? 1 : 0;
}
BENCHMARK(BM_SpriteBatchFrame)->Unit(benchmark::kMillisecond);

// The floor: the frame's vertices, built once, drawn in one call per texture and blend.
void BM_SpriteBatchFloor(benchmark::State& state) {
    Scene& s = scene();
    Renderer& renderer = s.renderer();
    RenderBackend& backend = renderer.backend();
    std::vector<Vertex> vertices[4];
    std::vector<std::uint16_t> indices;
    for (const Scene::Sprite& sprite : s.sprites) {
        Quad quad = Renderer::makeQuad(sprite.world, {0, 0, sprite.frame.size.width, sprite.frame.size.height},
                                       {255, 255, 255, 255});
        Renderer::setTexCoords(quad, *s.atlases[sprite.atlas], sprite.frame, false);
        const Vertex* corners = &quad.bl;
        vertices[sprite.atlas * 2 + sprite.additive].insert(vertices[sprite.atlas * 2 + sprite.additive].end(),
                                                             corners, corners + 4);
    }
    for (int q = 0; q < kSprites; ++q) {
        for (int k : {0, 1, 2, 2, 1, 3}) indices.push_back(std::uint16_t(q * 4 + k));
    }
    float mvp[16] = {2 / kDesignW, 0, 0, 0, 0, 2 / kDesignH, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
    // One frame through the renderer uploads the textures and links the program.
    renderer.beginFrame({kDesignW, kDesignH}, {0, 0, kDesignW, kDesignH}, {kDesignW, kDesignH});
    renderer.drawQuad(Renderer::makeQuad({}, {0, 0, 1, 1}, {}), {s.atlases[0].get()});
    renderer.drawQuad(Renderer::makeQuad({}, {0, 0, 1, 1}, {}), {s.atlases[1].get()});
    renderer.endFrame();
    const std::uint32_t program = ShaderCache::shared().defaultProgram()->use(backend);
    for (auto _ : state) {
        backend.beginFrame();
        backend.bindTarget(0, {0, 0, int(kDesignW), int(kDesignH)});
        backend.clear({0, 0, 0, 1});
        for (int group = 0; group < 4; ++group) {
            const std::vector<Vertex>& v = vertices[group];
            backend.draw(program, s.atlases[group / 2]->gpuHandle(backend),
                         group % 2 ? BlendFunc::additive() : BlendFunc::alphaPremultiplied(), mvp, v.data(), v.size(),
                         indices.data(), v.size() / 4 * 6);
        }
        backend.endFrame();
        s.finish();
    }
}
BENCHMARK(BM_SpriteBatchFloor)->Unit(benchmark::kMillisecond);

}  // namespace
