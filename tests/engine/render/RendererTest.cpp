/*
 * Draws through a Renderer whose NullBackend records draw calls and counters, then checks those
 * records. Quads and triangles are queued between beginFrame() and endFrame(), and the renderer
 * sorts and batches them, so the frame tests read the records after endFrame(). Texture
 * coordinates are checked on a Quad directly, with no frame at all. The last tests cover shader
 * programs and GPU object recreation, where handles and uniforms have to be established again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/resources/Texture.h"

using namespace engine;

namespace {

// The members are public because the case tables below hold lambdas that reach them through a
// RendererTest&; protected members would be refused there even inside a derived test class.
class RendererTest : public testing::Test {
public:
    // The renderer owns the backend. The downcast in backend() is valid because this constructor
    // is where the backend is chosen, and it is a NullBackend.
    RendererTest() : renderer_(std::make_unique<NullBackend>()) {}

    NullBackend& backend() { return static_cast<NullBackend&>(renderer_.backend()); }
    // Design 100 x 50 shown at scale 2 with a 10-pixel bar on the left.
    void begin() { renderer_.beginFrame({100, 50}, {10, 0, 200, 100}, {220, 100}); }
    // The geometry is the same 10 x 10 white square for each call, so texture, blend, program and
    // z are the only things that can decide how quads batch.
    void quad(Texture* texture, BlendFunc blend = BlendFunc::alphaPremultiplied(), float z = 0,
              ShaderProgram* program = nullptr) {
        renderer_.drawQuad(Renderer::makeQuad({}, {0, 0, 10, 10}, {255, 255, 255, 255}),
                           {texture, blend, program}, z);
    }

    // Declared before the textures, so it is destroyed after them and the backend is still alive
    // when they go.
    Renderer renderer_;
    RefPtr<Texture> a_ = makeRef<Texture>(8, 8);
    RefPtr<Texture> b_ = makeRef<Texture>(8, 8);
};

}  // namespace

TEST_F(RendererTest, ConsecutiveCompatibleQuadsBecomeOneDrawCall) {
    struct Case {
        const char* name;
        std::function<void(RendererTest&)> draw;
        std::size_t drawCalls;
    };
    // All cases run on one renderer in successive frames, so each count also relies on
    // beginFrame() starting the counters again.
    const Case cases[] = {
        {"same texture",
         [](RendererTest& t) {
             for (int i = 0; i < 100; ++i) t.quad(t.a_.get());
         },
         1},
        {"alternating textures",
         [](RendererTest& t) {
             // Even i draws b_ and odd i draws a_, so no two neighbours share a texture. At equal
             // z the drawing order is kept, which leaves ten separate calls; the quads are not
             // gathered by texture.
             for (int i = 0; i < 10; ++i) t.quad(i % 2 ? t.a_.get() : t.b_.get());
         },
         10},
        {"blend change",
         [](RendererTest& t) {
             // One premultiplied quad, then two additive ones that merge: 1 + 1 = 2 calls.
             t.quad(t.a_.get());
             t.quad(t.a_.get(), BlendFunc::additive());
             t.quad(t.a_.get(), BlendFunc::additive());
         },
         2},
        {"program change",
         [](RendererTest& t) {
             t.quad(t.a_.get());
             // Texture and blend match the quad before, so the program alone forces the second
             // call.
             t.quad(t.a_.get(), BlendFunc::alphaPremultiplied(), 0, ShaderCache::shared().find("grayscale"));
         },
         2},
        {"global z regroups",
         [](RendererTest& t) {
             // In submission order a, b, a would need three calls. Sorted by z it becomes a, a, b,
             // and the two quads at z 0 merge.
             t.quad(t.a_.get(), BlendFunc::alphaPremultiplied(), 0);
             t.quad(t.b_.get(), BlendFunc::alphaPremultiplied(), 1);
             t.quad(t.a_.get(), BlendFunc::alphaPremultiplied(), 0);
         },
         2},
        {"scissor splits",
         [](RendererTest& t) {
             // The three quads differ only in the clip in force: none, the pushed one, then none
             // again after the pop. A batch has one scissor, so none of them can join.
             t.quad(t.a_.get());
             t.renderer_.pushScissor({0, 0, 10, 10});
             t.quad(t.a_.get());
             t.renderer_.popScissor();
             t.quad(t.a_.get());
         },
         3},
        {"untextured shapes share the white texture",
         [](RendererTest& t) {
             // Quads with a null texture and triangles drawn with a default state must end up with
             // equal batch state, or this sequence would take three calls.
             Vertex v[3] = {{{0, 0}, 0, 0, {}}, {{1, 0}, 0, 0, {}}, {{0, 1}, 0, 0, {}}};
             std::uint16_t i[3] = {0, 1, 2};
             t.quad(nullptr);
             t.renderer_.drawTriangles(v, 3, i, 3, {});
             t.quad(nullptr);
         },
         1},
    };
    for (const Case& c : cases) {
        begin();
        c.draw(*this);
        renderer_.endFrame();
        // The renderer's own statistics and the calls that reached the backend must agree.
        EXPECT_EQ(renderer_.lastFrameStats().drawCalls, c.drawCalls) << c.name;
        EXPECT_EQ(backend().counters().drawCalls, c.drawCalls) << c.name;
    }
}

TEST_F(RendererTest, GlobalZSortIsStableAndMixedBatchesKeepTheirIndices) {
    begin();
    // This quad and the triangle below share texture, blend and z 5, so they form one batch. The
    // quad of b_ is queued last at z -1, yet moves ahead of both.
    quad(a_.get(), BlendFunc::alphaPremultiplied(), 5);
    Vertex v[3] = {{{0, 0}, 0, 0, {}}, {{1, 0}, 0, 0, {}}, {{0, 1}, 0, 0, {}}};
    std::uint16_t i[3] = {2, 1, 0};
    renderer_.drawTriangles(v, 3, i, 3, {a_.get()}, 5);
    quad(b_.get(), BlendFunc::alphaPremultiplied(), -1);
    renderer_.endFrame();
    ASSERT_EQ(backend().drawCalls().size(), 2u);
    EXPECT_EQ(backend().drawCalls()[0].texture, b_->gpuHandle(backend())) << "lowest global z first";
    // A quad brings 4 vertices and 6 indices, the triangle 3 and 3: 4 + 3 = 7 and 6 + 3 = 9.
    EXPECT_EQ(backend().drawCalls()[1].vertexCount, 7u);
    EXPECT_EQ(backend().drawCalls()[1].indexCount, 9u);
    EXPECT_EQ(renderer_.lastFrameStats().quads, 2u);
    // Quads count as two triangles each, so 2 x 2 + 1 = 5, while the quad counter leaves the plain
    // triangle out.
    EXPECT_EQ(renderer_.lastFrameStats().triangles, 5u);
}

TEST_F(RendererTest, SortScopesOrderWithinThemselvesAndDrawInTheirPlace) {
    // Each letter draws one quad of its own texture; "(" opens a scope at the z that follows
    // the letter's, ")" closes it. Every quad is its own draw call, in drawing order.
    struct Draw {
        char what;
        float z;
    };
    struct Case {
        const char* name;
        std::vector<Draw> draws;
        const char* order;
    };
    // A scope takes one place among its siblings, at its own z. In the nested case the inner scope
    // (z 1) gives c, b; the outer one then orders inner 1, d 2, a 3 into c, b, d, a; e has the
    // outer scope's z but was queued later, so it follows. In the "not folded" case the scope at z
    // 5 comes last, after a and b.
    const Case cases[] = {
        {"higher z later inside a scope", {{'(', 0}, {'a', 2}, {'b', 1}, {')', 0}}, "ba"},
        {"a scope stays between its siblings",
         {{'a', 0}, {'(', 0}, {'b', 5}, {'c', 0}, {')', 0}, {'d', 0}, {'e', 1}},
         "acbde"},
        {"a scope sorts at its own z", {{'a', 1}, {'(', 0}, {'b', 0}, {')', 0}, {'c', -1}}, "cba"},
        {"nested scopes",
         {{'(', 0}, {'a', 3}, {'(', 1}, {'b', 9}, {'c', -1}, {')', 0}, {'d', 2}, {')', 0}, {'e', 0}},
         "cbdae"},
        {"a draw after a scope is not folded into it",
         {{'(', 5}, {'a', 0}, {')', 0}, {'a', 0}, {'b', 1}},
         "aba"},
        {"an unclosed scope ends with the frame", {{'a', 1}, {'(', 0}, {'b', 2}}, "ba"},
    };
    // One texture for each letter a to e. Distinct textures keep neighbouring quads from merging
    // and let the recorded handle be turned back into its letter.
    RefPtr<Texture> textures[5];
    for (RefPtr<Texture>& texture : textures) texture = makeRef<Texture>(8, 8);
    for (const Case& c : cases) {
        begin();
        for (const Draw& draw : c.draws) {
            if (draw.what == '(')
                renderer_.beginSortScope(draw.z);
            else if (draw.what == ')')
                renderer_.endSortScope();
            else
                quad(textures[draw.what - 'a'].get(), BlendFunc::alphaPremultiplied(), draw.z);
        }
        renderer_.endFrame();
        // Rebuilds the drawing order as letters by matching each call's texture handle against the
        // five textures.
        std::string order;
        for (const NullBackend::DrawCall& call : backend().drawCalls())
            for (int t = 0; t < 5; ++t)
                if (call.texture == textures[t]->gpuHandle(backend())) order += char('a' + t);
        EXPECT_EQ(order, c.order) << c.name;
    }
}

TEST_F(RendererTest, LargeBatchesSplitAtTheSixteenBitIndexLimit) {
    // 20000 quads need 80000 vertices, but a 16-bit index reaches 65536. The first call is filled
    // with 16384 whole quads and the second takes the other 3616, or 14464 vertices.
    std::vector<Quad> quads(20000, Renderer::makeQuad({}, {0, 0, 1, 1}, {}));
    begin();
    renderer_.drawQuads(quads.data(), quads.size(), {a_.get()});
    renderer_.endFrame();
    ASSERT_EQ(backend().drawCalls().size(), 2u);
    EXPECT_EQ(backend().drawCalls()[0].vertexCount, 65536u);
    EXPECT_EQ(backend().counters().vertices, 80000u);
}

TEST_F(RendererTest, ScissorMapsDesignUnitsThroughTheViewportAndNests) {
    begin();
    // With scale 2 and the 10-pixel bar, x becomes 10 + 10 x 2 = 30 and y becomes 5 x 2 = 10, with
    // size 40 x 20.
    renderer_.pushScissor({10, 5, 20, 10});
    quad(a_.get());
    // Alone this would cover x 50 to 150 and y 0 to 100. Cut by the outer clip, x 30 to 70 and y
    // 10 to 30, it leaves 20 x 20 pixels at (50, 10).
    renderer_.pushScissor({20, 0, 50, 50});
    quad(b_.get());
    renderer_.popScissor();
    renderer_.popScissor();
    quad(a_.get());
    renderer_.endFrame();
    const auto& calls = backend().drawCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_TRUE(calls[0].scissored);
    EXPECT_EQ(calls[0].scissor, (PixelRect{30, 10, 40, 20}));
    EXPECT_EQ(calls[1].scissor, (PixelRect{50, 10, 20, 20})) << "inner clip intersects the outer one";
    EXPECT_FALSE(calls[2].scissored);
}

TEST_F(RendererTest, TargetPassesRunBeforeTheFrameOrAtOnceOutsideIt) {
    RefPtr<Texture> target = Texture::createRenderTarget(32, 32);
    begin();
    quad(a_.get());
    // Queued after the quad of a_ but recorded before it, so that a target's content is ready when
    // the frame draws.
    renderer_.beginTarget(target.get());
    quad(b_.get());
    renderer_.endTarget();
    renderer_.endFrame();
    const auto& calls = backend().drawCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].target, 0u) << "the pass draws first, into its target";
    EXPECT_EQ(calls[0].texture, b_->gpuHandle(backend()));
    EXPECT_EQ(calls[1].target, 0u);
    EXPECT_EQ(renderer_.lastFrameStats().targetPasses, 1u);

    // Called on the backend directly, this starts the counters again without opening a renderer
    // frame, so the pass below runs outside one.
    backend().beginFrame();
    renderer_.beginTarget(target.get());
    quad(a_.get());
    renderer_.endTarget();
    EXPECT_EQ(backend().counters().drawCalls, 1u) << "outside a frame the pass is drawn when it ends";

    backend().beginFrame();
    RefPtr<Texture> plain = makeRef<Texture>(4, 4);
    // Silences the log while a plain texture is passed as a target; the old sink goes back before
    // the check.
    Log::Sink old = Log::setSink([](std::string_view, std::string_view) {});
    renderer_.beginTarget(plain.get());
    quad(a_.get());
    renderer_.endTarget();
    Log::setSink(old);
    EXPECT_EQ(backend().counters().drawCalls, 0u) << "a texture that is not a target takes no drawing";
}

TEST_F(RendererTest, TexCoordsFollowRotatedFramesAndFlippedTargets) {
    RefPtr<Texture> atlas = makeRef<Texture>(100, 50);
    Quad q = Renderer::makeQuad({}, {0, 0, 20, 10}, {});
    // The region is x 10 to 30 of 100 and y 5 to 15 of 50, so both u and v run from 0.1 to 0.3.
    Renderer::setTexCoords(q, *atlas, {10, 5, 20, 10}, false);
    EXPECT_FLOAT_EQ(q.tl.u, 0.1f);
    EXPECT_FLOAT_EQ(q.tl.v, 0.1f);
    EXPECT_FLOAT_EQ(q.br.u, 0.3f);
    EXPECT_FLOAT_EQ(q.br.v, 0.3f);

    // Rotated: the 20 x 10 frame occupies 10 x 20 texels; its top-left sits at the region's top-right.
    Renderer::setTexCoords(q, *atlas, {10, 5, 20, 10}, true);
    // The region now spans x 10 to 20 and y 5 to 25. The quad's top-left takes (20/100, 5/50), its
    // bottom-left (10/100, 5/50) and its bottom-right (10/100, 25/50).
    EXPECT_FLOAT_EQ(q.tl.u, 0.2f);
    EXPECT_FLOAT_EQ(q.tl.v, 0.1f);
    EXPECT_FLOAT_EQ(q.bl.u, 0.1f);
    EXPECT_FLOAT_EQ(q.bl.v, 0.1f);
    EXPECT_FLOAT_EQ(q.br.u, 0.1f);
    EXPECT_FLOAT_EQ(q.br.v, 0.5f);

    RefPtr<Texture> target = Texture::createRenderTarget(10, 10);
    Renderer::setTexCoords(q, *target, {0, 0, 10, 10}, false);
    EXPECT_FLOAT_EQ(q.tl.v, 1.f) << "a render target's top row is its last";
    EXPECT_FLOAT_EQ(q.bl.v, 0.f);
}

TEST(ShaderProgram, FailuresGiveNullAndUniformsAreReappliedAfterReset) {
    Renderer renderer(std::make_unique<NullBackend>());
    auto& backend = static_cast<NullBackend&>(renderer.backend());
    Log::Sink old = Log::setSink([](std::string_view, std::string_view) {});
    EXPECT_FALSE(ShaderProgram::createWithName("shaders/does_not_exist"));
    // The marker given as the fragment source makes the backend refuse the program, which covers a
    // failed build as opposed to a missing file.
    EXPECT_FALSE(ShaderProgram::createWithSources("broken", "void main() {}", NullBackend::kFailMarker));
    EXPECT_FALSE(ShaderCache::shared().getOrLoad("shaders/does_not_exist"));
    Log::setSink(old);

    RefPtr<ShaderProgram> program = ShaderProgram::createWithSources(
        "blur", ShaderCache::defaultVertexSource(), ShaderCache::defaultFragmentSource());
    ASSERT_TRUE(program);
    std::uint32_t first = program->handle();
    EXPECT_NE(first, 0u);
    // Set before the first use(), so the program has to hold the values until then. The first
    // use() sends both and the second sends nothing.
    program->setUniformInt("u_blur", 10);
    program->setUniformVec2("u_step", {1, 2});
    backend.beginFrame();
    program->use(backend);
    program->use(backend);
    EXPECT_EQ(backend.counters().uniformsSet, 2u) << "kept uniforms apply once";

    // Reset gives up the handle but keeps the uniform values. After the relink both are sent once
    // more, which takes the counter from 2 to 4.
    program->reset();
    EXPECT_EQ(program->handle(), 0u);
    ASSERT_TRUE(program->link());
    program->updateUniforms();
    EXPECT_NE(program->handle(), first);
    program->use(backend);
    EXPECT_EQ(backend.counters().uniformsSet, 4u) << "a relinked program gets its uniforms again";
}

TEST(ShaderCache, BuiltInsExistAndRecreationRaisesTheHandler) {
    Renderer renderer(std::make_unique<NullBackend>());
    ASSERT_NE(ShaderCache::shared().find("default"), nullptr);
    ASSERT_NE(ShaderCache::shared().find("grayscale"), nullptr);
    RefPtr<Texture> texture = makeRef<Texture>(4, 4);
    // Asking for the handle uploads the texture. Without this, the later check that it is not
    // uploaded would pass without proving anything.
    texture->gpuHandle(renderer.backend());
    int raised = 0;
    renderer.setRecreatedHandler([&] { ++raised; });
    renderer.recreateGpuObjects();
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(texture->isUploadedTo(renderer.backend())) << "uploaded again at the next draw";
    EXPECT_NE(ShaderCache::shared().find("default")->handle(), 0u) << "built-ins relink at once";
}
