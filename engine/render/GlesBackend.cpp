/*
 * Carries out the renderer's requests as OpenGL ES 2.0 calls. Program, texture, frame buffer,
 * viewport, scissor box and blend factors are remembered once set, so asking for the same value
 * again costs no GL call. That memory holds only while nothing else changes this state in the
 * context; contextRecreated resets it along with the buffers. A draw selects program, matrix,
 * texture and blending through that memory, uploads its vertices and issues one glDrawElements.
 * Target 0 resolves to frameBuffer_ at each bind.
 */
#include "engine/render/GlesBackend.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <vector>

#include "engine/render/ShaderProgram.h"

namespace engine {

namespace {
// Returns 0 on failure, with the shader object already deleted and the driver's message appended
// to errorLog behind the name of the stage.
GLuint compile(GLenum kind, const std::string& source, std::string& errorLog) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL counts the terminating zero in the length. At least one byte is kept so the buffer is
    // valid for an empty log, and going through c_str() below drops the terminator from the
    // message.
    std::string log(std::size_t(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
    errorLog +=
        (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + std::string(log.c_str());
    glDeleteShader(shader);
    return 0;
}
}  // namespace

GlesBackend::GlesBackend(unsigned frameBuffer) : frameBuffer_(frameBuffer) {
    contextRecreated();
}

GlesBackend::~GlesBackend() {
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    if (quadIndexBuffer_) glDeleteBuffers(1, &quadIndexBuffer_);
}

// Also serves as the constructor's setup. Old buffer names are overwritten, not deleted: they
// belonged to the lost context, and in the new one the same numbers could name other objects.
void GlesBackend::contextRecreated() {
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    // Zero makes setQuadIndices generate a fresh buffer. The upload reads the caller's array
    // again, so that array must still be alive here.
    quadIndexBuffer_ = 0;
    if (quadIndices_) setQuadIndices(quadIndices_, quadIndexCount_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Rows are tightly packed. With GL's default alignment of 4, a 3 texel wide RGBA4444 row of 6
    // bytes would be read as 8 and the picture would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    forgetState();
}

// Keeps the pointer as well as uploading the data: draw compares index addresses with it, and
// contextRecreated uploads from it again.
void GlesBackend::setQuadIndices(const std::uint16_t* indices, std::size_t count) {
    quadIndices_ = indices;
    quadIndexCount_ = count;
    if (!quadIndexBuffer_) glGenBuffers(1, &quadIndexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(count * sizeof(std::uint16_t)), indices, GL_STATIC_DRAW);
}

// The values chosen here match no real request, so the next use of each one reaches GL. The
// scissor switch is a plain bool with no unknown state, so it is forced off in GL to agree.
void GlesBackend::forgetState() {
    boundProgram_ = boundTexture_ = boundFrameBuffer_ = mvpProgram_ = ~0u;
    blend_ = {~0u, ~0u};
    viewport_ = scissor_ = {-1, -1, -1, -1};
    scissorOn_ = false;
    glDisable(GL_SCISSOR_TEST);
}

std::uint32_t GlesBackend::createTexture(int width, int height, PixelFormat format,
                                         const std::uint8_t* pixels, bool linear, bool repeat) {
    // Only this upload's failure counts.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    boundTexture_ = texture;
    // Keeps the top four bits of each channel, red highest: (255, 128, 64, 255) becomes 15, 8, 4,
    // 15, packed as 0xF84F. Without pixels only storage is allocated.
    if (format == PixelFormat::RGBA4444) {
        std::vector<std::uint16_t> packed;
        if (pixels) {
            packed.resize(std::size_t(width) * height);
            for (std::size_t i = 0; i < packed.size(); ++i) {
                const std::uint8_t* p = pixels + i * 4;
                packed[i] =
                    std::uint16_t((p[0] >> 4) << 12 | (p[1] >> 4) << 8 | (p[2] >> 4) << 4 | (p[3] >> 4));
            }
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4,
                     pixels ? packed.data() : nullptr);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
    // A failed upload, for example one that is too large or out of memory, gives handle 0.
    // Deleting the bound texture unbinds it in GL, so the remembered binding is dropped too.
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &texture);
        boundTexture_ = ~0u;
        return 0;
    }
    // Needed for a usable texture, not just for looks: GL's default minifying filter expects
    // mipmaps, and only level 0 was uploaded.
    setTextureSampling(texture, linear, repeat);
    return texture;
}

void GlesBackend::setTextureSampling(std::uint32_t texture, bool linear, bool repeat) {
    if (boundTexture_ != texture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        boundTexture_ = texture;
    }
    GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    // GLES2 repeats only power-of-two textures; other sizes then sample black, which shows the
    // content mistake instead of hiding it.
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// GL may hand the same number out again for a new texture. If it stayed remembered as bound, the
// bind of that new texture would be skipped.
void GlesBackend::destroyTexture(std::uint32_t texture) {
    GLuint name = texture;
    glDeleteTextures(1, &name);
    if (boundTexture_ == texture) boundTexture_ = ~0u;
}

std::uint32_t GlesBackend::createProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                         std::string& errorLog) {
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource, errorLog);
    // The fragment shader is compiled only after the vertex shader succeeded, so errorLog gains
    // the message of the first failing stage alone.
    GLuint fragment = vertex ? compile(GL_FRAGMENT_SHADER, fragmentSource, errorLog) : 0;
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attribute slots take effect at link time, so they must be bound before glLinkProgram. Draw
    // relies on them being the same in every program.
    glBindAttribLocation(program, ShaderProgram::kPositionSlot, ShaderProgram::kPositionAttribute);
    glBindAttribLocation(program, ShaderProgram::kTexCoordSlot, ShaderProgram::kTexCoordAttribute);
    glBindAttribLocation(program, ShaderProgram::kColorSlot, ShaderProgram::kColorAttribute);
    glLinkProgram(program);
    // The program keeps attached shaders alive; this only marks them to be freed together with it.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string log(std::size_t(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(program, GLsizei(log.size()), nullptr, log.data());
        errorLog += "link: " + std::string(log.c_str());
        glDeleteProgram(program);
        return 0;
    }
    // glUniform calls act on the program in use, hence the switch before setting the sampler.
    // Textures are bound on unit 0 here, as the active unit is left at its default. A program that
    // samples no texture has location -1.
    useProgram(program);
    GLint sampler = glGetUniformLocation(program, ShaderProgram::kTextureUniform);
    if (sampler >= 0) glUniform1i(sampler, 0);
    return program;
}

void GlesBackend::destroyProgram(std::uint32_t program) {
    glDeleteProgram(program);
    if (boundProgram_ == program) boundProgram_ = ~0u;
    if (mvpProgram_ == program) mvpProgram_ = ~0u;
}

int GlesBackend::uniformLocation(std::uint32_t program, const char* name) {
    return glGetUniformLocation(program, name);
}

// Makes the program current, because GL has no program argument for uniforms in ES 2.0. The next
// draw with another program switches back through useProgram.
void GlesBackend::setUniform(std::uint32_t program, int location, UniformType type, const float* v) {
    useProgram(program);
    switch (type) {
        case UniformType::Int:
            // Integers travel as floats and lose their fraction: 2.9 becomes 2.
            glUniform1i(location, GLint(v[0]));
            break;
        case UniformType::Float:
            glUniform1f(location, v[0]);
            break;
        case UniformType::Vec2:
            glUniform2f(location, v[0], v[1]);
            break;
        case UniformType::Vec4:
            glUniform4f(location, v[0], v[1], v[2], v[3]);
            break;
    }
}

// Leaves the new frame buffer bound and records that, so bindTarget for another target knows it
// must switch. The texture stays the caller's; only the frame buffer object is owned by the
// handle.
std::uint32_t GlesBackend::createTarget(std::uint32_t texture, int, int) {
    GLuint frameBuffer = 0;
    glGenFramebuffers(1, &frameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    boundFrameBuffer_ = frameBuffer;
    if (!complete) {
        glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
        boundFrameBuffer_ = frameBuffer_;
        glDeleteFramebuffers(1, &frameBuffer);
        return 0;
    }
    return frameBuffer;
}

void GlesBackend::destroyTarget(std::uint32_t target) {
    GLuint name = target;
    // GL would fall back to frame buffer 0 when the bound one is deleted, which is not the view's
    // own buffer when drawing offscreen. Binding frameBuffer_ first avoids that.
    if (boundFrameBuffer_ == target) {
        glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
        boundFrameBuffer_ = frameBuffer_;
    }
    glDeleteFramebuffers(1, &name);
}

// The viewport is context state, not part of a frame buffer, so it is compared separately and
// survives a change of target.
void GlesBackend::bindTarget(std::uint32_t target, PixelRect viewport) {
    std::uint32_t frameBuffer = target ? target : frameBuffer_;
    if (boundFrameBuffer_ != frameBuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
        boundFrameBuffer_ = frameBuffer;
    }
    if (!(viewport_ == viewport)) {
        glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
        viewport_ = viewport;
    }
}

// glClear ignores the viewport but obeys the scissor test, so the caller must switch clipping off
// to clear a whole target.
void GlesBackend::clear(Color4F c) {
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlesBackend::setScissor(const PixelRect* rect) {
    if (!rect) {
        if (scissorOn_) glDisable(GL_SCISSOR_TEST);
        scissorOn_ = false;
        return;
    }
    if (!scissorOn_) glEnable(GL_SCISSOR_TEST);
    scissorOn_ = true;
    // GL keeps the box while the test is off, so enabling clipping again with the same rectangle
    // needs no glScissor.
    if (!(scissor_ == *rect)) {
        glScissor(rect->x, rect->y, rect->width, rect->height);
        scissor_ = *rect;
    }
}

void GlesBackend::useProgram(std::uint32_t program) {
    if (boundProgram_ == program) return;
    glUseProgram(program);
    boundProgram_ = program;
}

void GlesBackend::draw(std::uint32_t program, std::uint32_t texture, BlendFunc blend, const float* mvp,
                       const Vertex* vertices, std::size_t vertexCount, const std::uint16_t* indices,
                       std::size_t indexCount) {
    useProgram(program);
    // Uniform values live in each program, but only the last program's matrix is remembered. Going
    // from program A to B and back uploads it for A again, even if it is unchanged.
    if (mvpProgram_ != program || std::memcmp(mvp_, mvp, sizeof mvp_) != 0) {
        glUniformMatrix4fv(glGetUniformLocation(program, ShaderProgram::kMvpUniform), 1, GL_FALSE, mvp);
        std::memcpy(mvp_, mvp, sizeof mvp_);
        mvpProgram_ = program;
    }
    if (boundTexture_ != texture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        boundTexture_ = texture;
    }
    if (!(blend_ == blend)) {
        glBlendFunc(blend.src, blend.dst);
        blend_ = blend;
    }
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCount * sizeof(Vertex)), vertices, GL_STREAM_DRAW);
    // Indices lying wholly inside the registered quad list are already on the GPU, so they are
    // recognised by address and not uploaded.
    const bool fixedQuads =
        quadIndices_ && indices >= quadIndices_ && indices + indexCount <= quadIndices_ + quadIndexCount_;
    if (fixedQuads) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer_);
    } else {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexCount * sizeof(std::uint16_t)), indices,
                     GL_STREAM_DRAW);
    }
    glEnableVertexAttribArray(ShaderProgram::kPositionSlot);
    glEnableVertexAttribArray(ShaderProgram::kTexCoordSlot);
    glEnableVertexAttribArray(ShaderProgram::kColorSlot);
    // Each pointer call captures the buffer bound to GL_ARRAY_BUFFER, so the vertex buffer must be
    // bound before this point. The last argument is a byte offset into it, not an address.
    glVertexAttribPointer(ShaderProgram::kPositionSlot, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glVertexAttribPointer(ShaderProgram::kTexCoordSlot, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    // Normalized: colour bytes 0..255 reach the shader as 0..1.
    glVertexAttribPointer(ShaderProgram::kColorSlot, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    // With an element buffer bound, this is a byte offset: indices starting 6 entries into the
    // quad list give 12.
    const void* first = fixedQuads
                            ? reinterpret_cast<const void*>((indices - quadIndices_) * sizeof(std::uint16_t))
                            : nullptr;
    glDrawElements(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_SHORT, first);
}

bool GlesBackend::readPixels(PixelRect rect, std::uint8_t* out) {
    glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, out);
    return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
