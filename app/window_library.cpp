// The window library's calls, each written once for SFML 2 and once for SFML 3, and the host's window watched.
#include "app/window_library.h"

#if LATTICE_SFML_PLAYS_THROUGH_OPENAL
#include <AL/alc.h>
#endif
#if LATTICE_SFML_ON_X11
#include <X11/Xlib.h>
#endif
#ifdef _WIN32
#include <windows.h>
#endif

namespace {

const sf::ContextSettings depthAndStencil{24, 8, 0};

// A fullscreen window sets the mode it is given; a window has a frame to resize it by.
void createWindow(sf::Window& window, sf::VideoMode mode, bool fullscreen)
{
#if LATTICE_SFML_HAS_EVENT_VARIANTS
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
#if LATTICE_SFML_HAS_EVENT_VARIANTS
    const sf::Vector2u size = desktop.size;
#else
    const sf::Vector2u size(desktop.width, desktop.height);
#endif
    window.setPosition({(int(size.x) - int(width)) / 2, (int(size.y) - int(height)) / 2});
}

sf::VideoMode videoMode(unsigned width, unsigned height)
{
#if LATTICE_SFML_HAS_EVENT_VARIANTS
    return sf::VideoMode({width, height}, 32);
#else
    return sf::VideoMode(width, height, 32);
#endif
}

// The desktop's own size with no change of mode. On X11 a fullscreen window
// at the desktop's mode leaves the mode alone and covers panels; on Windows a
// fullscreen window always sets a mode, so a borderless one covers the screen.
void createDesktopWindow(sf::Window& window)
{
#ifdef _WIN32
#if LATTICE_SFML_HAS_EVENT_VARIANTS
    window.create(sf::VideoMode::getDesktopMode(), "Lattice_Spin", sf::Style::None, sf::State::Windowed,
                  depthAndStencil);
#else
    window.create(sf::VideoMode::getDesktopMode(), "Lattice_Spin", sf::Style::None, depthAndStencil);
#endif
    window.setPosition({0, 0});
#else
    createWindow(window, sf::VideoMode::getDesktopMode(), true);
#endif
}

#if LATTICE_SFML_ON_X11
bool xErrorSeen = false;

// The host may take its window away at any moment; what then fails on the
// demo's side is no reason to end, and the watch tells the demo to stop.
int noteXError(Display*, XErrorEvent*)
{
    xErrorSeen = true;
    return 0;
}

bool windowExists(Display* x, unsigned long id)
{
    xErrorSeen = false;
    XWindowAttributes attributes;
    const bool asked = XGetWindowAttributes(x, id, &attributes) != 0;
    XSync(x, False);
    return asked && !xErrorSeen;
}

// Sees the host's window go and change size, on the demo's own connection:
// the window library may not watch a window another program made.
Opening watchHostWindow(Display* x, unsigned long id, HostWatch& host)
{
    XSetErrorHandler(noteXError);
    if (!windowExists(x, id))
        return Opening::noSuchWindow;
    XSelectInput(x, id, StructureNotifyMask);
    XSync(x, False);
    host.connection = x;
    host.window = id;
    return Opening::opened;
}
#endif

#ifdef _WIN32
// A preview box is a window of the Settings dialog's; the demo draws into a child of its own filling it.
Opening watchHostWindow(unsigned long id, HostWatch& host, sf::WindowHandle& drawInto)
{
    const HWND parent = reinterpret_cast<HWND>(id);
    if (!IsWindow(parent))
        return Opening::noSuchWindow;
    // a window of the demo's own kind: a device context of its own for GL, and no background painted over the picture
    WNDCLASSW type{};
    type.style = CS_OWNDC;
    type.lpfnWndProc = DefWindowProcW;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"LatticeSpinPreview";
    RegisterClassW(&type);
    RECT box;
    GetClientRect(parent, &box);
    drawInto = CreateWindowExW(0, type.lpszClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, box.right,
                               box.bottom, parent, nullptr, type.hInstance, nullptr);
    host.window = id;
    return drawInto ? Opening::opened : Opening::noSuchWindow;
}
#endif

// Opens the window in another program's window.
Opening openHosted(std::optional<sf::Window>& window, const DemoOptions& options, HostWatch& host)
{
#if LATTICE_SFML_ON_X11
    Display* watch = XOpenDisplay(nullptr);
    if (!watch)
        return Opening::noDisplay;
    const Opening watched = watchHostWindow(watch, options.hostWindow, host);
    if (watched != Opening::opened) {
        XCloseDisplay(watch);
        return watched;
    }
    window.emplace(sf::WindowHandle(options.hostWindow), depthAndStencil);
#elif defined(_WIN32)
    sf::WindowHandle drawInto = nullptr;
    const Opening watched = watchHostWindow(options.hostWindow, host, drawInto);
    if (watched != Opening::opened)
        return watched;
    window.emplace(drawInto, depthAndStencil);
#else
    (void)host;
    window.emplace(sf::WindowHandle(options.hostWindow), depthAndStencil);
#endif
    return Opening::opened;
}

} // namespace

