/*
 * Keeps shader programs in one process-wide map by name and brings them back after their GPU
 * objects are lost. The constructor registers the two built-ins from the source strings here.
 * Lookups fall back to loading a file pair, and the map's references keep programs alive behind
 * the raw pointers handed out.
 */
#include "engine/render/ShaderCache.h"

namespace engine {

namespace {
const char* const kVertexSource = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_mvp;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = u_mvp * vec4(a_position, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

// GLSL ES gives fragment shaders no default float precision, so one is declared there; the guard
// hides it from desktop GLSL.
const char* const kFragmentSource = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// Rec. 601 luma weights; premultiplied colour stays premultiplied because the weights sum to 1.
const char* const kGrayscaleSource = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord) * v_color;
    float l = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(l, l, l, c.a);
}
)";
}  // namespace

ShaderCache& ShaderCache::shared() {
    static ShaderCache cache;
    return cache;
}

ShaderCache::ShaderCache() {
    // Built-ins link lazily on the renderer's backend, so they exist even before any GPU does.
    programs_[kDefault] = ShaderProgram::createWithSources(kDefault, kVertexSource, kFragmentSource);
    programs_[kGrayscale] = ShaderProgram::createWithSources(kGrayscale, kVertexSource, kGrayscaleSource);
}

const char* ShaderCache::defaultVertexSource() {
    return kVertexSource;
}
const char* ShaderCache::defaultFragmentSource() {
    return kFragmentSource;
}
const char* ShaderCache::grayscaleFragmentSource() {
    return kGrayscaleSource;
}

ShaderProgram* ShaderCache::find(const std::string& name) {
    auto it = programs_.find(name);
    return it == programs_.end() ? nullptr : it->second.get();
}

// A failed load is not stored, so asking again for the same name reads the files again.
ShaderProgram* ShaderCache::getOrLoad(const std::string& name) {
    if (ShaderProgram* known = find(name)) return known;
    RefPtr<ShaderProgram> program = ShaderProgram::createWithName(name);
    if (!program) return nullptr;
    programs_[name] = program;
    return program.get();
}

// Replaces an entry already registered under this name; null is ignored and leaves it in place.
void ShaderCache::add(const std::string& name, ShaderProgram* program) {
    if (program) programs_[name] = program;
}

// Programs are updated in place, so pointers held by materials stay valid. The order matters: new
// sources must be in before the link, and uniforms are marked for upload only once the new program
// exists.
void ShaderCache::reloadAll() {
    for (auto& [name, program] : programs_) {
        program->reset();
        // A built-in, or a program whose files went away, keeps the sources it has.
        if (!program->vertexPath().empty())
            program->initWithFiles(program->vertexPath(), program->fragmentPath());
        program->link();
        program->updateUniforms();
    }
}

}  // namespace engine
