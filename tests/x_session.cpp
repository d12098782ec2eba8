// The real demo on a virtual X server of its own, watched and driven as an X client.
#include "x_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Seconds on the monotonic clock, which setting the wall clock does not move. Its zero point is
// arbitrary, so only differences between two readings mean anything.
double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double secondsSince(double start)
{
    return now() - start;
}

// Call this in the child right after fork, with the parent's pid taken before the fork. The kernel
// keeps the death signal across an ordinary exec, so the program the child becomes is killed too.
// The signal follows the thread that forked, so that thread must outlive the child.
void dieWithParent(pid_t parent)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // the parent may have ended before the line above took effect
    if (getppid() != parent)
        _exit(127);
}

// Xvfb picks a free display itself and reports it through a pipe, so screens started side by side
// do not clash. The call blocks until that report or Xvfb's end; the caller then owns the process
// and gives it to stopVirtualScreen.
VirtualScreen startVirtualScreen(int width, int height)
{
    int ready[2];
    if (pipe(ready) != 0)
        throw std::runtime_error("pipe failed");
    const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        dieWithParent(parent);
        close(ready[0]);
        const std::string fd = std::to_string(ready[1]);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", size.c_str(), "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent must drop its own write end: while it stays open, the read below would never see
    // end of file if Xvfb died without reporting.
    close(ready[1]);

    // Xvfb writes its display number once it accepts connections
    std::string number;
    char c;
    // A report of "99\n" leaves "99" here and gives the display ":99".
    while (read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ready[0]);
    // End of file came before any digit, so Xvfb failed or was not found; the child is reaped
    // before the throw.
    if (number.empty()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        throw std::runtime_error("Xvfb did not start");
    }
    return {pid, ":" + number};
}

void stopVirtualScreen(VirtualScreen& screen)
{
    if (screen.pid > 0) {
        kill(screen.pid, SIGTERM);
        // waitForExit reaps a child that ends in time, so the forced kill is only for one still
        // running after five seconds.
        if (!waitForExit(screen.pid, 5.0))
            killAndReap(screen.pid);
    }
    // Makes a second stop of the same screen do nothing.
    screen.pid = -1;
}

