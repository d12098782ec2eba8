// Lattice_Spin in a browser: start-up, the frame the browser asks for each time it paints, the show's
// pause as the page asks for it, a GL context the browser takes away and gives back, and the sponge's
// drawing chosen by what it costs on the device.
//
// The page hands on what its address carries as arguments NAME=VALUE. With
// t=SECONDS the demo is shown frozen at that clock reading, with the scroller
// where it stands then; with level=N the sponge is of that level; with
// path=culled or path=whole it is drawn that way, rather than the way that
// costs the device less.
#include "scene/picture.h"
#include "web/renderer.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// Everything the frames share, for as long as the page is open.
struct WebDemo {
    double startedMs;              // the wall clock reads 0 here
    std::optional<double> moment;  // the frozen clock reading, if the page asked for one
    int level;                     // the sponge's
    std::optional<DrawingPath> askedPath; // the way the address asks the sponge drawn, if any
    WebRenderer renderer;
    Show show;
    bool contextLost = false; // nothing can be drawn until the browser gives the context back
    // The sponge's drawing, tried both ways in the show's first frames and
    // again whenever what was measured no longer holds. The last frame drawn
    // in the running show: when it began and the milliseconds the page's
    // thread spent on it, known once the next frame begins; none where the
    // show stood or changed since.
    PathChoice choice = triedPathChoice();
    std::optional<FrameCost> lastFrame = std::nullopt;
    double lastFrameMs = 0.0;
    int measuredWidth = 0;  // the drawing buffer the choice measures
    int measuredHeight = 0;
    bool choiceTold = false;
    // The size of the still picture on the canvas (a frozen moment, or a
    // paused show); 0 when the canvas holds none that can stay.
    int stillWidth = 0;
    int stillHeight = 0;
    // The show clock's reading in the frame on the canvas; none before the first.
    std::optional<double> shownSeconds = std::nullopt;
};

// The one demo of the page, for the functions the page's JavaScript calls.
WebDemo* pageDemo = nullptr;

double wallSeconds(const WebDemo& demo)
{
    return (emscripten_get_now() - demo.startedMs) / 1000.0;
}

// The value of the first argument NAME=VALUE named `prefix` (NAME=), if any.
const char* namedArgument(int argc, char** argv, const char* prefix)
{
    const std::size_t length = std::strlen(prefix);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix, length) == 0)
            return argv[i] + length;
    return nullptr;
}

// The moment asked for, t=SECONDS, if it is one.
std::optional<double> momentArgument(int argc, char** argv)
{
    const char* text = namedArgument(argc, argv, "t=");
    if (!text)
        return std::nullopt;
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(seconds) || seconds < 0.0)
        return std::nullopt;
    return seconds;
}

// The sponge's level: the one asked for, level=N, if there is such a level,
// and otherwise the demo's own, after a line that says why.
int levelArgument(int argc, char** argv)
{
    const char* text = namedArgument(argc, argv, "level=");
    if (!text)
        return demoLevel;
    if (const std::optional<int> level = readLevel(text))
        return *level;
    std::fprintf(stderr, "There is no level %s: showing level %d, of levels %d to %d.\n", text, demoLevel,
                 lowestLevel, highestLevel);
    return demoLevel;
}

// The path the address asks for, path=culled or path=whole, if it is one;
// another value is none, after a line that says why.
std::optional<DrawingPath> pathArgument(int argc, char** argv)
{
    const char* text = namedArgument(argc, argv, "path=");
    if (!text)
        return std::nullopt;
    if (std::strcmp(text, "culled") == 0)
        return DrawingPath::culled;
    if (std::strcmp(text, "whole") == 0)
        return DrawingPath::whole;
    std::fprintf(stderr, "There is no path %s: the sponge is drawn the way that costs this device less.\n", text);
    return std::nullopt;
}

// How the sponge will be drawn, once the GL has said what it can draw: both
// ways tried, where it can draw both exactly and every cube cheaply; the way
// the address asks for; or the only way left.
PathChoice firstChoice(const WebRenderer& renderer, std::optional<DrawingPath> asked)
{
    if (!renderer.culled)
        return fixedPathChoice(DrawingPath::whole);
    if (asked)
        return fixedPathChoice(*asked);
    return renderer.instanced ? triedPathChoice() : fixedPathChoice(DrawingPath::culled);
}

