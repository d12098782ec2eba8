// Lattice_Spin: start-up, the frame loop and shutdown.
#include "app/demo.h"
#include "app/message.h"
#include "app/window_library.h"
#include "sponge/cube.h"
#include "sponge/sponge_drawing.h"
#include "sponge/sponge_list.h"

#ifndef _WIN32
#include <fcntl.h>
#endif

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <optional>
#include <system_error>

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

// A close request or Escape closes the window; a resize fits the picture to
// the new size. Every pending event is handled, also after a close. A stop
// signal counts as a close request.
void handleEvents(sf::Window& window)
{
#ifndef _WIN32
    if (stopSignalled)
        window.close();
#endif
    while (const std::optional<WindowEvent> event = pollWindowEvent(window)) {
        if (event->kind == WindowEvent::closeRequest || event->kind == WindowEvent::escapePressed)
            window.close();
        if (event->kind == WindowEvent::resized)
            fitPictureToWindow(event->width, event->height);
    }
}

double elapsedSeconds(const sf::Clock& clock)
{
    return double(clock.getElapsedTime().asMicroseconds()) / 1e6;
}

} // namespace

int main()
{
    openClosedStandardStreamsOnDevNull();
#ifndef _WIN32
    closeOnStopSignals();
#endif

    // window and context, and the fixed render state; with no display there is
    // nothing to show, and the demo ends quietly
    std::optional<sf::Window> window;
    if (!openFullscreenWindow(window))
        return 0;
    window->setVerticalSyncEnabled(true);
    setupRenderState();

    // the clock runs from here, so the first frame's angles are not zero
    sf::Clock clock;

    // the soundtrack loops in the background until shutdown; without it, or
    // without an audio device, the demo runs silent
    std::optional<sf::Music> music;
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

    // the scroller, at the start of its first pass
    Scroller scroller = makeScroller(scrollerMessage);

    const ReadClock readClock = [&clock] { return elapsedSeconds(clock); };
    while (window->isOpen()) {
        handleEvents(*window);
        // a closed window has no context left to draw into; the loop ends at its next test
        if (!window->isOpen())
            continue;
        drawFrame(sponge, scroller, readClock);
        window->display();
    }

    // Shutdown runs in reverse order of creation as the scope ends: the scroller,
    // the sponge's drawing and the cube list, the music, then the window, whose
    // context takes the display lists along.
    return 0;
}
