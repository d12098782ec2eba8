// The window library's calls, each written once for SFML 2 and once for SFML 3.
#include "app/window_library.h"

#if LATTICE_SFML_PLAYS_THROUGH_OPENAL
#include <AL/alc.h>
#endif

#include <algorithm>
#include <ostream>
#include <sstream>

namespace {

const sf::ContextSettings depthAndStencil{24, 8, 0};

// Opens the window with `open`, then turns vertical sync on. What the window
// library says meanwhile (no vertical sync here, another mode there) asks
// nothing of anyone: the demo spaces its frames and letterboxes its picture
// itself. It is held back, and passed on only if no window opened.
template <class Open>
void openWithVerticalSync(sf::Window& window, Open open)
{
    std::stringbuf said;
    std::streambuf* const before = sf::err().rdbuf(&said);
    open();
    window.setVerticalSyncEnabled(true);
    sf::err().rdbuf(before);
    if (!window.isOpen())
        sf::err() << said.str() << std::flush;
}

// A fullscreen window sets the mode it is given; a window has a frame to resize it by.
void createWindow(sf::Window& window, sf::VideoMode mode, bool fullscreen)
{
#if LATTICE_SFML_HAS_WINDOW_STATES
    window.create(mode, "Lattice_Spin", sf::Style::Default, fullscreen ? sf::State::Fullscreen : sf::State::Windowed,
                  depthAndStencil);
#else
    window.create(mode, "Lattice_Spin", fullscreen ? sf::Style::Fullscreen : sf::Style::Default, depthAndStencil);
#endif
}

// A window of its own stands in the middle of the desktop: not every
// version of the window library puts it there.
void centreOnDesktop(sf::Window& window, unsigned width, unsigned height)
{
    const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
#if LATTICE_SFML_VIDEO_MODE_HAS_SIZE_VECTOR
    const sf::Vector2u size = desktop.size;
#else
    const sf::Vector2u size(desktop.width, desktop.height);
#endif
    window.setPosition({(int(size.x) - int(width)) / 2, (int(size.y) - int(height)) / 2});
}

// A side of a window as it is opened, before it takes the size asked for.
unsigned openingSide(unsigned side)
{
#if LATTICE_SFML_OPENS_A_THIN_WINDOW_OFF_SCREEN
    return std::max(side, 2u);
#else
    return side;
#endif
}

sf::VideoMode videoMode(unsigned width, unsigned height)
{
#if LATTICE_SFML_VIDEO_MODE_HAS_SIZE_VECTOR
    return sf::VideoMode({width, height}, 32);
#else
    return sf::VideoMode(width, height, 32);
#endif
}

// The desktop's own size with no change of mode: a fullscreen window at the
// desktop's mode, or a borderless window covering the screen where the system
// sets a mode for every fullscreen window.
void createDesktopWindow(sf::Window& window)
{
    if (!desktopIsABorderlessWindow()) {
        createWindow(window, sf::VideoMode::getDesktopMode(), true);
        return;
    }
#if LATTICE_SFML_HAS_WINDOW_STATES
    window.create(sf::VideoMode::getDesktopMode(), "Lattice_Spin", sf::Style::None, sf::State::Windowed,
                  depthAndStencil);
#else
    window.create(sf::VideoMode::getDesktopMode(), "Lattice_Spin", sf::Style::None, depthAndStencil);
#endif
    window.setPosition({0, 0});
}

} // namespace

Opening openWindow(std::optional<sf::Window>& window, const DemoOptions& options, WindowWatch& watch)
{
    if (options.stage == Stage::hosted) {
        sf::WindowHandle drawInto{};
        const Opening watched = watchHostWindow(options.hostWindow, watch, drawInto);
        if (watched != Opening::opened)
            return watched;
        window.emplace();
        openWithVerticalSync(*window, [&] { window->create(drawInto, depthAndStencil); });
        return Opening::opened;
    }
    void* display = holdDisplay();
    if (!display)
        return Opening::noDisplay;
    window.emplace();
    reopenWindow(*window, options.stage, options);
    releaseDisplay(display);
    return Opening::opened;
}

void reopenWindow(sf::Window& window, Stage stage, const DemoOptions& options)
{
    openWithVerticalSync(window, [&] {
        if (stage == Stage::desktop)
            createDesktopWindow(window);
        else if (stage == Stage::window)
            createWindow(window, videoMode(openingSide(options.width), openingSide(options.height)), false);
        else
            createWindow(window, videoMode(designWidth, designHeight), true);
    });
    if (stage == Stage::window) {
        window.setSize({options.width, options.height});
        centreOnDesktop(window, options.width, options.height);
    }
    // nothing but the picture in fullscreen
    window.setMouseCursorVisible(stage == Stage::window);
    showProgramIcon(nativeHandleOf(window));
}

