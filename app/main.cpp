// Lattice_Spin: start-up, the frame loop and shutdown.
#include "app/chosen_sponge.h"
#include "app/frame_limit.h"
#include "app/options.h"
#include "app/platform.h"
#include "app/window_library.h"
#include "fixed_function/frame.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

bool isRegularFile(const char* path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// The audio library spins forever on a directory and blocks forever on a pipe,
// so anything but a regular file counts as missing. With no audio device the
// music object is never made: the library would only complain about it, over
// and over; the demo says so once. Either way, and when the file does not
// open, the demo runs silent.
void startSoundtrack(std::optional<sf::Music>& music)
{
    if (!audioDeviceAvailable()) {
        // said at once: a Windows build's standard error on a file or a pipe is buffered
        std::fputs("lattice_spin: no sound device found; running silent\n", stderr);
        std::fflush(stderr);
        return;
    }
    music.emplace();
    if (!isRegularFile("anthem.ogg"))
        return;
    if (music->openFromFile("anthem.ogg"))
        playLooping(*music);
}

// What the frame loop keeps from one frame to the next, besides the show, the
// sponge and the music.
struct Host {
    Stage stage = Stage::fullscreen;
    InputWatch input;
    WindowWatch watch;
    unsigned width = 0; // the size the picture is drawn at: the window's, or the host's window's
    unsigned height = 0;
    double lastDrawn = -1.0;   // the clock reading the last frame was drawn at
    bool drawAgain = true;     // what is shown is out of date: a new size, a new window, shown again
    FrameLimit limit;
    FrameRate rate;
};

void takeWindowSize(Host& host, const sf::Window& window)
{
    host.width = window.getSize().x;
    host.height = window.getSize().y;
    host.drawAgain = true;
}

// The window anew on the other stage: fullscreen of the chosen kind, or a
// window. The display lists live on in the new context; the state does not.
void switchStage(sf::Window& window, Host& host, const DemoOptions& options, ChosenSponge& sponge)
{
    host.stage = host.stage == Stage::window ? options.fullscreenKind : Stage::window;
    reopenWindow(window, host.stage, options);
    setupRenderState();
    watchOwnWindow(host.watch, nativeHandleOf(window));
    takeWindowSize(host, window);
    // a new context may draw either way at another cost
    chooseSpongeAgain(sponge);
}

// The picture, the message and the music stop together, and go on together
// from where they stood.
void togglePauseOf(Show& show, std::optional<sf::Music>& music, double now)
{
    togglePause(show.clock, now);
    if (music)
        holdMusic(*music, isPaused(show.clock));
}

// A close request, Escape, or the host's window going closes the window; F11
// and Alt+Enter switch between fullscreen and a window; Space and P pause; a
// resize changes the size the picture is fitted to; the window hidden or shown
// is noted. Every pending event is handled, also after a close. A stop signal
// counts as a close request.
void handleEvents(sf::Window& window, Host& host, const DemoOptions& options, Show& show, ChosenSponge& sponge,
                  std::optional<sf::Music>& music, double now)
{
    if (stopSignalled())
        window.close();
    std::optional<WindowEvent> event;
    while ((event = pollWindowEvent(window)) || (event = pollWatchedEvent(host.watch))) {
        const Reaction reaction = reactionTo(*event, host.stage, host.input);
        if (reaction == Reaction::end)
            window.close();
        if (reaction == Reaction::switchStage && window.isOpen())
            switchStage(window, host, options, sponge);
        if (reaction == Reaction::togglePause)
            togglePauseOf(show, music, now);
        if (event->kind == WindowEvent::resized) {
            host.width = event->width;
            host.height = event->height;
        }
        if (event->kind == WindowEvent::resized || event->kind == WindowEvent::shown)
            host.drawAgain = true;
    }
}

double elapsedSeconds(const sf::Clock& clock)
{
    return double(clock.getElapsedTime().asMicroseconds()) / 1e6;
}

void sleepFor(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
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
    Host host;
    host.stage = options.stage;
    host.input.endsOnInput = options.endsOnInput;
    const Opening opening = openWindow(window, options, host.watch);
    if (opening == Opening::noDisplay)
        return 0;
    if (opening == Opening::noSuchWindow) {
        std::fprintf(stderr, "lattice_spin: there is no window %#lx to draw into\n", options.hostWindow);
        return 2;
    }
    setupRenderState();
    watchOwnWindow(host.watch, nativeHandleOf(*window));

    // the clock runs from here, so the first frame's angles are not zero
    sf::Clock clock;
    const ReadClock readClock = [&clock] { return elapsedSeconds(clock); };

    // the soundtrack loops in the background until shutdown; without it, or
    // without an audio device, the demo runs silent
    std::optional<sf::Music> music;
    if (options.sound)
        startSoundtrack(music);

    // the sponge of the level asked for, made ready to draw once, both ways
    // tried in the first frames unless one is asked for; and the show: the
    // message at the start of its first pass, at stepsPerSecond
    const CubeList cubes = spongeOfLevel(options.level);
    ChosenSponge sponge;
    startChosenSponge(sponge, cubes, options.singleList, options.showFrameRate);
    Show show;

    // the window may have opened at the screen's own size rather than the design size
    takeWindowSize(host, *window);
    while (window->isOpen()) {
        handleEvents(*window, host, options, show, sponge, music, readClock());
        // a closed window has no context left to draw into; the loop ends at its next test
        if (!window->isOpen())
            continue;
        const double frameStart = readClock(), processorAtStart = processorSeconds();
        if (!frameWanted({host.watch.seen, isPaused(show.clock), host.drawAgain, frameStart - host.lastDrawn})) {
            // unseen, the show moves on with the music; paused, it holds
            moveShowOn(show, frameStart);
            skipSpongeFrame(sponge);
            sleepFor(0.05);
            continue;
        }
        SceneFrame frame = showFrame(show, readClock, int(host.width), int(host.height));
        // the cubes the sponge drew in the frame before
        if (options.showFrameRate)
            frame.readout = placeReadout(host.rate, cubesShown(sponge));
        drawFrame(startSpongeFrame(sponge, frameStart, int(host.width), int(host.height)), frame);
        window->display();
        host.lastDrawn = frameStart;
        host.drawAgain = false;
        countFrame(host.rate, readClock());
        // where vertical sync holds nothing back, the loop waits of its own accord
        const double pause = pauseAfterFrame(host.limit, readClock() - frameStart, processorSeconds() - processorAtStart);
        endSpongeFrame(sponge, pause);
        // a still frame of a paused show is no frame of the running show
        if (isPaused(show.clock))
            skipSpongeFrame(sponge);
        sleepFor(pause);
    }

    // Shutdown runs in reverse order of creation as the scope ends: the show,
    // the sponge's drawing, the music, then the window, whose context takes
    // the display lists along.
    endWindowWatch(host.watch);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    openClosedStandardStreams();
    const DemoCommandLine line = readCommandLine(argc, argv);
    if (line.helpWanted) {
        std::fputs(demoUsage().c_str(), stdout);
        return 0;
    }
    if (line.versionWanted) {
        std::printf("lattice_spin %s\n", LATTICE_VERSION);
        return 0;
    }
    // the reason and where to read more, as GNU tools refuse
    if (!line.error.empty()) {
        std::fprintf(stderr, "lattice_spin: %s\nTry 'lattice_spin --help' for more information.\n", line.error.c_str());
        return 2;
    }
    if (line.options.nothingToSet) {
        sayThereIsNothingToSet();
        return 0;
    }
    closeOnStopSignals();
    return runDemo(line.options);
}
