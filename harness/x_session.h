// The real demo on a virtual X server of its own, watched and driven as an X client.
#pragma once

#include "harness/harness.h"
#include "harness/image.h"

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

// Xvfb on a free display with one screen of 24-bit colour.
struct VirtualScreen {
    pid_t pid = -1;
    std::string display; // such as ":3"
};

// By default the screen is 800 × 600, the mode the demo asks for; a screen of
// another size has no such mode, and the demo's window takes the screen's own.
// It dies with the test.
VirtualScreen startVirtualScreen(int width = 800, int height = 600);
void stopVirtualScreen(VirtualScreen& screen);

// An OpenAL Soft configuration that plays into the null device, so no test
// depends on a sound card. Returns its path.
std::string writeSilentAudioConfig(const std::string& folder);

struct DemoLaunch {
    std::string binary;
    std::string workingFolder;
    std::optional<std::string> display;     // DISPLAY, or unset
    std::optional<std::string> audioConfig; // ALSOFT_CONF, or unset
    std::vector<std::string> prefix;        // such as a valgrind command line
    std::optional<std::string> soundServer; // PULSE_SERVER, or a server that never answers
    std::vector<std::string> arguments;     // after the binary
    std::vector<std::pair<std::string, std::optional<std::string>>> environment; // more to set, or unset
};

// Starts the demo with its standard input on /dev/null and its standard
// output and error in workingFolder/stdout.txt and stderr.txt; those of the
// descriptors 0, 1 and 2 listed in `closed` it finds closed instead. It dies
// with the test.
pid_t startDemo(const DemoLaunch& launch, const std::vector<int>& closed = {});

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
