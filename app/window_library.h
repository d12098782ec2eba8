// The few calls of the window library that differ between its versions (SFML 2.5, 2.6 and 3), named
// by what differs. The rest of the demo sees no version number.
#pragma once

#include "app/options.h"
#include "app/platform.h"
#include "app/window_event.h"

#include <SFML/Audio.hpp>
#include <SFML/Window.hpp>

#include <optional>

// What SFML 3 does otherwise than SFML 2, one name a difference.
// Each event comes as an optional variant.
#define LATTICE_SFML_HAS_EVENT_VARIANTS (SFML_VERSION_MAJOR >= 3)
// Fullscreen is a window state of its own beside the style.
#define LATTICE_SFML_HAS_WINDOW_STATES (SFML_VERSION_MAJOR >= 3)
// A video mode holds its size as one vector.
#define LATTICE_SFML_VIDEO_MODE_HAS_SIZE_VECTOR (SFML_VERSION_MAJOR >= 3)
// The window's system handle is its native handle.
#define LATTICE_SFML_NAMES_NATIVE_HANDLE (SFML_VERSION_MAJOR >= 3)
// Looping is setLooping rather than setLoop.
#define LATTICE_SFML_NAMES_SET_LOOPING (SFML_VERSION_MAJOR >= 3)
// A sound's status is an enum class.
#define LATTICE_SFML_SCOPES_SOUND_STATUS (SFML_VERSION_MAJOR >= 3)
// SFML 2 plays through OpenAL, which floods errors when a stream plays on no device.
#define LATTICE_SFML_PLAYS_THROUGH_OPENAL (SFML_VERSION_MAJOR < 3)
// SFML 3 on X11 opens a window at the screen's size less half its own: one a
// pixel wide or high lies wholly off the screen, and opening it waits for ever
// to see it shown.
#define LATTICE_SFML_OPENS_A_THIN_WINDOW_OFF_SCREEN (SFML_VERSION_MAJOR >= 3)

// Opens the window the options ask for, with a 24-bit depth buffer, an 8-bit
// stencil buffer and no antialiasing, titled "Lattice_Spin", with vertical
// sync on and its context current. The cursor hides in fullscreen, shows in
// a window, and is left alone in another program's window.
Opening openWindow(std::optional<sf::Window>& window, const DemoOptions& options, WindowWatch& watch);

// Opens the same window anew on `stage`: fullscreen of either kind, or a
// window of the options' size. The new context shares the old one's display
// lists but none of its state.
void reopenWindow(sf::Window& window, Stage stage, const DemoOptions& options);

// The system's own handle of the window, for the watch on whether it is seen.
sf::WindowHandle nativeHandleOf(const sf::Window& window);

// The next pending event, or nothing once the queue is drained.
std::optional<WindowEvent> pollWindowEvent(sf::Window& window);

// True when the audio library can open an output device. Asked before the
// demo's music exists, with standard error silenced, so that with no device
// the library never plays on nothing and says nothing of its search.
bool audioDeviceAvailable();

// Plays the music from its start, over again at every end.
void playLooping(sf::Music& music);

// Holds playing music where it stands, or goes on with held music from there.
// Music that never started (no soundtrack opened) stays as it is.
void holdMusic(sf::Music& music, bool held);
