/*
 * Owns a GPU shader program together with the sources and uniform values needed to rebuild it.
 * Setters only store values; use() links when the program does not belong to the given backend,
 * uploads what is outstanding and returns the handle to draw with. The pair backendId_ and handle_
 * tells the state: id 0 means not linked anywhere, while an id with handle 0 means linking failed
 * there. A set of live programs lets one call drop the handles of a whole backend.
 */
#include "engine/render/ShaderProgram.h"

#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/resources/FileUtils.h"

namespace engine {

namespace {
std::string readText(const std::string& path) {
    return FileUtils::shared().readText(path);
}

// Holds plain pointers that own nothing: the constructor adds each program and the destructor
// removes it, so a walk over the set meets no dead ones.
std::unordered_set<ShaderProgram*>& livePrograms() {
    static std::unordered_set<ShaderProgram*> programs;
    return programs;
}
}  // namespace

ShaderProgram::ShaderProgram(std::string name, std::string vertexSource, std::string fragmentSource)
    : name_(std::move(name)),
      vertexSource_(std::move(vertexSource)),
      fragmentSource_(std::move(fragmentSource)) {
    livePrograms().insert(this);
}

ShaderProgram::~ShaderProgram() {
    reset();
    livePrograms().erase(this);
}

// Drops handles without destroying them, unlike reset(). With the id at 0, the next use() links
// again and uploads the kept uniform values.
void ShaderProgram::forgetAll(const RenderBackend& backend) {
    for (ShaderProgram* program : livePrograms()) {
        if (program->backendId_ != backend.id()) continue;
        program->backendId_ = 0;
        program->handle_ = 0;
        program->updateUniforms();
    }
}

RefPtr<ShaderProgram> ShaderProgram::createWithSources(std::string name, std::string vertexSource,
                                                       std::string fragmentSource) {
    if (vertexSource.empty() || fragmentSource.empty()) {
        Log::format("shader", "program [%s] has no source", name.c_str());
        return nullptr;
    }
    auto program = RefPtr<ShaderProgram>::adopt(
        new ShaderProgram(std::move(name), std::move(vertexSource), std::move(fragmentSource)));
    if (!program->link()) return nullptr;
    return program;
}

RefPtr<ShaderProgram> ShaderProgram::createWithFiles(const std::string& vertexPath,
                                                     const std::string& fragmentPath) {
    std::string vertex = readText(vertexPath), fragment = readText(fragmentPath);
    if (vertex.empty() || fragment.empty()) {
        Log::format("shader", "cannot read shader files: [%s] [%s]", vertexPath.c_str(),
                    fragmentPath.c_str());
        return nullptr;
    }
    // The vertex path serves as the name, so link errors logged during creation show it;
    // createWithName puts its own name in afterwards.
    RefPtr<ShaderProgram> program = createWithSources(vertexPath, std::move(vertex), std::move(fragment));
    if (program) {
        program->vertexPath_ = vertexPath;
        program->fragmentPath_ = fragmentPath;
    }
    return program;
}

RefPtr<ShaderProgram> ShaderProgram::createWithName(const std::string& name) {
    RefPtr<ShaderProgram> program = createWithFiles(name + ".vsh", name + ".fsh");
    if (program) program->name_ = name;
    return program;
}

// Looks the owner up by id instead of keeping a pointer, so a backend that can no longer be found
// is skipped. Sources and uniform values stay.
void ShaderProgram::reset() {
    if (RenderBackend* owner = backendId_ ? RenderBackend::find(backendId_) : nullptr) {
        if (handle_) owner->destroyProgram(handle_);
    }
    backendId_ = 0;
    handle_ = 0;
}

// Both files are read before anything changes, so a failed read leaves the old sources and handle
// usable. Success leaves the program unlinked.
bool ShaderProgram::initWithFiles(const std::string& vertexPath, const std::string& fragmentPath) {
    std::string vertex = readText(vertexPath), fragment = readText(fragmentPath);
    if (vertex.empty() || fragment.empty()) return false;
    reset();
    vertexSource_ = std::move(vertex);
    fragmentSource_ = std::move(fragment);
    vertexPath_ = vertexPath;
    fragmentPath_ = fragmentPath;
    return true;
}

bool ShaderProgram::link() {
    RenderBackend* backend = RenderBackend::active();
    // Having no active backend counts as success, because use() links later.
    return backend ? linkOn(*backend) : true;
}

// Uploads nothing itself. Locations belong to one linked program, so they are forgotten along with
// the applied marks, and use() looks them up again.
void ShaderProgram::updateUniforms() {
    for (Uniform& uniform : uniforms_) {
        uniform.appliedOn = 0;
        uniform.location = -1;
    }
}

bool ShaderProgram::linkOn(RenderBackend& backend) {
    reset();
    std::string error;
    handle_ = backend.createProgram(vertexSource_, fragmentSource_, error);
    if (!handle_) {
        // Recording the id on failure too stops use() from linking again, and logging the same
        // error, at every draw.
        backendId_ = backend.id();
        Log::format("shader", "cannot link program [%s]: %s", name_.c_str(), error.c_str());
        return false;
    }
    backendId_ = backend.id();
    updateUniforms();
    return true;
}

std::uint32_t ShaderProgram::use(RenderBackend& backend) {
    if (backendId_ != backend.id()) linkOn(backend);
    if (!handle_) return 0;
    for (Uniform& uniform : uniforms_) {
        if (uniform.appliedOn == backend.id()) continue;
        if (uniform.location < 0) uniform.location = backend.uniformLocation(handle_, uniform.name.c_str());
        if (uniform.location >= 0)
            backend.setUniform(handle_, uniform.location, uniform.type, uniform.values);
        // Marked even when the location was not found, so a uniform the program lacks is not
        // looked up at every use.
        uniform.appliedOn = backend.id();
    }
    return handle_;
}

void ShaderProgram::setUniform(const std::string& name, UniformType type, const float* values, int count) {
    Uniform* slot = nullptr;
    for (Uniform& uniform : uniforms_) {
        if (uniform.name == name) slot = &uniform;
    }
    if (!slot) slot = &uniforms_.emplace_back(Uniform{name, type, {0, 0, 0, 0}});
    slot->type = type;
    // Unused components become 0: a Vec2 of (3, 4) is stored as {3, 4, 0, 0}.
    for (int i = 0; i < 4; ++i) slot->values[i] = i < count ? values[i] : 0.f;
    // Forces an upload at the next use() while keeping the known location.
    slot->appliedOn = 0;
}

void ShaderProgram::setUniformInt(const std::string& name, int value) {
    // Values travel as floats, which hold integers exactly only up to 16777216 in magnitude;
    // 16777217 would arrive as 16777216.
    float v = float(value);
    setUniform(name, UniformType::Int, &v, 1);
}

void ShaderProgram::setUniformFloat(const std::string& name, float value) {
    setUniform(name, UniformType::Float, &value, 1);
}

void ShaderProgram::setUniformVec2(const std::string& name, Vec2 value) {
    float v[2] = {value.x, value.y};
    setUniform(name, UniformType::Vec2, v, 2);
}

void ShaderProgram::setUniformVec4(const std::string& name, float x, float y, float z, float w) {
    float v[4] = {x, y, z, w};
    setUniform(name, UniformType::Vec4, v, 4);
}

}  // namespace engine
