// The real demo on a virtual X server of its own, watched and driven as an X client.
#include "harness/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <signal.h>
#include <unistd.h>

#include <stdexcept>

VirtualScreen startVirtualScreen(int width, int height)
{
    // Xvfb writes its display number into the pipe once it accepts connections
    int ready[2];
    if (pipe(ready) != 0)
        throw std::runtime_error("pipe failed");
    const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
    Launch launch;
    // a black root window, painted again wherever a window shrinks away from it
    launch.words = {"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", size, "-br", "-nolisten", "tcp"};
    const pid_t pid = startChild(launch);
    close(ready[1]);

    std::string number;
    char c;
    while (read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ready[0]);
    if (number.empty()) {
        killAndReap(pid);
        throw std::runtime_error("Xvfb did not start");
    }
    return {pid, ":" + number};
}

void stopVirtualScreen(VirtualScreen& screen)
{
    if (screen.pid > 0) {
        kill(screen.pid, SIGTERM);
        if (!waitForEnd(screen.pid, 5.0))
            killAndReap(screen.pid);
    }
    screen.pid = -1;
}

std::string writeSilentAudioConfig(const std::string& folder)
{
    const std::string path = folder + "/silent-alsoft.conf";
    writeFile(path, "[general]\ndrivers = null\n");
    return path;
}

pid_t startDemo(const DemoLaunch& demo, const std::vector<int>& closed)
{
    Launch launch;
    launch.words = demo.prefix;
    launch.words.push_back(demo.binary);
    launch.words.insert(launch.words.end(), demo.arguments.begin(), demo.arguments.end());
    launch.workingFolder = demo.workingFolder;
    launch.output = demo.workingFolder + "/stdout.txt";
    launch.errors = demo.workingFolder + "/stderr.txt";
    launch.closed = closed;
    launch.environment = {
        {"DISPLAY", demo.display},
        {"ALSOFT_CONF", demo.audioConfig},
        // with no server of the test's own, no sound reaches a desktop's server either
        {"PULSE_SERVER", demo.soundServer.value_or("unix:/nonexistent/lattice_spin")},
        // a busy test machine starves a low-latency stream, and the gaps would
        // shift what is heard; half a second of buffer keeps it whole (with a
        // whole second, miniaudio's stream never starts)
        {"PULSE_LATENCY_MSEC", "500"},
    };
    launch.environment.insert(launch.environment.end(), demo.environment.begin(), demo.environment.end());
    return startChild(launch);
}

namespace {

XErrorHandler defaultErrorHandler = nullptr;

// A window may be gone by the time the test asks about it: the demo, and Wine
// even more, make and drop windows of their own. The asking call then fails
// and the test looks again; any other error ends the test as before.
int ignoreVanishedWindows(Display* x, XErrorEvent* error)
{
    if (error->error_code == BadWindow)
        return 0;
    return defaultErrorHandler(x, error);
}

} // namespace

Display* connectTo(const std::string& display)
{
    if (!defaultErrorHandler)
        defaultErrorHandler = XSetErrorHandler(ignoreVanishedWindows);
    Display* x = nullptr;
    waitUntil([&] { return (x = XOpenDisplay(display.c_str())) != nullptr; }, 30.0);
    if (!x)
        throw std::runtime_error("cannot connect to " + display);
    return x;
}

namespace {

std::optional<Window> findNamed(Display* x, Window parent, const std::string& name)
{
    Window root, ignored, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x, parent, &root, &ignored, &children, &count))
        return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* title = nullptr;
        if (XFetchName(x, children[i], &title) && title) {
            if (name == title) {
                XWindowAttributes attributes;
                if (XGetWindowAttributes(x, children[i], &attributes) && attributes.map_state == IsViewable)
                    found = children[i];
            }
            XFree(title);
        }
        if (!found)
            found = findNamed(x, children[i], name);
    }
    if (children)
        XFree(children);
    return found;
}

} // namespace

std::optional<Window> waitForWindow(Display* x, const std::string& name, double seconds)
{
    std::optional<Window> window;
    waitUntil([&] { return bool(window = findNamed(x, DefaultRootWindow(x), name)); }, seconds);
    return window;
}

Image grabScreen(Display* x)
{
    const Window root = DefaultRootWindow(x);
    XWindowAttributes attributes;
    XGetWindowAttributes(x, root, &attributes);
    XImage* image = XGetImage(x, root, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes,
                              ZPixmap);
    Image screen;
    screen.width = attributes.width;
    screen.height = attributes.height;
    screen.rgb.resize(std::size_t(3) * screen.width * screen.height);
    for (int y = 0; y < screen.height; ++y) {
        const int row = screen.height - 1 - y;
        for (int xPos = 0; xPos < screen.width; ++xPos) {
            const unsigned long pixel = XGetPixel(image, xPos, y);
            unsigned char* p = &screen.rgb[3 * (std::size_t(row) * screen.width + xPos)];
            p[0] = (pixel & image->red_mask) >> 16;
            p[1] = (pixel & image->green_mask) >> 8;
            p[2] = pixel & image->blue_mask;
        }
    }
    XDestroyImage(image);
    return screen;
}

void pressKey(Display* x, unsigned long keysym)
{
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, keysym), True, CurrentTime);
    XFlush(x);
}

void releaseKey(Display* x, unsigned long keysym)
{
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, keysym), False, CurrentTime);
    XFlush(x);
}

void tapKey(Display* x, unsigned long keysym)
{
    pressKey(x, keysym);
    releaseKey(x, keysym);
}

void sendCloseRequest(Display* x, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, window, False, NoEventMask, &event);
    XFlush(x);
}

void sendKeyEvent(Display* x, Window window, unsigned long keysym, bool press)
{
    XEvent event{};
    event.xkey.type = press ? KeyPress : KeyRelease;
    event.xkey.display = x;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(x);
    event.xkey.time = CurrentTime;
    event.xkey.same_screen = True;
    event.xkey.keycode = XKeysymToKeycode(x, keysym);
    XSendEvent(x, window, True, press ? KeyPressMask : KeyReleaseMask, &event);
    XFlush(x);
}

void resizeWindow(Display* x, Window window, unsigned width, unsigned height)
{
    XResizeWindow(x, window, width, height);
    XFlush(x);
}
