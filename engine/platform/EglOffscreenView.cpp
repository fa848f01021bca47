/*
 * Sets up EGL without a window and renders each frame into a texture that can be read back as an
 * image. create() gets a context from createContext(), which shares one display for the process,
 * then attaches a texture to a framebuffer and hands that framebuffer to the renderer's backend.
 * GL calls act on the current context, so with several views on one thread makeCurrent() must come
 * before drawing or reading.
 */
#include "engine/platform/EglOffscreenView.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include "engine/core/Log.h"
#include "engine/render/GlesBackend.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/InputDispatcher.h"

namespace engine {

namespace {
// One display for the process: initialising Mesa's surfaceless platform is slow, and contexts
// are cheap to make on it.
struct Display {
    EGLDisplay display = EGL_NO_DISPLAY;
    // Null when nothing matched; createContext() then asks for a context without a config, which
    // works only where EGL supports that.
    EGLConfig config = nullptr;
    std::string failure;
};

// The lambda runs once, on the first call, and its outcome is kept: a failed setup is not tried
// again, and later callers get the same failure text.
Display& display() {
    static Display shared = [] {
        Display d;
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) {
            d.failure = "EGL has no eglGetPlatformDisplayEXT";
            return d;
        }
        d.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (d.display == EGL_NO_DISPLAY || !eglInitialize(d.display, &major, &minor)) {
            d.display = EGL_NO_DISPLAY;
            d.failure = "no surfaceless EGL display";
            return d;
        }
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
        EGLint count = 0;
        if (!eglChooseConfig(d.display, attributes, &d.config, 1, &count) || count == 0) d.config = nullptr;
        return d;
    }();
    return shared;
}

// On success the new context is already current on the calling thread and the caller must destroy
// it; on failure no context is left behind and failure says why.
EGLContext createContext(std::string& failure) {
    Display& d = display();
    if (d.display == EGL_NO_DISPLAY) {
        failure = d.failure;
        return EGL_NO_CONTEXT;
    }
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context =
        eglCreateContext(d.display, d.config ? d.config : EGLConfig(nullptr), EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        failure = "cannot create an OpenGL ES 2 context";
        return EGL_NO_CONTEXT;
    }
    // A context can exist and still be refused here, because binding it with no surface needs
    // separate driver support; it is destroyed so that it does not leak.
    if (!eglMakeCurrent(d.display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        eglDestroyContext(d.display, context);
        failure = "cannot make a surfaceless context current";
        return EGL_NO_CONTEXT;
    }
    return context;
}
}  // namespace

bool EglOffscreenView::isAvailable(std::string* reason) {
    std::string failure;
    EGLContext context = createContext(failure);
    if (context == EGL_NO_CONTEXT) {
        if (reason) *reason = failure;
        return false;
    }
    eglMakeCurrent(display().display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display().display, context);
    return true;
}

RefPtr<EglOffscreenView> EglOffscreenView::create(Size frameSize) {
    std::string failure;
    EGLContext context = createContext(failure);
    if (context == EGL_NO_CONTEXT) {
        Log::format("view", "offscreen view unavailable: %s", failure.c_str());
        return nullptr;
    }
    // From here the view owns the context, and returning null below lets its destructor free
    // whatever was made so far.
    auto view = makeRef<EglOffscreenView>();
    view->context_ = context;
    view->frameSize_ = frameSize;
    // Fractions are cut off and the result is at least 1, so 0.5 by 300.7 gives 1 by 300; a
    // texture of size zero could not complete the framebuffer. readPixels() must use the same
    // rule.
    int width = std::max(1, int(frameSize.width)), height = std::max(1, int(frameSize.height));
    GLuint texture = 0, frameBuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &frameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    view->colorTexture_ = texture;
    view->frameBuffer_ = frameBuffer;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::write("view", "offscreen frame buffer is incomplete");
        return nullptr;
    }
    view->renderer_ = std::make_unique<Renderer>(std::make_unique<GlesBackend>(frameBuffer));
    view->renderer_->setRecreatedHandler([] {
        Director::instance().getInputDispatcher().dispatchCustomEvent(
            InputDispatcher::kRendererRecreatedEvent);
    });
    return view;
}

EglOffscreenView::~EglOffscreenView() {
    if (!context_) return;
    // Another view's context stays current after this one goes.
    EGLContext previous = eglGetCurrentContext();
    // The names below and the renderer's GPU objects belong to this context, so it must be current
    // while they are deleted, and the renderer must go before the context does.
    makeCurrent();
    renderer_.reset();
    GLuint frameBuffer = frameBuffer_, texture = colorTexture_;
    if (frameBuffer) glDeleteFramebuffers(1, &frameBuffer);
    if (texture) glDeleteTextures(1, &texture);
    // A context about to be destroyed cannot be restored, so the thread is left with none.
    if (previous == context_) previous = EGL_NO_CONTEXT;
    eglMakeCurrent(display().display, EGL_NO_SURFACE, EGL_NO_SURFACE, previous);
    eglDestroyContext(display().display, static_cast<EGLContext>(context_));
}

void EglOffscreenView::makeCurrent() {
    eglMakeCurrent(display().display, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context_));
}

// Nothing is presented; waiting for the GPU here makes a frame complete when the loop moves on.
void EglOffscreenView::swapBuffers() {
    glFinish();
}

// Reads without making this view's context current, and gives an empty image when the backend
// cannot read.
Image EglOffscreenView::readPixels() {
    int width = std::max(1, int(frameSize_.width)), height = std::max(1, int(frameSize_.height));
    Image image(width, height);
    renderer_->backend().bindTarget(0, {0, 0, width, height});
    if (!renderer_->backend().readPixels({0, 0, width, height}, image.data())) return Image();
    // GL returns the bottom row first.
    image.flipVertically();
    return image;
}

bool EglOffscreenView::saveScreenshot(const std::string& path) {
    Image image = readPixels();
    return !image.empty() && image.savePng(path);
}

}  // namespace engine
