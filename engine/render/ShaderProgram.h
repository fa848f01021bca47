#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/render/RenderBackend.h"

namespace engine {

// A GPU program in GLSL ES 1.00 (written without a #version line, so the same text also compiles as
// GLSL 1.10 on a desktop GL context). Every program sees the same fixed names:
//
//   attribute vec2 a_position;   design units (slot 0)
//   attribute vec2 a_texCoord;   0..1 (slot 1)
//   attribute vec4 a_color;      vertex colour, premultiplied when the texture is (slot 2)
//   uniform mat4 u_mvp;          design units -> clip space, set by the renderer
//   uniform sampler2D u_texture; texture unit 0, set by the renderer
//
// and by convention passes `varying vec2 v_texCoord; varying vec4 v_color;` to its fragment shader.
// Uniforms set here are kept, so they are applied again after a relink.
//
// The GPU program is made on a backend: at link() on the active one when there is one, otherwise
// (headless, or another backend) the first time the renderer draws with it.
class ShaderProgram : public Ref {
public:
    static constexpr const char* kPositionAttribute = "a_position";
    static constexpr const char* kTexCoordAttribute = "a_texCoord";
    static constexpr const char* kColorAttribute = "a_color";
    static constexpr const char* kMvpUniform = "u_mvp";
    static constexpr const char* kTextureUniform = "u_texture";
    enum AttributeSlot : unsigned { kPositionSlot = 0, kTexCoordSlot = 1, kColorSlot = 2 };

    // Null (and a log line) when a source is empty or, with an active backend, fails to link.
    static RefPtr<ShaderProgram> createWithSources(std::string name, std::string vertexSource,
                                                   std::string fragmentSource);
    static RefPtr<ShaderProgram> createWithFiles(const std::string& vertexPath,
                                                 const std::string& fragmentPath);
    // name + ".vsh" and name + ".fsh".
    static RefPtr<ShaderProgram> createWithName(const std::string& name);

    ~ShaderProgram() override;

    const std::string& name() const { return name_; }
    // The graphics handle on the backend that last linked it; 0 before.
    std::uint32_t handle() const { return handle_; }
    // Empty for programs built from sources in code.
    const std::string& vertexPath() const { return vertexPath_; }
    const std::string& fragmentPath() const { return fragmentPath_; }

    // The reload steps after a lost context: drop the GPU program, read the two files again (false
    // when the program has no files or they are gone), link, and mark every kept uniform for
    // re-application.
    void reset();
    bool initWithFiles(const std::string& vertexPath, const std::string& fragmentPath);
    bool link();
    void updateUniforms();

    void setUniformInt(const std::string& name, int value);
    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, Vec2 value);
    void setUniformVec4(const std::string& name, float x, float y, float z, float w);

    // For the renderer: the linked program on `backend` with its uniforms applied; 0 when it
    // cannot be built there.
    std::uint32_t use(RenderBackend& backend);
    // The context holding every program of `backend` is gone: their handles are forgotten
    // without being deleted, and each links again when next used.
    static void forgetAll(const RenderBackend& backend);

private:
    struct Uniform {
        std::string name;
        UniformType type;
        float values[4];
        std::uint64_t appliedOn = 0;  // backend id it was last applied on; 0 = pending
        int location = -1;
    };
    ShaderProgram(std::string name, std::string vertexSource, std::string fragmentSource);
    bool linkOn(RenderBackend& backend);
    void setUniform(const std::string& name, UniformType type, const float* values, int count);

    std::string name_;
    std::string vertexSource_, fragmentSource_;
    std::string vertexPath_, fragmentPath_;
    std::vector<Uniform> uniforms_;
    std::uint64_t backendId_ = 0;
    std::uint32_t handle_ = 0;
};

}  // namespace engine
