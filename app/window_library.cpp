// The window library's calls, each written once for SFML 2 and once for SFML 3.
#include "app/window_library.h"

#if LATTICE_SFML_PLAYS_THROUGH_OPENAL
#include <AL/alc.h>
#endif
#if LATTICE_SFML_ON_X11
#include <X11/Xlib.h>
#endif

namespace {

void emplaceFullscreenWindow(std::optional<sf::Window>& window)
{
#if LATTICE_SFML_HAS_EVENT_VARIANTS
    window.emplace(sf::VideoMode({800, 600}, 32), "Lattice_Spin", sf::State::Fullscreen,
                   sf::ContextSettings{24, 8, 0});
#else
    window.emplace(sf::VideoMode(800, 600, 32), "Lattice_Spin", sf::Style::Fullscreen,
                   sf::ContextSettings(24, 8, 0));
#endif
}

} // namespace

bool openFullscreenWindow(std::optional<sf::Window>& window)
{
#if LATTICE_SFML_ON_X11
    // The probe stays open while the window opens: a connection made right
    // after another one closed is sometimes refused.
    Display* probe = XOpenDisplay(nullptr);
    if (!probe)
        return false;
    emplaceFullscreenWindow(window);
    XCloseDisplay(probe);
#else
    emplaceFullscreenWindow(window);
#endif
    return true;
}

std::optional<WindowEvent> pollWindowEvent(sf::Window& window)
{
#if LATTICE_SFML_HAS_EVENT_VARIANTS
    const std::optional<sf::Event> event = window.pollEvent();
    if (!event)
        return std::nullopt;
    if (event->is<sf::Event::Closed>())
        return WindowEvent{WindowEvent::closeRequest};
    if (const auto* key = event->getIf<sf::Event::KeyPressed>(); key && key->code == sf::Keyboard::Key::Escape)
        return WindowEvent{WindowEvent::escapePressed};
    if (const auto* resize = event->getIf<sf::Event::Resized>())
        return WindowEvent{WindowEvent::resized, resize->size.x, resize->size.y};
#else
    sf::Event event;
    if (!window.pollEvent(event))
        return std::nullopt;
    if (event.type == sf::Event::Closed)
        return WindowEvent{WindowEvent::closeRequest};
    if (event.type == sf::Event::KeyPressed && event.key.code == sf::Keyboard::Escape)
        return WindowEvent{WindowEvent::escapePressed};
    if (event.type == sf::Event::Resized)
        return WindowEvent{WindowEvent::resized, event.size.width, event.size.height};
#endif
    return WindowEvent{WindowEvent::other};
}

bool audioDeviceAvailable()
{
#if LATTICE_SFML_PLAYS_THROUGH_OPENAL
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device)
        return false;
    alcCloseDevice(device);
#endif
    return true;
}

void playLooping(sf::Music& music)
{
#if LATTICE_SFML_HAS_EVENT_VARIANTS
    music.setLooping(true);
#else
    music.setLoop(true);
#endif
    music.play();
}
