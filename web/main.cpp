// Lattice_Spin in a browser: start-up and the frame the browser asks for each time it paints.
//
// The page passes one optional argument, a moment in seconds: the demo is then
// shown frozen at that clock reading, with the scroller where it stands then.
#include "app/message.h"
#include "scroller/pace.h"
#include "web/renderer.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// Everything the frames share, for as long as the page is open.
struct WebDemo {
    double startedMs;              // the demo's clock reads 0 here
    std::optional<double> moment;  // the frozen clock reading, if the page asked for one
    WebRenderer renderer;
    Scroller scroller;
    ScrollerPace pace;
    int drawnWidth = 0; // the drawing buffer's size at the last frame drawn
    int drawnHeight = 0;
};

std::optional<double> momentArgument(int argc, char** argv)
{
    if (argc < 2)
        return std::nullopt;
    char* end = nullptr;
    const double seconds = std::strtod(argv[1], &end);
    if (end == argv[1] || *end != '\0' || !std::isfinite(seconds) || seconds < 0.0)
        return std::nullopt;
    return seconds;
}

// The drawing buffer takes the canvas's size on the page in device pixels,
// so the lines stay one screen pixel wide on a high-density screen.
void fitDrawingBufferToPage(int& width, int& height)
{
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size("#picture", &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int wanted[2] = {int(std::lround(cssWidth * ratio)), int(std::lround(cssHeight * ratio))};
    emscripten_get_canvas_element_size("#picture", &width, &height);
    if (wanted[0] != width || wanted[1] != height) {
        emscripten_set_canvas_element_size("#picture", wanted[0], wanted[1]);
        width = wanted[0];
        height = wanted[1];
    }
}

void showFrame(void* state)
{
    WebDemo& demo = *static_cast<WebDemo*>(state);
    int width = 0, height = 0;
    fitDrawingBufferToPage(width, height);

    // A frozen moment is drawn again only when the canvas changes size: the
    // page keeps showing the last frame drawn, and the processor rests.
    if (demo.moment) {
        if (width == demo.drawnWidth && height == demo.drawnHeight)
            return;
        const double seconds = *demo.moment;
        drawWebFrame(demo.renderer, width, height, cameraAngles([seconds] { return seconds; }), demo.scroller);
        demo.drawnWidth = width;
        demo.drawnHeight = height;
        return;
    }

    // the sponge follows the clock; the scroller keeps 60 steps a second of it
    const ReadClock readClock = [&demo] { return (emscripten_get_now() - demo.startedMs) / 1000.0; };
    advanceScroller(demo.scroller, scrollerSteps(demo.pace, readClock()));
    drawWebFrame(demo.renderer, width, height, cameraAngles(readClock), demo.scroller);
    endPassIfBandEmpty(demo.scroller);
}

} // namespace

int main(int argc, char** argv)
{
    // the clock runs from here, so the first frame's angles are not zero
    const double startedMs = emscripten_get_now();

    // a WebGL 1 context without antialiasing, as the desktop's lines have none;
    // with a stencil buffer the depth buffer has 24 bits, which the near plane at 0.001 needs
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = false;
    attributes.antialias = false;
    attributes.depth = true;
    attributes.stencil = true;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#picture", &attributes);
    if (context <= 0) {
        std::fputs("Nothing to show: this browser gives the page no WebGL.\n", stderr);
        return 1;
    }
    emscripten_webgl_make_context_current(context);

    // The page's state lives as long as the page; the browser calls showFrame
    // each time it paints.
    auto* demo = new WebDemo{startedMs, momentArgument(argc, argv), makeWebRenderer(levelThreeSponge()),
                             makeScroller(scrollerMessage), {}};
    if (demo->moment)
        advanceScroller(demo->scroller, stepsAtMoment(*demo->moment));
    emscripten_set_main_loop_arg(showFrame, demo, 0, false);
    return 0;
}
