// Which window events end the demo: always a close request or Escape; as a screensaver shown full, any input.
#include "app/window_event.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

WindowEvent move(int x, int y)
{
    WindowEvent event;
    event.kind = WindowEvent::mouseMoved;
    event.x = x;
    event.y = y;
    return event;
}

WindowEvent of(WindowEvent::Kind kind)
{
    WindowEvent event;
    event.kind = kind;
    return event;
}

// Events in turn, and whether each ends the demo.
struct Events {
    const char* name;
    bool endsOnInput;
    std::vector<WindowEvent> events;
    std::vector<bool> ends;
};

void PrintTo(const Events& events, std::ostream* out)
{
    *out << events.name;
}

struct EndingTest : ::testing::TestWithParam<Events> {};

TEST_P(EndingTest, EndsOnlyWhereItShould)
{
    const Events& given = GetParam();
    InputWatch input{given.endsOnInput, std::nullopt};
    for (std::size_t i = 0; i < given.events.size(); ++i)
        EXPECT_EQ(endsTheDemo(given.events[i], input), given.ends[i]) << "event " << i;
}

const Events cases[] = {
    {"DemoEndsOnClose", false, {of(WindowEvent::closeRequest)}, {true}},
    {"DemoEndsOnEscape", false, {of(WindowEvent::escapePressed)}, {true}},
    {"DemoGoesOnThroughOtherInput",
     false,
     {of(WindowEvent::otherKeyPressed), of(WindowEvent::mouseButtonPressed), of(WindowEvent::fullscreenToggled),
      move(0, 0), move(600, 400), of(WindowEvent::resized), of(WindowEvent::other)},
     {false, false, false, false, false, false, false}},
    {"ScreensaverEndsOnClose", true, {of(WindowEvent::closeRequest)}, {true}},
    {"ScreensaverEndsOnAKey", true, {of(WindowEvent::otherKeyPressed)}, {true}},
    {"ScreensaverEndsOnF11", true, {of(WindowEvent::fullscreenToggled)}, {true}},
    {"ScreensaverEndsOnAClick", true, {of(WindowEvent::mouseButtonPressed)}, {true}},
    {"ScreensaverGoesOnThroughAResize", true, {of(WindowEvent::resized), of(WindowEvent::other)}, {false, false}},
    // the first pointer event is where the pointer was as the screensaver started
    {"ScreensaverIgnoresTheFirstMove", true, {move(700, 500)}, {false}},
    {"ScreensaverIgnoresDriftOfFourPixels",
     true,
     {move(100, 100), move(104, 96), move(96, 104), move(100, 100)},
     {false, false, false, false}},
    {"ScreensaverEndsOnFivePixelsAcross", true, {move(100, 100), move(105, 100)}, {false, true}},
    {"ScreensaverEndsOnFivePixelsUp", true, {move(100, 100), move(100, 95)}, {false, true}},
    // drift is measured from the first move, not the last, so a slow creep ends it too
    {"ScreensaverEndsOnACreep", true, {move(100, 100), move(103, 100), move(106, 100)}, {false, false, true}},
};

INSTANTIATE_TEST_SUITE_P(Events, EndingTest, ::testing::ValuesIn(cases),
                         [](const auto& info) { return info.param.name; });

} // namespace
