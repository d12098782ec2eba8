// The real demo under stop signals and floods of events: it ends in order or keeps going.
#include "demo_fixture.h"

#include <X11/keysym.h>

#include <signal.h>

namespace {

// Ctrl+C and a kill from a terminal end the demo as a close request does:
// the frame completes, shutdown runs, the status is 0 and the window goes.
TEST_F(DemoTest, StopSignalsEndItLikeACloseRequest)
{
    const struct {
        int signal;
        const char* name;
    } signals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}};
    for (const auto& stop : signals) {
        SCOPED_TRACE(stop.name);
        ASSERT_NE(launch(), Window(None));
        ASSERT_TRUE(waitUntil([&] { return spongeShows(); }, 20.0));
        kill(demo, stop.signal);
        expectExitsWithZero(5.0);
        EXPECT_FALSE(waitForWindow(x, "Lattice_Spin", 0.5).has_value());
    }
}

} // namespace
