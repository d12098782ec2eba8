// Which window events end the demo.
#include "app/window_event.h"

#include <cstdlib>

bool endsTheDemo(const WindowEvent& event, InputWatch& input)
{
    if (event.kind == WindowEvent::closeRequest || event.kind == WindowEvent::escapePressed)
        return true;
    if (!input.endsOnInput)
        return false;
    if (event.kind == WindowEvent::mouseMoved) {
        if (!input.firstMove)
            input.firstMove = event;
        return std::abs(event.x - input.firstMove->x) > 4 || std::abs(event.y - input.firstMove->y) > 4;
    }
    return event.kind == WindowEvent::otherKeyPressed || event.kind == WindowEvent::fullscreenToggled ||
           event.kind == WindowEvent::mouseButtonPressed;
}
