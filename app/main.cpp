// Lattice_Spin: start-up, the frame loop and shutdown.
#include "app/demo.h"
#include "app/message.h"
#include "sponge/cube.h"
#include "sponge/sponge_list.h"

#include <AL/alc.h>
#include <SFML/Audio.hpp>
#include <SFML/Window.hpp>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>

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

bool isRegularFile(const char* path)
{
    struct stat status {};
    return stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

// The audio library spins forever on a directory and blocks forever on a pipe,
// so anything but a regular file counts as missing. With no audio device it
// would keep a stream going that only fails, without end: the demo runs silent.
void startSoundtrack(sf::Music& music)
{
    const bool audioDeviceOpen = alcGetCurrentContext() != nullptr;
    if (!audioDeviceOpen || !isRegularFile("anthem.ogg"))
        return;
    music.openFromFile("anthem.ogg");
    music.setLoop(true);
    music.play();
}

// A close request or Escape closes the window; a resize fits the picture to
// the new size. Every pending event is handled, also after a close. A stop
// signal counts as a close request.
void handleEvents(sf::Window& window)
{
    if (stopSignalled)
        window.close();
    sf::Event event;
    while (window.pollEvent(event)) {
        if (event.type == sf::Event::Closed)
            window.close();
        if (event.type == sf::Event::KeyPressed && event.key.code == sf::Keyboard::Escape)
            window.close();
        if (event.type == sf::Event::Resized)
            fitPictureToWindow(event.size.width, event.size.height);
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
    closeOnStopSignals();

    // The window library ends the process when it cannot reach a display; with
    // no display there is nothing to show, so the demo ends quietly instead.
    // The probe stays open while the window opens: a connection made right
    // after another one closed is sometimes refused.
    Display* probe = XOpenDisplay(nullptr);
    if (!probe)
        return 0;

    // window and context, and the fixed render state
    sf::Window window(sf::VideoMode(800, 600, 32), "Lattice_Spin", sf::Style::Fullscreen,
                      sf::ContextSettings(24, 8, 0));
    XCloseDisplay(probe);
    window.setVerticalSyncEnabled(true);
    setupRenderState();

    // the clock runs from here, so the first frame's angles are not zero
    sf::Clock clock;

    // the soundtrack loops in the background until shutdown; missing, the demo runs silent
    sf::Music music;
    startSoundtrack(music);

    // the window may have opened at the screen's own size rather than 800 × 600
    fitPictureToWindow(window.getSize().x, window.getSize().y);

    // the level-3 sponge, recorded once into a display list
    CubeList cubes;
    cubes.push_back({0.0f, 0.0f, 0.0f, 1.0f});
    subdivideSponge(cubes);
    subdivideSponge(cubes);
    subdivideSponge(cubes);
    const GLuint spongeList = compileSpongeList(cubes);

    // the scroller, at the start of its first pass
    Scroller scroller = makeScroller(scrollerMessage);

    const ReadClock readClock = [&clock] { return elapsedSeconds(clock); };
    while (window.isOpen()) {
        handleEvents(window);
        // a closed window has no context left to draw into; the loop ends at its next test
        if (!window.isOpen())
            continue;
        drawFrame(spongeList, scroller, readClock);
        window.display();
    }

    // Shutdown runs in reverse order of creation as the scope ends: the scroller,
    // the cube list, the music, then the window, whose context takes the display list along.
    return 0;
}
