// An offscreen OpenGL context on Mesa's software rasteriser, through EGL with no display.
#include "offscreen/offscreen_context.h"

#include "scene/picture.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstdlib>

namespace {

EGLDisplay display = EGL_NO_DISPLAY;
EGLSurface surface = EGL_NO_SURFACE;
EGLContext context = EGL_NO_CONTEXT;
int surfaceWidth = 0, surfaceHeight = 0;

void releaseContext()
{
    if (context == EGL_NO_CONTEXT)
        return;
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
    eglDestroySurface(display, surface);
    context = EGL_NO_CONTEXT;
    surface = EGL_NO_SURFACE;
}

} // namespace

bool makeOffscreenContext(int width, int height)
{
    // each call starts afresh, so every test finds the default state
    releaseContext();
    // the last context goes at exit, display lists and all, so leak checkers see only real leaks
    if (display == EGL_NO_DISPLAY)
        std::atexit(releaseContext);

    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
        return false;
    display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
        return false;
    if (!eglBindAPI(EGL_OPENGL_API))
        return false;

    const EGLint configAttributes[] = {
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
        EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
        EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8,
        EGL_NONE,
    };
    EGLConfig config;
    EGLint configCount = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount < 1)
        return false;

    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surfaceWidth = width;
    surfaceHeight = height;
    surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    // a compatibility context: the fixed-function pipeline, display lists, feedback
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (surface == EGL_NO_SURFACE || context == EGL_NO_CONTEXT)
        return false;
    return eglMakeCurrent(display, surface, surface, context);
}

DrawingLimit largestOffscreenDrawing()
{
    if (!makeOffscreenContext())
        return {};
    // Mesa makes a pbuffer of any size, past EGL's own stated largest, but
    // clamps the viewport to this
    GLint largest[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, largest);
    return {largest[0], largest[1]};
}

void readColourBuffer(std::vector<unsigned char>& rgb)
{
    rgb.resize(std::size_t(3) * std::size_t(surfaceWidth) * std::size_t(surfaceHeight));
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, surfaceWidth, surfaceHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
}
