// Lattice_Spin: start-up, the frame loop and shutdown.
#include "app/demo.h"
#include "sponge/cube.h"
#include "sponge/sponge_list.h"

#include <SFML/Audio.hpp>
#include <SFML/Window.hpp>
#include <X11/Xlib.h>

namespace {

// A close request or Escape closes the window; a resize moves the viewport and
// nothing else. Every pending event is handled, also after a close.
void handleEvents(sf::Window& window)
{
    sf::Event event;
    while (window.pollEvent(event)) {
        if (event.type == sf::Event::Closed)
            window.close();
        if (event.type == sf::Event::KeyPressed && event.key.code == sf::Keyboard::Escape)
            window.close();
        if (event.type == sf::Event::Resized)
            glViewport(0, 0, GLsizei(event.size.width), GLsizei(event.size.height));
    }
}

double elapsedSeconds(const sf::Clock& clock)
{
    return double(clock.getElapsedTime().asMicroseconds()) / 1e6;
}

} // namespace

int main()
{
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
    music.openFromFile("anthem.ogg");
    music.setLoop(true);
    music.play();

    setSpongeScissorBox();

    // the level-3 sponge, recorded once into a display list
    CubeList cubes;
    cubes.push_back({0.0f, 0.0f, 0.0f, 1.0f});
    subdivideSponge(cubes);
    subdivideSponge(cubes);
    subdivideSponge(cubes);
    const GLuint spongeList = compileSpongeList(cubes);

    // (the scroller is made here)

    const ReadClock readClock = [&clock] { return elapsedSeconds(clock); };
    while (window.isOpen()) {
        handleEvents(window);
        // a closed window has no context left to draw into; the loop ends at its next test
        if (!window.isOpen())
            continue;
        drawFrame(spongeList, readClock);
        window.display();
    }

    // Shutdown runs in reverse order of creation as the scope ends: the cube
    // list, the music, then the window, whose context takes the display list along.
    return 0;
}