// The choice, said once it is made, on the console: what each way cost here.
void tellChoice(WebDemo& demo)
{
    const PathChoice& choice = demo.choice;
    if (demo.choiceTold || choice.state == ChoiceState::trying)
        return;
    demo.choiceTold = true;
    const char* chosen = choice.drawing == DrawingPath::culled ? "only the cubes that can show" : "every cube";
    if (choice.state == ChoiceState::fixed) {
        const char* why = !demo.renderer.culled ? "as this GL differs from what leaving cubes out assumes"
                          : demo.askedPath      ? "as the address asks"
                                                : "as this GL draws no instances";
        EM_ASM({ console.info("The sponge: " + UTF8ToString($0) + ", " + UTF8ToString($1) + "."); }, chosen, why);
        return;
    }
    const PathCost culled = costOf(choice.culled), sampled = costOf(choice.sampled), whole = costOf(choice.whole);
    if (whole.frames == 0) {
        EM_ASM(
            {
                console.info("The sponge: only the cubes that can show, " + (1000 / $0).toFixed(1) +
                             " frames a second on " + $1.toFixed(2) + " ms of the page's thread a frame; a " +
                             "sample of the other cubes drawn over them slowed them to " + (1000 / $2).toFixed(1) +
                             ", so every cube was not tried.");
            },
            culled.intervalMs, culled.processorMs, sampled.intervalMs);
        return;
    }
    EM_ASM(
        {
            console.info("The sponge: " + UTF8ToString($0) + ", the cheaper here. Only the cubes that can show: " +
                         (1000 / $1).toFixed(1) + " frames a second on " + $2.toFixed(2) +
                         " ms of the page's thread a frame (" + (1000 / $3).toFixed(1) +
                         " with a sample of the other cubes over them); every cube: " + (1000 / $4).toFixed(1) + " on " +
                         $5.toFixed(2) + " ms.");
        },
        chosen, culled.intervalMs, culled.processorMs, sampled.intervalMs, whole.intervalMs, whole.processorMs);
}

// The canvas's size on the page in device pixels: the drawing buffer's, so
// the lines stay one screen pixel wide on a high-density screen.
void pageSizeInDevicePixels(int& width, int& height)
{
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size("#picture", &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    width = int(std::lround(cssWidth * ratio));
    height = int(std::lround(cssHeight * ratio));
}

// The drawing buffer takes the canvas's size on the page, from the next frame on.
void fitDrawingBufferToPage(int& width, int& height)
{
    int wanted[2] = {0, 0};
    pageSizeInDevicePixels(wanted[0], wanted[1]);
    emscripten_get_canvas_element_size("#picture", &width, &height);
    if (wanted[0] != width || wanted[1] != height) {
        emscripten_set_canvas_element_size("#picture", wanted[0], wanted[1]);
        width = wanted[0];
        height = wanted[1];
    }
}

// The frame that began at `beganMs` is about to be drawn: the last one's cost
// goes to the choice, now that its interval is known, unless the drawing
// buffer has changed size since, which sends the choice back to its trial.
void measureLastFrame(WebDemo& demo, double beganMs, int width, int height)
{
    if (!demo.renderer.asked) {
        askTheGL(demo.renderer);
        demo.choice = firstChoice(demo.renderer, demo.askedPath);
        demo.measuredWidth = width;
        demo.measuredHeight = height;
    }
    if (width != demo.measuredWidth || height != demo.measuredHeight) {
        chooseAgain(demo.choice);
        demo.lastFrame = std::nullopt;
        demo.measuredWidth = width;
        demo.measuredHeight = height;
    }
    if (demo.lastFrame) {
        demo.lastFrame->intervalMs = beganMs - demo.lastFrameMs;
        noteFrame(demo.choice, *demo.lastFrame);
    }
    tellChoice(demo);
}

void paintFrame(void* state)
{
    WebDemo& demo = *static_cast<WebDemo*>(state);
    const double beganMs = emscripten_get_now();
    const double wall = wallSeconds(demo);
    if (demo.contextLost) {
        // nothing to draw on; the message keeps its place on the clock meanwhile
        moveShowOn(demo.show, wall);
        demo.lastFrame = std::nullopt;
        return;
    }
    int width = 0, height = 0;
    fitDrawingBufferToPage(width, height);

    // A still picture is drawn again only when the canvas changes size: the
    // page keeps showing the last frame drawn, and the processor rests.
    const bool still = demo.moment || isPaused(demo.show.clock);
    if (still && width == demo.stillWidth && height == demo.stillHeight) {
        demo.lastFrame = std::nullopt;
        return;
    }
    measureLastFrame(demo, beganMs, width, height);
    const ReadClock readClock = [wall] { return wall; };
    drawWebFrame(demo.renderer,
                 demo.moment ? frameAtMoment(*demo.moment, width, height)
                             : showFrame(demo.show, readClock, width, height),
                 demo.choice.drawing, drawsSample(demo.choice));
    // a still frame is no frame of the running show, whose cost the choice weighs
    demo.lastFrame = still ? std::nullopt : std::optional<FrameCost>(FrameCost{emscripten_get_now() - beganMs, 0.0});
    demo.lastFrameMs = beganMs;
    // a paused show that drew the frame it holds again shows the reading it had
    if (!isPaused(demo.show.clock) || !demo.show.lastShown)
        demo.shownSeconds = showSeconds(demo.show.clock, wall);
    demo.stillWidth = still ? width : 0;
    demo.stillHeight = still ? height : 0;
}

// The browser has taken the context away: saying so in one line, and letting
// it give the context back, which it does only when the loss is prevented.
EM_BOOL contextLost(int, const void*, void* state)
{
    static_cast<WebDemo*>(state)->contextLost = true;
    std::puts("The browser took the picture's WebGL context away; the picture waits for it to come back.");
    return EM_TRUE;
}

// The context comes back empty: the programs and the buffers are built again,
// and the next frame is the show clock's.
EM_BOOL contextRestored(int, const void*, void* state)
{
    WebDemo& demo = *static_cast<WebDemo*>(state);
    demo.renderer = makeWebRenderer(spongeOfLevel(demo.level));
    demo.contextLost = false;
    demo.stillWidth = demo.stillHeight = 0;
    // the GL is asked afresh at the next frame, and the choice made again with what it says
    demo.choiceTold = false;
    return EM_TRUE;
}

} // namespace

