/*
 * Checks that the shader cache builds a new program for each request, forgets programs that no
 * caller holds, and reloads the live ones from their files when the renderer is recreated. The
 * fixture writes a pair of shader files to a temporary folder and collects the cache's own log
 * lines, which serve as evidence of the reloads. The cache is shared between the tests, so its
 * sizes come out right only because earlier holders have let go.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "app/services/CustomShadersCache.h"
#include "engine/core/Log.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kVertex = R"(
attribute vec2 a_position;
uniform mat4 u_mvp;
void main() { gl_Position = u_mvp * vec4(a_position, 0.0, 1.0); }
)";
constexpr const char* kFragment = "void main() { gl_FragColor = vec4(1.0); }\n";

// A null backend is the active one, so programs link (to fake handles) without a GPU.
class CustomShadersCacheTest : public testing::Test {
protected:
    void SetUp() override {
        // Only the cache's own lines are kept, since the sink is given those of other code too.
        // The sink captures the fixture, so TearDown must put the previous one back.
        quiet_ = engine::Log::setSink([this](std::string_view, std::string_view line) {
            if (line.starts_with("CustomShadersCache")) log_.emplace_back(line);
        });
        dir_.write("glow.vsh", kVertex);
        dir_.write("glow.fsh", kFragment);
    }
    void TearDown() override { engine::Log::setSink(quiet_); }
    static CustomShadersCache& cache() { return CustomShadersCache::shared(); }
    static void recreateRenderer() {
        engine::Director::instance().getInputDispatcher().dispatchCustomEvent(
            engine::InputDispatcher::kRendererRecreatedEvent);
    }
    // The line contains the program's handle, so it has to be built after the reload, which may
    // change the handle.
    std::string reloadLine(engine::ShaderProgram& program) const {
        return "CustomShadersCache: reload custom shader: [" + glow_ + ":" +
               std::to_string(program.handle()) + "]";
    }

    engine::Renderer renderer_;
    testing_support::TempDir dir_;
    // Built from dir_, so it must be declared after it. The path has no extension; the cache finds
    // glow.vsh and glow.fsh from it.
    std::string glow_ = dir_ / "glow";
    std::vector<std::string> log_;
    engine::Log::Sink quiet_;
};

}  // namespace

TEST_F(CustomShadersCacheTest, EveryCallerGetsItsOwnProgramAndOnlyLiveOnesStay) {
    IntrusivePtr<engine::ShaderProgram> first = cache().program(glow_);
    ASSERT_TRUE(first);
    EXPECT_EQ(cache().size(), 1u) << "entries of earlier users that let go are gone";
    IntrusivePtr<engine::ShaderProgram> second = cache().program(glow_);
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->name(), glow_);
    EXPECT_EQ(cache().size(), 2u);

    cache().remove(first.get());
    EXPECT_EQ(cache().size(), 1u) << "removed at once";
    // Letting go does not shrink the cache by itself. The next request drops the dead entry and
    // adds the new one, so the size is 1 again.
    second.reset();
    IntrusivePtr<engine::ShaderProgram> third = cache().program(glow_);
    EXPECT_EQ(cache().size(), 1u) << "a program nobody holds leaves at the next change";

    // A failed request gives null and leaves no entry behind.
    EXPECT_FALSE(cache().program(dir_ / "absent"));
    EXPECT_EQ(cache().size(), 1u);
}

TEST_F(CustomShadersCacheTest, TheRecreatedRendererReloadsLivePrograms) {
    // The director's reset drops every listener; the cache listens again when it gets programs.
    engine::Director::instance().reset();
    IntrusivePtr<engine::ShaderProgram> live = cache().program(glow_);
    IntrusivePtr<engine::ShaderProgram> gone = cache().program(glow_);
    ASSERT_TRUE(live && gone);
    live->setUniformFloat("u_strength", 2);
    gone.reset();

    recreateRenderer();
    ASSERT_NE(live->handle(), 0u);
    EXPECT_EQ(log_, std::vector<std::string>{reloadLine(*live)}) << "one line, for the live program only";

    // The files are read again: a broken fragment shader now fails to link.
    dir_.write("glow.fsh", std::string(engine::NullBackend::kFailMarker) + "\n" + kFragment);
    log_.clear();
    recreateRenderer();
    // The program object survives the failed link with a handle of 0, and the reload is still
    // logged, now with that 0.
    EXPECT_EQ(live->handle(), 0u);
    EXPECT_EQ(log_, std::vector<std::string>{reloadLine(*live)});
}