sf::WindowHandle nativeHandleOf(const sf::Window& window)
{
#if LATTICE_SFML_NAMES_NATIVE_HANDLE
    return window.getNativeHandle();
#else
    return window.getSystemHandle();
#endif
}

std::optional<WindowEvent> pollWindowEvent(sf::Window& window)
{
#if LATTICE_SFML_HAS_EVENT_VARIANTS
    const std::optional<sf::Event> event = window.pollEvent();
    if (!event)
        return std::nullopt;
    if (event->is<sf::Event::Closed>())
        return WindowEvent{WindowEvent::closeRequest};
    if (const auto* key = event->getIf<sf::Event::KeyPressed>()) {
        if (key->code == sf::Keyboard::Key::Escape)
            return WindowEvent{WindowEvent::escapePressed};
        if (key->code == sf::Keyboard::Key::F11 || (key->code == sf::Keyboard::Key::Enter && key->alt))
            return WindowEvent{WindowEvent::fullscreenToggled};
        if (key->code == sf::Keyboard::Key::Space || key->code == sf::Keyboard::Key::P)
            return WindowEvent{WindowEvent::pauseToggled};
        return WindowEvent{WindowEvent::otherKeyPressed};
    }
    if (event->is<sf::Event::MouseButtonPressed>())
        return WindowEvent{WindowEvent::mouseButtonPressed};
    if (const auto* move = event->getIf<sf::Event::MouseMoved>())
        return WindowEvent{WindowEvent::mouseMoved, 0, 0, move->position.x, move->position.y};
    if (const auto* resize = event->getIf<sf::Event::Resized>())
        return WindowEvent{WindowEvent::resized, resize->size.x, resize->size.y};
#else
    sf::Event event;
    if (!window.pollEvent(event))
        return std::nullopt;
    if (event.type == sf::Event::Closed)
        return WindowEvent{WindowEvent::closeRequest};
    if (event.type == sf::Event::KeyPressed) {
        if (event.key.code == sf::Keyboard::Escape)
            return WindowEvent{WindowEvent::escapePressed};
        if (event.key.code == sf::Keyboard::F11 || (event.key.code == sf::Keyboard::Enter && event.key.alt))
            return WindowEvent{WindowEvent::fullscreenToggled};
        if (event.key.code == sf::Keyboard::Space || event.key.code == sf::Keyboard::P)
            return WindowEvent{WindowEvent::pauseToggled};
        return WindowEvent{WindowEvent::otherKeyPressed};
    }
    if (event.type == sf::Event::MouseButtonPressed)
        return WindowEvent{WindowEvent::mouseButtonPressed};
    if (event.type == sf::Event::MouseMoved)
        return WindowEvent{WindowEvent::mouseMoved, 0, 0, event.mouseMove.x, event.mouseMove.y};
    if (event.type == sf::Event::Resized)
        return WindowEvent{WindowEvent::resized, event.size.width, event.size.height};
#endif
    return WindowEvent{WindowEvent::other};
}

bool audioDeviceAvailable()
{
    // the libraries tell of every driver they tried; the demo says it once, in its own words
    const int saved = silenceStandardError();
#if LATTICE_SFML_PLAYS_THROUGH_OPENAL
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device)
        alcCloseDevice(device);
    const bool found = device != nullptr;
#else
    // A device listed may still not open: the library brings its device up
    // for a music object, and says whether the default one opened.
    const sf::Music bringsTheDeviceUp;
    const std::optional<std::string> name = sf::PlaybackDevice::getDefaultDevice();
    const bool found = name && sf::PlaybackDevice::setDevice(*name);
#endif
    restoreStandardError(saved);
    return found;
}

void playLooping(sf::Music& music)
{
#if LATTICE_SFML_NAMES_SET_LOOPING
    music.setLooping(true);
#else
    music.setLoop(true);
#endif
    music.play();
}

void holdMusic(sf::Music& music, bool held)
{
#if LATTICE_SFML_SCOPES_SOUND_STATUS
    const sf::SoundSource::Status playing = sf::SoundSource::Status::Playing, paused = sf::SoundSource::Status::Paused;
#else
    const sf::SoundSource::Status playing = sf::SoundSource::Playing, paused = sf::SoundSource::Paused;
#endif
    if (held && music.getStatus() == playing)
        music.pause();
    else if (!held && music.getStatus() == paused)
        music.play();
}
