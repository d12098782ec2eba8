// The few calls of the window library that differ between its versions (SFML
// 2.5, 2.6 and 3) and its platforms, named by what differs. The rest of the
// demo sees no version number.
#pragma once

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

// Opens the 800 × 600 × 32 fullscreen window titled "Lattice_Spin", with a
// 24-bit depth buffer, an 8-bit stencil buffer and no antialiasing, and makes
// its context current. Leaves `window` empty and returns false when no display
// answers: there is nothing to show then.
bool openFullscreenWindow(std::optional<sf::Window>& window);

// A window event as the demo reads it; every kind it does not act on is `other`.
struct WindowEvent {
    enum Kind { closeRequest, escapePressed, resized, other };
    Kind kind = other;
    unsigned width = 0;  // the new size, for `resized`
    unsigned height = 0;
};

// The next pending event, or nothing once the queue is drained.
std::optional<WindowEvent> pollWindowEvent(sf::Window& window);

// True when the audio library can open an output device. Asked before any
// music object exists, so that with no device the library is never touched.
bool audioDeviceAvailable();

// Plays the music from its start, over again at every end.
void playLooping(sf::Music& music);
