// Lattice_Spin: start-up, the frame loop and shutdown.
#include "app/demo.h"
#include "app/frame_limit.h"
#include "app/message.h"
#include "app/options.h"
#include "app/window_library.h"
#include "scroller/pace.h"
#include "sponge/cube.h"
#include "sponge/sponge_drawing.h"
#include "sponge/sponge_list.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// A standard stream closed by whoever started the demo would hand its number
// to the next file opened: the X connection could land on descriptor 2 and
// the libraries' diagnostics would then be written into it. Each one closed
// is opened on /dev/null, lowest first, so each lands on its own number.
void openClosedStandardStreamsOnDevNull()
{
#if !defined(_WIN32) // the fault and its mending are POSIX's
    for (int descriptor = 0; descriptor <= 2; ++descriptor)
        if (fcntl(descriptor, F_GETFD) == -1 && errno == EBADF)
            open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
#endif
}

// Stop signals are POSIX's. On Windows a stop from outside (Alt+F4, taskkill
// without /F) arrives as a close request, which the event loop handles.
#ifndef _WIN32
// Set by Ctrl+C, a kill from a terminal or the terminal closing. The demo then
// closes as on a close request, so the window library puts the screen's mode
// back on the way out.
volatile std::sig_atomic_t stopSignalled = 0;

extern "C" void signalStop(int)
{
    stopSignalled = 1;
}

void closeOnStopSignals()
{
    struct sigaction action {};
    action.sa_handler = signalStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}
#endif

bool isRegularFile(const char* path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// The audio library spins forever on a directory and blocks forever on a pipe,
// so anything but a regular file counts as missing. With no audio device the
// music object is never made: the library would only complain about it, over
// and over. Either way, and when the file does not open, the demo runs silent.
void startSoundtrack(std::optional<sf::Music>& music)
{
    if (!audioDeviceAvailable())
        return;
    music.emplace();
    if (!isRegularFile("anthem.ogg"))
        return;
    if (music->openFromFile("anthem.ogg"))
        playLooping(*music);
}

// The window anew on the other stage: fullscreen of the chosen kind, or a
// window. The display list lives on in the new context; the state does not.
void switchStage(sf::Window& window, Stage& stage, const DemoOptions& options)
{
    stage = stage == Stage::window ? options.fullscreenKind : Stage::window;
    reopenWindow(window, stage, options);
    setupRenderState();
    fitPictureToWindow(window.getSize().x, window.getSize().y);
}

// A close request, Escape, or the host's window going closes the window; F11
// and Alt+Enter switch between fullscreen and a window; a resize fits the
// picture to the new size. Every pending event is handled, also after a
// close. A stop signal counts as a close request.
void handleEvents(sf::Window& window, HostWatch& host, Stage& stage, const DemoOptions& options, InputWatch& input)
{
#ifndef _WIN32
    if (stopSignalled)
        window.close();
#endif
    std::optional<WindowEvent> event;
    while ((event = pollWindowEvent(window)) || (event = pollHostEvent(host))) {
        if (endsTheDemo(*event, input))
            window.close();
        if (event->kind == WindowEvent::fullscreenToggled && stage != Stage::hosted && window.isOpen())
            switchStage(window, stage, options);
        if (event->kind == WindowEvent::resized)
            fitPictureToWindow(event->width, event->height);
    }
}

double elapsedSeconds(const sf::Clock& clock)
{
    return double(clock.getElapsedTime().asMicroseconds()) / 1e6;
}

// The program's own name ends in .scr where Windows runs it as a screensaver.
bool runsAsScreensaver()
{
#ifdef _WIN32
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return length > 4 && _wcsicmp(path + length - 4, L".scr") == 0;
#else
    return false;
#endif
}

DemoCommandLine readCommandLine(int argc, char* argv[])
{
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    if (runsAsScreensaver())
        return parseScreensaverCommandLine(arguments);
    return parseDemoCommandLine(arguments, std::getenv("XSCREENSAVER_WINDOW"));
}

// Start-up, the frame loop and shutdown.
int runDemo(const DemoOptions& options)
{
    // window and context, and the fixed render state; with no display there is
    // nothing to show, and the demo ends quietly
    std::optional<sf::Window> window;
    HostWatch host;
    const Opening opening = openWindow(window, options, host);
    if (opening == Opening::noDisplay)
        return 0;
    if (opening == Opening::noSuchWindow) {
        std::fprintf(stderr, "lattice_spin: there is no window %#lx to draw into\n", options.hostWindow);
        return 2;
    }
    setupRenderState();

    // the clock runs from here, so the first frame's angles are not zero
    sf::Clock clock;

    // the soundtrack loops in the background until shutdown; without it, or
    // without an audio device, the demo runs silent
    std::optional<sf::Music> music;
    if (options.sound)
        startSoundtrack(music);

    // the window may have opened at the screen's own size rather than 800 × 600
    fitPictureToWindow(window->getSize().x, window->getSize().y);

    // the level-3 sponge, recorded once into display lists, drawn each frame
    // only where it can show; the benchmark's reference build draws it whole
    const CubeList cubes = levelThreeSponge();
#ifdef LATTICE_SINGLE_LIST
    SpongeDrawing sponge = wholeSpongeDrawing(compileSpongeList(cubes));
#else
    SpongeDrawing sponge = makeSpongeDrawing(cubes);
#endif

    // the scroller, at the start of its first pass, at 60 steps a second
    Scroller scroller = makeScroller(scrollerMessage);
    ScrollerPace pace;

    Stage stage = options.stage;
    InputWatch input{options.endsOnInput, std::nullopt};
    FrameLimit limit;
    const ReadClock readClock = [&clock] { return elapsedSeconds(clock); };
    while (window->isOpen()) {
        handleEvents(*window, host, stage, options, input);
        // a closed window has no context left to draw into; the loop ends at its next test
        if (!window->isOpen())
            continue;
        const double frameStart = elapsedSeconds(clock);
        drawFrame(sponge, scroller, readClock, scrollerSteps(pace, frameStart));
        window->display();
        // where vertical sync holds nothing back, the loop waits of its own accord
        const double pause = pauseAfterFrame(limit, elapsedSeconds(clock) - frameStart);
        std::this_thread::sleep_for(std::chrono::duration<double>(pause));
    }

    // Shutdown runs in reverse order of creation as the scope ends: the scroller,
    // the sponge's drawing and the cube list, the music, then the window, whose
    // context takes the display lists along.
    endHostWatch(host);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    openClosedStandardStreamsOnDevNull();
    const DemoCommandLine line = readCommandLine(argc, argv);
    if (line.helpWanted) {
        std::fputs(demoUsage().c_str(), stdout);
        return 0;
    }
    if (line.versionWanted) {
        std::printf("lattice_spin %s\n", LATTICE_VERSION);
        return 0;
    }
    if (!line.error.empty()) {
        std::fprintf(stderr, "lattice_spin: %s\n\n%s", line.error.c_str(), demoUsage().c_str());
        return 2;
    }
    if (line.options.nothingToSet) {
        sayThereIsNothingToSet();
        return 0;
    }
#ifndef _WIN32
    closeOnStopSignals();
#endif
    return runDemo(line.options);
}
