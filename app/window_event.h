// The window's events as the demo reads them, and what the demo does about each. No window library.
#pragma once

#include "app/options.h"

#include <optional>

// A window event as the demo reads it; every kind it does not act on is `other`.
struct WindowEvent {
    enum Kind {
        closeRequest,
        escapePressed,
        fullscreenToggled, // F11, or Alt+Enter
        pauseToggled,      // Space, or P
        otherKeyPressed,
        mouseButtonPressed,
        mouseMoved,
        resized,
        hidden, // unmapped or minimised: nothing of it can be seen
        shown,  // mapped again
        other,
    };
    Kind kind = other;
    unsigned width = 0; // the new size, for `resized`
    unsigned height = 0;
    int x = 0; // where the pointer went, for `mouseMoved`
    int y = 0;
};

// What ends the demo besides a close request and Escape: a screensaver shown
// full ends on any input, measured from where the pointer was first seen.
struct InputWatch {
    bool endsOnInput = false;
    std::optional<WindowEvent> firstMove; // the first pointer event, which Windows sends as it starts
};

// Whether the event ends the demo. A close request or Escape always does.
// With `endsOnInput`, so does any other key, a click, or the pointer more than
// four pixels from where it was first seen: the first pointer event is not
// the user's, and a few pixels of drift is the desk, not the user.
bool endsTheDemo(const WindowEvent& event, InputWatch& input);

// What the demo does about an event, besides following a new size.
enum class Reaction {
    none,
    end,
    switchStage, // between fullscreen and a window
    togglePause, // the picture, the message and the music together
};

// An event that ends the demo ends it. Otherwise F11 and Alt+Enter switch
// between fullscreen and a window, and Space and P pause the show or go on
// with it; a screensaver, shown in another program's window or full, does
// neither: there keys do what they always have.
Reaction reactionTo(const WindowEvent& event, Stage stage, InputWatch& input);
