// The few calls of the window library that differ between its versions (SFML
// 2.5, 2.6 and 3) and its platforms, named by what differs. The rest of the
// demo sees no version number.
#pragma once

#include "app/options.h"
#include "app/window_event.h"

#include <SFML/Audio.hpp>
#include <SFML/Window.hpp>

#include <optional>

// SFML 3 hands out each event as an optional variant, passes fullscreen as a
// window state of its own and names looping setLooping.
#define LATTICE_SFML_HAS_EVENT_VARIANTS (SFML_VERSION_MAJOR >= 3)
// SFML 2 plays through OpenAL, which floods errors when a stream plays on no device.
#define LATTICE_SFML_PLAYS_THROUGH_OPENAL (SFML_VERSION_MAJOR < 3)
// Where the window library draws on X11 it ends the process when no display answers.
#if defined(SFML_SYSTEM_LINUX) || defined(SFML_SYSTEM_FREEBSD) || defined(SFML_SYSTEM_OPENBSD) || \
    defined(SFML_SYSTEM_NETBSD)
#define LATTICE_SFML_ON_X11 1
#else
#define LATTICE_SFML_ON_X11 0
#endif

// What became of opening the window.
enum class Opening {
    opened,
    noDisplay,    // no display answers: there is nothing to show
    noSuchWindow, // the window to draw into does not exist
};

// Another program's window that the demo draws into, watched on a connection
// of the demo's own so that the demo sees it go.
struct HostWatch {
    void* connection = nullptr; // the platform's own: an X display, or nothing on Windows
    unsigned long window = 0;   // the host's window; 0 when the demo draws into a window of its own
};

// Opens the window the options ask for, with a 24-bit depth buffer, an 8-bit
// stencil buffer and no antialiasing, titled "Lattice_Spin", with vertical
// sync on and its context current. The cursor hides in fullscreen, shows in
// a window, and is left alone in another program's window.
Opening openWindow(std::optional<sf::Window>& window, const DemoOptions& options, HostWatch& host);

// Opens the same window anew on `stage`: fullscreen of either kind, or a
// window of the options' size. The new context shares the old one's display
// lists but none of its state.
void reopenWindow(sf::Window& window, Stage stage, const DemoOptions& options);

// The next pending event, or nothing once the queue is drained.
std::optional<WindowEvent> pollWindowEvent(sf::Window& window);

// The next change to the host's window, as an event of the demo's window: a
// close request once it has gone, or its new size. Nothing when none is
// pending, or when the demo draws into a window of its own.
std::optional<WindowEvent> pollHostEvent(HostWatch& host);
void endHostWatch(HostWatch& host);

// True when the audio library can open an output device. Asked before any
// music object exists, so that with no device the library is never touched.
bool audioDeviceAvailable();

// Plays the music from its start, over again at every end.
void playLooping(sf::Music& music);

// A Windows screensaver asked for its settings says, in a message box, that it has none.
void sayThereIsNothingToSet();
