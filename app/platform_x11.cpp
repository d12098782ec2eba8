// The desktop host's display on X11: the probe for a display, and the watch on a screensaver's window.
#include "app/platform.h"

#include <X11/Xlib.h>

namespace {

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

} // namespace

void* holdDisplay()
{
    return XOpenDisplay(nullptr);
}

void releaseDisplay(void* display)
{
    if (display)
        XCloseDisplay(static_cast<Display*>(display));
}

void showProgramIcon(sf::WindowHandle)
{
    // the desktop finds the icon through the program's desktop entry
}

bool desktopIsABorderlessWindow()
{
    // a fullscreen window at the desktop's mode leaves the mode alone, and covers panels
    return false;
}

namespace {

// The demo's own connection, opened for the first window it watches.
Display* connectionOf(WindowWatch& watch)
{
    if (!watch.connection) {
        watch.connection = XOpenDisplay(nullptr);
        XSetErrorHandler(noteXError);
    }
    return static_cast<Display*>(watch.connection);
}

} // namespace

Opening watchHostWindow(unsigned long id, WindowWatch& watch, sf::WindowHandle& drawInto)
{
    // the window library may not watch a window another program made: the demo watches it itself
    Display* x = connectionOf(watch);
    if (!x)
        return Opening::noDisplay;
    if (!windowExists(x, id))
        return Opening::noSuchWindow;
    XSelectInput(x, id, StructureNotifyMask);
    XSync(x, False);
    watch.hostWindow = id;
    drawInto = sf::WindowHandle(id);
    return Opening::opened;
}

void watchOwnWindow(WindowWatch& watch, sf::WindowHandle window)
{
    Display* x = connectionOf(watch);
    if (!x)
        return;
    // watched first and asked second, so that no change falls between the two
    XSelectInput(x, window, StructureNotifyMask);
    XWindowAttributes attributes{};
    watch.seen = !XGetWindowAttributes(x, window, &attributes) || attributes.map_state == IsViewable;
    watch.ownWindow = window;
}

std::optional<WindowEvent> pollWatchedEvent(WindowWatch& watch)
{
    Display* x = static_cast<Display*>(watch.connection);
    if (!x)
        return std::nullopt;
    // every event of the connection is read, those of windows made before a switch of stage too
    while (XPending(x)) {
        XEvent event;
        XNextEvent(x, &event);
        const Window about = event.xany.window;
        if (about == watch.hostWindow && event.type == DestroyNotify)
            return WindowEvent{WindowEvent::closeRequest};
        if (about == watch.hostWindow && event.type == ConfigureNotify)
            return WindowEvent{WindowEvent::resized, unsigned(event.xconfigure.width),
                               unsigned(event.xconfigure.height)};
        if (about == watch.ownWindow && (event.type == UnmapNotify || event.type == MapNotify)) {
            watch.seen = event.type == MapNotify;
            return WindowEvent{watch.seen ? WindowEvent::shown : WindowEvent::hidden};
        }
    }
    return std::nullopt;
}

void endWindowWatch(WindowWatch& watch)
{
    if (watch.connection)
        XCloseDisplay(static_cast<Display*>(watch.connection));
    watch = {};
}
