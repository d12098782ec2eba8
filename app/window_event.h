// The window's events as the demo reads them, and which of them end it. No window library.
#pragma once

#include <optional>

// A window event as the demo reads it; every kind it does not act on is `other`.
struct WindowEvent {
    enum Kind {
        closeRequest,
        escapePressed,
        fullscreenToggled, // F11, or Alt+Enter
        otherKeyPressed,
        mouseButtonPressed,
        mouseMoved,
        resized,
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
