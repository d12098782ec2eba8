// Which window events end the demo, and what the others do.
#include "app/window_event.h"

#include <cstdlib>

// Sorts one event at a time; only the first pointer position, kept in `input`, carries over
// between calls, so a fresh InputWatch measures from a new start.
bool endsTheDemo(const WindowEvent& event, InputWatch& input)
{
    if (event.kind == WindowEvent::closeRequest || event.kind == WindowEvent::escapePressed)
        return true;
    if (!input.endsOnInput)
        return false;
    if (event.kind == WindowEvent::mouseMoved) {
        if (!input.firstMove)
            input.firstMove = event;
        // Each axis counts alone, from the first position and not the last: from x 100, 104 goes
        // on and 105 ends. The first move differs from itself by 0.
        return std::abs(event.x - input.firstMove->x) > 4 || std::abs(event.y - input.firstMove->y) > 4;
    }
    return event.kind == WindowEvent::otherKeyPressed || event.kind == WindowEvent::fullscreenToggled ||
           event.kind == WindowEvent::pauseToggled || event.kind == WindowEvent::mouseButtonPressed;
}

Reaction reactionTo(const WindowEvent& event, Stage stage, InputWatch& input)
{
    if (endsTheDemo(event, input))
        return Reaction::end;
    // Comes after the ending test, so Escape still ends a hosted demo.
    if (input.endsOnInput || stage == Stage::hosted)
        return Reaction::none;
    if (event.kind == WindowEvent::fullscreenToggled)
        return Reaction::switchStage;
    if (event.kind == WindowEvent::pauseToggled)
        return Reaction::togglePause;
    return Reaction::none;
}