Opening openWindow(std::optional<sf::Window>& window, const DemoOptions& options, HostWatch& host)
{
    if (options.stage == Stage::hosted) {
        const Opening opened = openHosted(window, options, host);
        if (opened == Opening::opened)
            window->setVerticalSyncEnabled(true);
        return opened;
    }
#if LATTICE_SFML_ON_X11
    // The probe stays open while the window opens: a connection made right
    // after another one closed is sometimes refused.
    Display* probe = XOpenDisplay(nullptr);
    if (!probe)
        return Opening::noDisplay;
    window.emplace();
    reopenWindow(*window, options.stage, options);
    XCloseDisplay(probe);
#else
    window.emplace();
    reopenWindow(*window, options.stage, options);
#endif
    return Opening::opened;
}

void reopenWindow(sf::Window& window, Stage stage, const DemoOptions& options)
{
    if (stage == Stage::desktop)
        createDesktopWindow(window);
    else if (stage == Stage::window) {
        createWindow(window, videoMode(options.width, options.height), false);
        centreOnDesktop(window, options.width, options.height);
    }
    else
        createWindow(window, videoMode(800, 600), true);
    window.setVerticalSyncEnabled(true);
    // nothing but the picture in fullscreen
    window.setMouseCursorVisible(stage == Stage::window);
}

std::optional<WindowEvent> pollHostEvent(HostWatch& host)
{
    if (!host.window)
        return std::nullopt;
#if LATTICE_SFML_ON_X11
    Display* x = static_cast<Display*>(host.connection);
    XEvent event;
    while (XCheckWindowEvent(x, host.window, StructureNotifyMask, &event)) {
        if (event.type == DestroyNotify)
            return WindowEvent{WindowEvent::closeRequest};
        if (event.type == ConfigureNotify)
            return WindowEvent{WindowEvent::resized, unsigned(event.xconfigure.width),
                               unsigned(event.xconfigure.height)};
    }
#elif defined(_WIN32)
    // The window library leaves a window it did not make to its maker to
    // serve; the demo serves its own, or the host waits on it as it closes.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (!IsWindow(reinterpret_cast<HWND>(host.window))) {
        host.window = 0;
        return WindowEvent{WindowEvent::closeRequest};
    }
#endif
    return std::nullopt;
}

void endHostWatch(HostWatch& host)
{
#if LATTICE_SFML_ON_X11
    if (host.connection)
        XCloseDisplay(static_cast<Display*>(host.connection));
#endif
    host = {};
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

void sayThereIsNothingToSet()
{
#ifdef _WIN32
    MessageBoxW(nullptr, L"Lattice_Spin has nothing to set: it shows the same sponge, message and music every time.",
                L"Lattice_Spin", MB_OK | MB_ICONINFORMATION);
#endif
}
