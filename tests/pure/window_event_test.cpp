// What the demo does about its window's events: a close request or Escape ends it; as a screensaver
// shown full, any input does; otherwise F11 switches stage and Space pauses, but not in a screensaver.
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

constexpr Reaction none = Reaction::none, ends = Reaction::end, switches = Reaction::switchStage,
                  pauses = Reaction::togglePause;

// Events in turn on a stage, and what the demo does about each.
struct Events {
    const char* name;
    Stage stage;
    bool endsOnInput;
    std::vector<WindowEvent> events;
    std::vector<Reaction> reactions;
};

void PrintTo(const Events& events, std::ostream* out)
{
    *out << events.name;
}

struct ReactionTest : ::testing::TestWithParam<Events> {};

TEST_P(ReactionTest, DoesWhatEachEventAsksOnItsStage)
{
    const Events& given = GetParam();
    InputWatch input{given.endsOnInput, std::nullopt};
    ASSERT_EQ(given.events.size(), given.reactions.size());
    for (std::size_t i = 0; i < given.events.size(); ++i)
        EXPECT_EQ(int(reactionTo(given.events[i], given.stage, input)), int(given.reactions[i])) << "event " << i;
}

const Stage fullscreen = Stage::fullscreen, window = Stage::window, desktop = Stage::desktop, hosted = Stage::hosted;

const Events cases[] = {
    {"DemoEndsOnClose", fullscreen, false, {of(WindowEvent::closeRequest)}, {ends}},
    {"DemoEndsOnEscape", window, false, {of(WindowEvent::escapePressed)}, {ends}},
    {"DemoGoesOnThroughOtherInput",
     fullscreen,
     false,
     {of(WindowEvent::otherKeyPressed), of(WindowEvent::mouseButtonPressed), move(0, 0), move(600, 400),
      of(WindowEvent::resized), of(WindowEvent::hidden), of(WindowEvent::shown), of(WindowEvent::other)},
     {none, none, none, none, none, none, none, none}},
    // a pause lasts through a switch of stage: F11 switches and does nothing to the pause
    {"DemoPausesAndSwitchesStageWhilePaused",
     window,
     false,
     {of(WindowEvent::pauseToggled), of(WindowEvent::fullscreenToggled), of(WindowEvent::fullscreenToggled),
      of(WindowEvent::pauseToggled)},
     {pauses, switches, switches, pauses}},
    {"DesktopStagePausesAndEndsOnEscape",
     desktop,
     false,
     {of(WindowEvent::pauseToggled), of(WindowEvent::escapePressed)},
     {pauses, ends}},
    // in another program's window keys do what they always have: nothing but Escape
    {"HostedNeitherPausesNorSwitches",
     hosted,
     false,
     {of(WindowEvent::pauseToggled), of(WindowEvent::fullscreenToggled), of(WindowEvent::otherKeyPressed),
      of(WindowEvent::closeRequest)},
     {none, none, none, ends}},
    {"ScreensaverEndsOnClose", desktop, true, {of(WindowEvent::closeRequest)}, {ends}},
    {"ScreensaverEndsOnAKey", desktop, true, {of(WindowEvent::otherKeyPressed)}, {ends}},
    {"ScreensaverEndsOnSpace", desktop, true, {of(WindowEvent::pauseToggled)}, {ends}},
    {"ScreensaverEndsOnF11", desktop, true, {of(WindowEvent::fullscreenToggled)}, {ends}},
    {"ScreensaverEndsOnAClick", desktop, true, {of(WindowEvent::mouseButtonPressed)}, {ends}},
    {"ScreensaverGoesOnThroughAResize",
     desktop,
     true,
     {of(WindowEvent::resized), of(WindowEvent::hidden), of(WindowEvent::other)},
     {none, none, none}},
    // the first pointer event is where the pointer was as the screensaver started
    {"ScreensaverIgnoresTheFirstMove", desktop, true, {move(700, 500)}, {none}},
    {"ScreensaverIgnoresDriftOfFourPixels",
     desktop,
     true,
     {move(100, 100), move(104, 96), move(96, 104), move(100, 100)},
     {none, none, none, none}},
    {"ScreensaverEndsOnFivePixelsAcross", desktop, true, {move(100, 100), move(105, 100)}, {none, ends}},
    {"ScreensaverEndsOnFivePixelsUp", desktop, true, {move(100, 100), move(100, 95)}, {none, ends}},
    // drift is measured from the first move, not the last, so a slow creep ends it too
    {"ScreensaverEndsOnACreep", desktop, true, {move(100, 100), move(103, 100), move(106, 100)}, {none, none, ends}},
};

INSTANTIATE_TEST_SUITE_P(Events, ReactionTest, ::testing::ValuesIn(cases),
                         [](const auto& info) { return info.param.name; });

} // namespace
