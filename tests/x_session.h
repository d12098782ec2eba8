// The real demo on a virtual X server of its own, watched and driven as an X client.
#pragma once

#include "image.h"

#include <X11/Xlib.h>
#include <sys/types.h>

#include <ctime>

#include <optional>
#include <string>
#include <vector>

// Xvfb on a free display with one 800 × 600 × 24 screen, the mode the demo asks for.
struct VirtualScreen {
    pid_t pid = -1;
    std::string display; // such as ":3"
};

VirtualScreen startVirtualScreen();
void stopVirtualScreen(VirtualScreen& screen);

// A folder of the test's own, removed with everything in it.
std::string makeScratchFolder();
void removeFolder(const std::string& path);
void writeFile(const std::string& path, const std::string& contents);
std::string readFile(const std::string& path);

// An OpenAL Soft configuration that plays into the null device, so no test
// depends on a sound card. Returns its path.
std::string writeSilentAudioConfig(const std::string& folder);

struct DemoLaunch {
    std::string binary;
    std::string workingFolder;
    std::optional<std::string> display;               // DISPLAY, or unset
    std::optional<std::string> audioConfig;           // ALSOFT_CONF, or unset
    std::vector<std::string> prefix;                  // such as a valgrind command line
    std::optional<std::string> soundServer;           // PULSE_SERVER, or a server that never answers
};

// Starts the demo with its standard error in workingFolder/stderr.txt. It dies with the test.
pid_t startDemo(const DemoLaunch& launch);

// The exit status once the process has ended within the time, or -1 when it
// was ended by a signal; nothing if it is still running.
std::optional<int> waitForExit(pid_t pid, double seconds);
void killAndReap(pid_t pid);

// Starts a program with its standard output into `outputPath` and its standard
// error into `errorPath`. It dies with the test.
pid_t startProgram(std::vector<std::string> words, const std::string& outputPath, const std::string& errorPath);

// Runs a program to its end, its standard output into `outputPath` and its
// standard error into `errorPath`; its exit status, or nothing if it was still
// running after `seconds` (it is killed then).
std::optional<int> runToEnd(std::vector<std::string> words, const std::string& outputPath,
                            const std::string& errorPath, double seconds);

// A client connection, tried a few times: a fresh Xvfb may refuse the first.
Display* connectTo(const std::string& display);

// The top-level window whose name is exactly `name`, once it is mapped and shown.
std::optional<Window> waitForWindow(Display* x, const std::string& name, double seconds);

// The whole screen, read back from the root window.
Image grabScreen(Display* x);

// Keys as a person presses them, through the XTest extension.
void pressKey(Display* x, unsigned long keysym);
void releaseKey(Display* x, unsigned long keysym);
void tapKey(Display* x, unsigned long keysym);

// The message a window manager sends when the user closes a window.
void sendCloseRequest(Display* x, Window window);

// A key event sent straight to the window, as another client may send it.
void sendKeyEvent(Display* x, Window window, unsigned long keysym, bool press);

void resizeWindow(Display* x, Window window, unsigned width, unsigned height);

// Seconds on a steady clock.
double now();
double secondsSince(double start);

// Polls until the predicate holds or the time runs out; true if it held.
template <class Predicate>
bool waitUntil(Predicate holds, double seconds)
{
    const double start = now();
    while (secondsSince(start) < seconds) {
        if (holds())
            return true;
        struct timespec pause {0, 20'000'000};
        nanosleep(&pause, nullptr);
    }
    return holds();
}