std::string makeScratchFolder()
{
    // mkdtemp writes the unique name over the six X's in place, so the string itself becomes the
    // folder's path.
    std::string pattern = (std::filesystem::temp_directory_path() / "lattice_spin_XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

void removeFolder(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

void writeFile(const std::string& path, const std::string& contents)
{
    std::ofstream(path, std::ios::binary) << contents;
}

// A file that is missing or cannot be opened reads as an empty string, just as an empty file does.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

std::string writeSilentAudioConfig(const std::string& folder)
{
    const std::string path = folder + "/silent-alsoft.conf";
    writeFile(path, "[general]\ndrivers = null\n");
    return path;
}

namespace {

// Becomes the program that the words name, or ends the child if it cannot.
[[noreturn]] void execWords(std::vector<std::string>& words)
{
    // These pointers reach into the words' own buffers, so the words must stay unchanged until
    // exec. There must be at least one, as the first names the program.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

} // namespace

// Returns as soon as the child is forked. A failure later shows only as the child's exit status:
// 126 when the working folder cannot be entered, 127 when the program cannot be run.
pid_t startDemo(const DemoLaunch& launch, const std::vector<int>& closed)
{
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        dieWithParent(parent);
        if (chdir(launch.workingFolder.c_str()) != 0)
            _exit(126);
        // The name is relative, so this has to follow the chdir to land in the working folder.
        const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        // Closing comes after the redirections, so a standard stream can be listed too: with 2 in
        // the list, the demo starts without a standard error.
        for (int descriptor : closed)
            close(descriptor);
        // An unset option removes the variable, or the child would inherit the value from the
        // test's own environment.
        if (launch.display)
            setenv("DISPLAY", launch.display->c_str(), 1);
        else
            unsetenv("DISPLAY");
        if (launch.audioConfig)
            setenv("ALSOFT_CONF", launch.audioConfig->c_str(), 1);
        else
            unsetenv("ALSOFT_CONF");
        // with no server of the test's own, no sound reaches a desktop's server either
        setenv("PULSE_SERVER", launch.soundServer.value_or("unix:/nonexistent/lattice_spin").c_str(), 1);
        // a busy test machine starves a low-latency stream, and the gaps would
        // shift what is heard; half a second of buffer keeps it whole (with a
        // whole second, miniaudio's stream never starts)
        setenv("PULSE_LATENCY_MSEC", "500", 1);

        // The prefix runs the demo through another program: {"env", "A=1"} makes the command env
        // A=1 followed by the binary.
        std::vector<std::string> words = launch.prefix;
        words.push_back(launch.binary);
        execWords(words);
    }
    return pid;
}

// Polls every 10 ms. Nothing returned means the child still runs and is still the caller's to
// reap; -1 means a signal ended it or it cannot be waited for. Once a status is returned the child
// is reaped, and its pid must not be used again.
std::optional<int> waitForExit(pid_t pid, double seconds)
{
    const double start = now();
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0 && errno != EINTR)
            return -1;
        // The time is checked after the look at the child, so even a limit of zero looks once.
        if (secondsSince(start) > seconds)
            return std::nullopt;
        timespec pause{0, 10'000'000};
        nanosleep(&pause, nullptr);
    }
}

void killAndReap(pid_t pid)
{
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

pid_t startProgram(std::vector<std::string> words, const std::string& outputPath, const std::string& errorPath)
{
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        dieWithParent(parent);
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        execWords(words);
    }
    return pid;
}

// Leaves no child behind: one that overruns its time is killed and reaped, and the empty result
// tells this from an exit.
std::optional<int> runToEnd(std::vector<std::string> words, const std::string& outputPath,
                            const std::string& errorPath, double seconds)
{
    const pid_t pid = startProgram(std::move(words), outputPath, errorPath);
    const std::optional<int> status = waitForExit(pid, seconds);
    if (!status)
        killAndReap(pid);
    return status;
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
    // Xlib's handler is one for the whole process. It is replaced only once, since a second call
    // would save our own handler as the default, and it would then call itself without end.
    if (!defaultErrorHandler)
        defaultErrorHandler = XSetErrorHandler(ignoreVanishedWindows);
    Display* x = nullptr;
    waitUntil([&] { return (x = XOpenDisplay(display.c_str())) != nullptr; }, 30.0);
    if (!x)
        throw std::runtime_error("cannot connect to " + display);
    return x;
}

namespace {

// Searches depth first for a window with exactly this title that is viewable, so one that is
// created but not yet mapped is passed over. A window that vanishes midway counts as not found.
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
    // The assignment keeps the latest search's result, so the window is empty if time runs out.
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
        // Rows are stored bottom first: on a screen 600 high, X's top row 0 becomes row 599.
        const int row = screen.height - 1 - y;
        for (int xPos = 0; xPos < screen.width; ++xPos) {
            const unsigned long pixel = XGetPixel(image, xPos, y);
            unsigned char* p = &screen.rgb[3 * (std::size_t(row) * screen.width + xPos)];
            // The shifts fit red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so pixel
            // 0x336699 gives 0x33, 0x66, 0x99.
            p[0] = (pixel & image->red_mask) >> 16;
            p[1] = (pixel & image->green_mask) >> 8;
            p[2] = pixel & image->blue_mask;
        }
    }
    XDestroyImage(image);
    return screen;
}

// XTest feeds the key in as if typed, so it goes wherever the keyboard focus is, and it stays down
// until releaseKey. The flush matters because Xlib otherwise holds the request in its buffer.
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

// This only asks: the program gets the window manager's close message and ends by its own doing,
// unlike with killAndReap.
void sendCloseRequest(Display* x, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(x, window, False, NoEventMask, &event);
    XFlush(x);
}

// Unlike pressKey, this addresses one window whatever has the focus, and the event arrives marked
// as sent by a client.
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

// Returns once the request is sent, so the new size may not have taken effect yet.
void resizeWindow(Display* x, Window window, unsigned width, unsigned height)
{
    XResizeWindow(x, window, width, height);
    XFlush(x);
}