// The page's say in the show: it runs unless the viewer paused it or the page
// is hidden. The picture stops on the show clock, and goes on from where it stood.
extern "C" EMSCRIPTEN_KEEPALIVE void lattice_run_show(int runs)
{
    if (!pageDemo)
        return;
    const double wall = wallSeconds(*pageDemo);
    if (runs)
        resumeShow(pageDemo->show.clock, wall);
    else
        pauseShow(pageDemo->show.clock, wall);
    // the frames since the last drawn came at no pace of the drawing's
    pageDemo->lastFrame = std::nullopt;
}

// The show clock's reading now, for anyone measuring the page.
extern "C" EMSCRIPTEN_KEEPALIVE double lattice_show_seconds()
{
    return pageDemo ? showSeconds(pageDemo->show.clock, wallSeconds(*pageDemo)) : 0.0;
}

// The cubes the last frame drew, for anyone measuring the page.
extern "C" EMSCRIPTEN_KEEPALIVE int lattice_cubes_drawn()
{
    return pageDemo ? pageDemo->renderer.cubesDrawn : 0;
}

// How the sponge is drawn: 0 the cubes that can show, 1 every cube; plus 2
// once the choice is made, 4 where it is fixed. For anyone measuring the page.
extern "C" EMSCRIPTEN_KEEPALIVE int lattice_sponge_path()
{
    if (!pageDemo)
        return 0;
    const PathChoice& choice = pageDemo->choice;
    const int stage = choice.state == ChoiceState::trying ? 0 : choice.state == ChoiceState::chosen ? 2 : 4;
    return (choice.drawing == DrawingPath::whole ? 1 : 0) + stage;
}

// The sponge's level: the one asked for, or the demo's own where there is no
// such level. For a link to the moment, and for anyone measuring the page.
extern "C" EMSCRIPTEN_KEEPALIVE int lattice_level_shown()
{
    return pageDemo ? pageDemo->level : demoLevel;
}

// The show clock's reading of the moment on the screen, for a link to it: the
// moment the page was asked for; the frame a paused show holds; or, while the
// show runs, now.
extern "C" EMSCRIPTEN_KEEPALIVE double lattice_moment_shown()
{
    if (!pageDemo)
        return 0.0;
    const WebDemo& demo = *pageDemo;
    if (demo.moment)
        return *demo.moment;
    if (isPaused(demo.show.clock) && demo.shownSeconds)
        return *demo.shownSeconds;
    return showSeconds(demo.show.clock, wallSeconds(demo));
}

// How far below the canvas's top the picture on it begins, in CSS pixels, as
// the next frame draws it for the canvas's size on the page: the black bar
// above it, where the page may write a line without covering it.
extern "C" EMSCRIPTEN_KEEPALIVE double lattice_picture_top()
{
    int width = 0, height = 0;
    pageSizeInDevicePixels(width, height);
    const PixelBox picture = pictureRegion(width, height);
    return double(height - picture.y - picture.height) / emscripten_get_device_pixel_ratio();
}

int main(int argc, char** argv)
{
    // the clock runs from here, so the first frame's angles are not zero
    const double startedMs = emscripten_get_now();

    // a WebGL 1 context without antialiasing, as the desktop's lines have none;
    // with a stencil buffer the depth buffer has 24 bits, which the near plane at
    // 0.001 needs (the page makes it first, with the same attributes); and with
    // no extension, as the demo needs none: enabling every one the browser
    // offers asks the GL process a question each, and each waits for it
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = false;
    attributes.antialias = false;
    attributes.depth = true;
    attributes.stencil = true;
    attributes.enableExtensionsByDefault = false;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#picture", &attributes);
    if (context <= 0) {
        std::fputs("Nothing to show: this browser gives the page no WebGL.\n", stderr);
        return 1;
    }
    emscripten_webgl_make_context_current(context);

    // The page's state lives as long as the page; the browser calls paintFrame
    // each time it paints.
    const int level = levelArgument(argc, argv);
    pageDemo = new WebDemo{startedMs, momentArgument(argc, argv), level, pathArgument(argc, argv),
                           makeWebRenderer(spongeOfLevel(level)), {}};
    emscripten_set_webglcontextlost_callback("#picture", pageDemo, false, contextLost);
    emscripten_set_webglcontextrestored_callback("#picture", pageDemo, false, contextRestored);
    emscripten_set_main_loop_arg(paintFrame, pageDemo, 0, false);
    return 0;
}
