// The desktop host's system services, one file of definitions per system, chosen by the build:
// platform_posix.cpp and platform_x11.cpp on Linux and the BSDs, platform_win32.cpp on Windows.
#pragma once

#include "app/window_event.h"

#include <SFML/Window/WindowHandle.hpp>

#include <optional>

// ---------------------------------------------------------------------------
// The process

// A standard stream closed by whoever started the demo would hand its number
// to the next file opened; each one closed is opened on the null device.
void openClosedStandardStreams();

// From here on Ctrl+C, a kill and a closed terminal ask the demo to close, as
// a close request does, so the window library puts the screen's mode back on
// the way out. Where there are no such signals (Windows: Alt+F4 and taskkill
// arrive as close requests), nothing.
void closeOnStopSignals();
bool stopSignalled();

// Standard error on the null device, and back where it was with what the
// first call returned: around a library's probe that would explain in many
// lines of its own what the demo says in one.
int silenceStandardError();
void restoreStandardError(int saved);

// Seconds of processor time the process has used on all its threads, since some fixed moment.
double processorSeconds();

// Seconds of processor time the calling thread has used, since some fixed
// moment: the drawing thread's share of a frame, without a software GL's own
// threads, which rasterise what a GPU would.
double threadProcessorSeconds();

// Whether the program runs under a screensaver's name, as Windows starts a .scr.
bool runsAsScreensaver();

// A screensaver asked for its settings says, in a message box, that it has none.
void sayThereIsNothingToSet();

// ---------------------------------------------------------------------------
// The display

// Whether a display answers, held open while the demo's own window opens: a
// connection made right after another one closed is sometimes refused.
// Null when none answers.
void* holdDisplay();
void releaseDisplay(void* display);

// Gives a window the demo made the program's icon for its title bar and the
// task bar, where the system does not take it from the program by itself.
void showProgramIcon(sf::WindowHandle window);

// Whether the desktop's own size is shown as a borderless window covering the
// screen (where a fullscreen window always sets a mode) rather than as a
// fullscreen window at the desktop's mode.
bool desktopIsABorderlessWindow();

// ---------------------------------------------------------------------------
// The windows the demo watches on a connection of its own: the window it
// draws in, for whether anyone can see it, and another program's window that a
// screensaver is given to draw into, for its size and its end

// What became of opening the window.
enum class Opening {
    opened,
    noDisplay,    // no display answers: there is nothing to show
    noSuchWindow, // the window to draw into does not exist
};

struct WindowWatch {
    void* connection = nullptr;   // the system's own: an X display, or nothing on Windows
    unsigned long hostWindow = 0; // the host's window; 0 when the demo draws into a window of its own
    sf::WindowHandle ownWindow{}; // the window the demo draws in
    bool seen = true;             // the last the demo knew of it
};

// Starts watching the window `id` another program made, and gives the window
// to draw into: the window itself, or a child of the demo's own filling it.
Opening watchHostWindow(unsigned long id, WindowWatch& watch, sf::WindowHandle& drawInto);

// Starts watching the window the demo draws in, again each time it is made
// anew: whether it can be seen at all.
void watchOwnWindow(WindowWatch& watch, sf::WindowHandle window);

// The next change to the watched windows, as an event of the demo's window:
// its window hidden (unmapped, minimised) or shown again; the host's window
// gone, as a close request, or of a new size. Nothing when none is pending.
std::optional<WindowEvent> pollWatchedEvent(WindowWatch& watch);
void endWindowWatch(WindowWatch& watch);
