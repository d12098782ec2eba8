// The demo's page as served and as a person sees and hears it. In headless Chromium: loading, the live
// picture, reduced motion, the music and a hidden page, a silent page, resizing, a phone and a long run,
// installing, and Lighthouse's audits. In Chromium, Firefox and WebKit alike: chosen moments against the
// desktop's frames, a level, pausing, links to moments, lost contexts, the page opened as a file, and offline.
#include <gtest/gtest.h>

#include "harness/composition.h"
#include "harness/harness.h"
#include "harness/image.h"
#include "harness/x_session.h"
#include "offscreen/offscreen_demo.h"
#include "offscreen_pixels.h"
#include "scene/cube.h"
#include "sound_match.h"
#include "sound_server.h"
#include "vorbis_file/vorbis_file.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// How long a test waits for what must come: longer than the desktop's
// tests, for SwiftShader on a machine busy with other builds, and reached only
// when something is wrong.
constexpr double webPatience = 3.0 * patience;

// What the driver wrote: one "kind text" line for each thing that happened.
struct Report {
    std::vector<std::pair<std::string, std::string>> lines;

    std::vector<std::string> all(const std::string& kind) const
    {
        std::vector<std::string> found;
        for (const auto& [k, text] : lines)
            if (k == kind)
                found.push_back(text);
        return found;
    }
    std::string first(const std::string& kind) const
    {
        const std::vector<std::string> found = all(kind);
        return found.empty() ? "" : found.front();
    }
    bool has(const std::string& kind) const { return !all(kind).empty(); }
    // everything the page or the network complained of
    std::vector<std::string> complaints() const
    {
        std::vector<std::string> found;
        for (const auto& [kind, text] : lines)
            if (kind == "pageerror" || kind == "console-error" || kind == "console-warn" || kind == "failed" ||
                kind == "driver-error")
                found.push_back(kind + " " + text);
        return found;
    }
};

Report readReport(const std::string& path)
{
    Report report;
    std::istringstream in(readFile(path));
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t space = line.find(' ');
        report.lines.emplace_back(line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1));
    }
    return report;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

// Pixels of a screenshot, bottom row first as the desktop's read-back has them.
Image loadScreenshot(const std::string& png, int width, int height)
{
    const std::string raw = png + ".rgb";
    Launch convert;
    convert.words = {"convert", png, "-flip", "-depth", "8", "rgb:" + raw};
    convert.errors = raw + ".errors";
    const std::optional<Ending> ending = runToEnd(convert, webPatience);
    Image image;
    image.width = width;
    image.height = height;
    const std::string bytes = readFile(raw);
    if (!ending || !ending->exitedWith(0) || bytes.size() != std::size_t(3) * width * height) {
        ADD_FAILURE() << png << " is not a " << width << " x " << height << " picture: " << readFile(raw + ".errors");
        image.rgb.assign(std::size_t(3) * width * height, 0);
        return image;
    }
    image.rgb.assign(bytes.begin(), bytes.end());
    return image;
}

// The seconds of a moment's address, PAGE#t=SECONDS, followed by &level=LEVEL
// where a level is given, or a negative number if it is none.
double momentOf(const std::string& link, const std::string& page, int level = 0)
{
    const std::string start = page + "#t=", end = level > 0 ? "&level=" + std::to_string(level) : "";
    if (link.size() <= start.size() + end.size() || link.compare(0, start.size(), start) != 0 ||
        link.compare(link.size() - end.size(), end.size(), end) != 0)
        return -1.0;
    const std::string seconds = link.substr(start.size(), link.size() - start.size() - end.size());
    char* stop = nullptr;
    const double value = std::strtod(seconds.c_str(), &stop);
    return *stop == '\0' ? value : -1.0;
}

// A browser engine the page is held to, as the driver names it.
struct Engine {
    const char* name;
    bool onScreen;      // drawn on an X screen of the test's own, where headless it has no WebGL
    bool heardWhole;    // its sound output keeps the anthem whole on a busy machine
};

void PrintTo(const Engine& engine, std::ostream* out)
{
    *out << engine.name;
}

const Engine chromium = {"chromium", false, true};
// Firefox and WebKit draw on the test's own X screen: headless, Firefox gets
// no WebGL here. WebKitGTK renders Web Audio into GStreamer with no longer
// buffer to ask for, as Chromium's has, and with five times as much work as
// cores its output lost stretch after stretch: its half seconds of the
// anthem scored 0.17 to 0.41, where on a calmer machine they scored 0.94 to
// 1. There the click is held to starting sound, with none before it.
const Engine engines[] = {chromium, {"firefox", true, true}, {"webkit", true, false}};

// The page's files, copied from the browser build into a folder the test
// serves, so that each test may change what is served. The page is shown in
// headless Chromium unless the test names another engine.
struct WebTest : ::testing::Test {
    Engine engine = chromium;
    std::string folder;   // the driver's: its profile, report and screenshots
    std::string site;     // what the server serves
    std::string address;  // such as http://127.0.0.1:40123/
    pid_t server = -1;
    VirtualScreen screen; // for an engine on screen
    std::string soundServer = "unix:/nonexistent/lattice_spin"; // none: nothing reaches a desktop's sound

    void SetUp() override
    {
        // room for MiniBrowser's window, a page of 800 x 600 and its toolbar
        if (engine.onScreen)
            screen = startVirtualScreen(1024, 768);
        folder = makeScratchFolder();
        site = folder + "/site";
        fs::create_directory(site);
        for (const auto& file : fs::directory_iterator(WEB_BUILD))
            fs::copy_file(file.path(), fs::path(site) / file.path().filename());

        // the project's own server script, on any free port
        Launch serve;
        serve.words = {SERVE_WEB, site, "0"};
        serve.output = folder + "/server.txt";
        serve.errors = folder + "/server-errors.txt";
        server = startChild(serve);
        const auto announced = [&] {
            const std::string said = readFile(folder + "/server.txt");
            const std::size_t at = said.find("http://");
            if (at == std::string::npos || said.find('\n', at) == std::string::npos)
                return false;
            address = said.substr(at, said.find('\n', at) - at);
            return true;
        };
        ASSERT_TRUE(waitUntil(announced, webPatience)) << "the server never said where: "
                                                << readFile(folder + "/server-errors.txt");
    }

    // Every driver a test starts ends, and is reaped, within the test: one
    // left running, or ended and never reaped, is a fault of the test's.
    void TearDown() override
    {
        if (server > 0)
            killAndReap(server);
        stopVirtualScreen(screen);
        for (const pid_t child : childrenOf(getpid())) {
            ADD_FAILURE() << "a child of the test, " << child << ", still runs";
            killAndReap(child);
        }
        for (pid_t child; (child = waitpid(-1, nullptr, WNOHANG)) > 0;)
            ADD_FAILURE() << "a child of the test, " << child << ", ended unreaped";
        removeFolder(folder);
    }

    // Starts the driver through the steps, for a test that may act while the page runs.
    pid_t startDriving(const std::vector<std::string>& steps)
    {
        Launch launch;
        launch.words = {"node", WEB_DRIVER, folder, engine.name};
        launch.words.insert(launch.words.end(), steps.begin(), steps.end());
        launch.output = folder + "/driver.txt";
        launch.errors = folder + "/driver-errors.txt";
        // a browser draws on the processor too, and a busy machine starves a
        // low-latency stream: half a second of buffer keeps what is heard whole
        launch.environment = {{"PULSE_SERVER", soundServer}, {"PULSE_LATENCY_MSEC", "500"}};
        if (engine.onScreen)
            launch.environment.push_back({"DISPLAY", screen.display});
        return startChild(launch);
    }

    // Lets a driver that waits for the file "stop" go on, and waits for its
    // end, killing it after the deadline; in any case it is reaped. What it
    // reported, once it is seen to have ended well, and the page and the
    // network to have complained of nothing but `expected`, each complaint
    // with the page's address left out.
    Report stopDriving(pid_t driving, std::vector<std::string> expected = {})
    {
        writeFile(folder + "/stop", "");
        const std::optional<Ending> ending = waitForEnd(driving, 10.0 * webPatience);
        if (!ending)
            killAndReap(driving);
        const Report report = readReport(folder + "/report.txt");
        EXPECT_TRUE(ending && ending->exitedWith(0))
            << "the driver failed: " << report.first("driver-error") << "\n"
            << readFile(folder + "/driver-errors.txt").substr(0, 3000);
        std::vector<std::string> complaints = report.complaints();
        for (std::string& complaint : complaints)
            if (const std::size_t at = complaint.find(address); at != std::string::npos)
                complaint.erase(at, address.size());
        std::sort(complaints.begin(), complaints.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(complaints, expected) << joined(complaints);
        return report;
    }

    // Moves the page's files one folder down the host, where an address from
    // its root would miss; the page's address there.
    std::string serveOneFolderDown()
    {
        const std::string below = "any/folder";
        fs::create_directories(site + "/" + below);
        for (const auto& file : fs::directory_iterator(site))
            if (file.is_regular_file())
                fs::rename(file.path(), fs::path(site) / below / file.path().filename());
        site += "/" + below;
        return address + below + "/";
    }

    // Runs the driver through the steps to its end, and stops it as above.
    Report drive(const std::vector<std::string>& steps, const std::vector<std::string>& expected = {})
    {
        return stopDriving(startDriving(steps), expected);
    }

    // Waits until the driver has done a step.
    bool waitForStep(const std::string& step)
    {
        return waitUntil(
            [&] {
                const std::vector<std::string> done = readReport(folder + "/report.txt").all("done");
                return std::find(done.begin(), done.end(), step) != done.end();
            },
            webPatience);
    }

    Image screenshot(const std::string& name, int width = 800, int height = 600)
    {
        return loadScreenshot(folder + "/" + name + ".png", width, height);
    }
};

// ---------------------------------------------------------------------------
// The folder a web host gets

TEST(WebBuildTest, HoldsThePageItsCodeAndTheLinuxBuildsSoundtrack)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(WEB_BUILD))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"anthem.ogg", "index.html", "lattice-spin-192.png",
                                               "lattice-spin-512.png", "lattice-spin-maskable-192.png",
                                               "lattice-spin-maskable-512.png", "lattice_spin.js",
                                               "lattice_spin.webmanifest", "preview.png", "service_worker.js"}));
    EXPECT_TRUE(readFile(fs::path(WEB_BUILD) / "anthem.ogg") == readFile(ANTHEM_OGG))
        << "anthem.ogg is not the bytes the Linux build makes";
}

// ---------------------------------------------------------------------------
// Loading and the live picture

// Served one folder down: Chromium finds nothing against installing it, and
// the tags offer sites the preview picture at its size.
TEST_F(WebTest, LoadsWithoutComplaintAsABlackPageWithNoScrollbars)
{
    const std::string page = serveOneFolderDown();
    // Tab shows the bar, and reaches its Copy link button, which Enter
    // presses. F, a double-click and the bar's button each fill the screen and
    // leave it again; Escape is the browser's own, which a headless browser
    // does not have, so "leave" stands in for it; the page hears of each
    // change at the browser's next frame
    const Report report =
        drive({"open=" + page, "frames=2", "facts=page", "installable", "preview", "key=Tab", "settled",
               "facts=tabbed", "key=Tab", "key=Tab", "facts=toLink", "key=Enter", "clipboard=tabbed", "key=f",
               "fullscreen=true", "frames=2", "facts=f", "key=f", "fullscreen=false", "dblclick",
               "fullscreen=true", "dblclick", "fullscreen=false", "press=#screen", "fullscreen=true", "leave",
               "fullscreen=false", "frames=2", "facts=left"});
    EXPECT_EQ(report.first("page.title"), "Lattice_Spin");
    EXPECT_EQ(report.all("not-installable"), std::vector<std::string>{});
    EXPECT_EQ(report.first("preview"), "1200x630");
    EXPECT_EQ(report.first("page.scrollbars"), "false");
    EXPECT_EQ(report.first("page.canvas"), "800x600");
    EXPECT_EQ(report.first("page.note"), "Click, tap or press a key for sound");
    EXPECT_EQ(report.first("page.fullscreen"), "false");
    // the bar waits unseen for the pointer or the keyboard
    EXPECT_EQ(report.first("page.barOpacity"), "0");
    EXPECT_EQ(report.first("page.playLabel"), "Pause");
    EXPECT_EQ(report.first("page.screenLabel"), "Full screen");
    // Tab brings it, on the play button
    EXPECT_EQ(report.first("tabbed.focused"), "play");
    EXPECT_EQ(report.first("tabbed.barOpacity"), "1");
    EXPECT_EQ(report.first("toLink.focused"), "link");
    EXPECT_GE(momentOf(report.first("tabbed.clipboard"), page), 0.0) << report.first("tabbed.clipboard");
    EXPECT_EQ(report.first("f.screenLabel"), "Leave full screen");
    // the button's label follows a fullscreen the browser ended
    EXPECT_EQ(report.first("left.screenLabel"), "Full screen");
    std::cout << "first frame " << report.first("first-frame-ms") << " ms after the page was asked for\n";
}

// Within a generous deadline, the sponge turns in its box, the top band stays
// black and the scroller's first words are in the strip. Then the pointer,
// moving without a click, brings the faded controls back.
TEST_F(WebTest, LiveSpongeInItsBoxAndWordsInTheStrip)
{
    // the first word enters the strip some 0.7 s of the demo's clock in; each
    // shot waits its frames, however slowly they come
    std::vector<std::string> steps = {"open=" + address, "click", "faded"};
    const int shots = 4;
    for (int i = 0; i < shots; ++i) {
        steps.push_back("frames=5");
        steps.push_back("shot=live" + std::to_string(i));
    }
    // the cubes that can show, once the page has chosen them as the cheaper drawing here
    steps.push_back("path=culled");
    steps.push_back("facts=live");
    steps.push_back("move");
    steps.push_back("bar=1");
    const Report report = drive(steps);
    // the page draws only the cubes that can show, as the desktop does: some hundreds of the 8000
    const int cubesDrawn = std::stoi("0" + report.first("live.cubesDrawn"));
    EXPECT_GT(cubesDrawn, 100);
    EXPECT_LT(cubesDrawn, 4000);

    int wordsAt = -1;
    Image previous;
    for (int i = 0; i < shots; ++i) {
        SCOPED_TRACE("shot " + std::to_string(i));
        const Image shown = screenshot("live" + std::to_string(i));
        const Composition seen = compositionOf(shown, pictureRegion(800, 600));
        EXPECT_TRUE(seen.spongeFillsItsBox);
        EXPECT_EQ(seen.litAboveTheBox + seen.litBelowTheBox + seen.litAroundThePicture, 0) << describe(seen);
        // "WELCOME" draws some 470 green pixels once whole
        if (wordsAt < 0 && seen.textInItsStrip > 450)
            wordsAt = i;
        if (i > 0) {
            EXPECT_NE(shown.rgb, previous.rgb) << "the picture stood still";
        }
        previous = shown;
    }
    EXPECT_GE(wordsAt, 0) << "no words in the strip after " << shots * 5 << " frames";
}

// A viewer who asks for less motion gets a still picture and a line saying how
// to play it, also after another tab has hidden the page, until the play
// button (reached by Tab, pressed with Space) plays it; asking again while the
// page is open stills it again.
TEST_F(WebTest, ReducedMotionOpensStillUntilPlayed)
{
    // a change of the setting reaches the page at the browser's next frame;
    // a running show moves visibly in three frames, so ten show a still one
    const Report report = drive({"motion=reduce", "open=" + address, "frames=2", "facts=opened", "shot=still0",
                                 "frames=10", "shot=still1", "tab=away", "tab=back", "frames=5", "shot=still2",
                                 "facts=shownAgain", "key=Tab", "key=Space", "frames=3", "shot=moving0",
                                 "frames=3", "shot=moving1", "facts=playing", "motion=no-preference",
                                 "frames=2", "motion=reduce", "frames=2", "settled", "shot=stilled0", "frames=10",
                                 "shot=stilled1", "facts=stilled"});
    const std::string howToPlay = "Paused for reduced motion: press Space or P, or the Play button, to play";
    EXPECT_EQ(report.first("opened.note"), howToPlay);
    EXPECT_EQ(report.first("opened.playLabel"), "Play");
    EXPECT_EQ(report.first("opened.barOpacity"), "1");
    EXPECT_EQ(report.first("shownAgain.playLabel"), "Play");
    EXPECT_EQ(report.first("shownAgain.note"), howToPlay);
    EXPECT_EQ(report.first("playing.focused"), "play");
    EXPECT_EQ(report.first("playing.playLabel"), "Pause");
    EXPECT_EQ(report.first("stilled.playLabel"), "Play");
    EXPECT_EQ(report.first("stilled.note"), howToPlay);

    const Image still = screenshot("still0");
    EXPECT_TRUE(compositionOf(still, pictureRegion(800, 600)).spongeFillsItsBox) << "no picture to stand still";
    EXPECT_TRUE(still.rgb == screenshot("still1").rgb) << "the page moved";
    EXPECT_TRUE(still.rgb == screenshot("still2").rgb) << "the page moved once seen again";
    EXPECT_TRUE(screenshot("moving0").rgb != screenshot("moving1").rgb) << "the play button did not play it";
    EXPECT_TRUE(screenshot("stilled0").rgb == screenshot("stilled1").rgb) << "asking for less motion did not still it";
}

// ---------------------------------------------------------------------------
// A chosen moment, against the desktop's frame at the same readings

// The desktop's frame at a moment: all three clock readings at it, and the
// scroller after as many steps as the recorder's frame at that moment takes,
// drawn with the desktop's own frame function in Mesa's offscreen context.
Image desktopFrame(double seconds)
{
    OffscreenDemo demo;
    if (!startOffscreenDemo(demo, SpongePath::singleList)) {
        ADD_FAILURE() << "no offscreen context";
        return {};
    }
    drawFrame(demo.sponge, frameAtMoment(seconds, 800, 600));
    return readPixels();
}

// The share of `from`'s green pixels in the rows [firstRow, lastRow] that have
// a green pixel of `in` no further than `reach` pixels away in either direction.
double shareFound(const Image& from, const Image& in, int reach, int firstRow, int lastRow)
{
    long green = 0, found = 0;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int x = 0; x < from.width; ++x) {
            if (!from.isGreen(x, row))
                continue;
            ++green;
            bool near = false;
            for (int dy = -reach; dy <= reach && !near; ++dy)
                for (int dx = -reach; dx <= reach && !near; ++dx) {
                    const int r = row + dy, c = x + dx;
                    near = r >= 0 && r < in.height && c >= 0 && c < in.width && in.isGreen(c, r);
                }
            found += near;
        }
    return green == 0 ? 1.0 : double(found) / double(green);
}

// The picture of an 800 × 600 drawing: its sponge's box, and the text's strip.
const PixelBox spongeBox = spongeBoxIn(pictureRegion(800, 600));
const PixelBox strip = textStripIn(pictureRegion(800, 600));
const int boxTop = spongeBox.y + spongeBox.height - 1, stripTop = strip.y + strip.height - 1;

// Where the strip's glyphs stand: the runs of columns holding green below the
// sponge's box, a run broken only by three empty columns or more (a
// character's strokes lie at most half a cell, some 11 pixels, apart; cells
// stand some 35 apart).
std::vector<std::pair<int, int>> glyphColumns(const Image& image)
{
    std::vector<std::pair<int, int>> runs;
    int empty = 3;
    for (int x = 0; x < image.width; ++x) {
        if (image.countGreen(x, x, 0, spongeBox.y - 1) == 0) {
            ++empty;
            continue;
        }
        if (empty >= 3 || runs.empty())
            runs.push_back({x, x});
        runs.back().second = x;
        empty = 0;
    }
    return runs;
}

// A page's frame at a chosen moment against the desktop's at the same readings.
void expectTheDesktopsFrame(const Image& web, double seconds)
{
    SCOPED_TRACE("t = " + std::to_string(seconds));
    const Image desktop = desktopFrame(seconds);
    ASSERT_EQ(desktop.rgb.size(), web.rgb.size());

    // The sponge. Measured at these moments: in Chromium, on SwiftShader,
    // 98.7 % of the green pixels are the same on both sides, and every one
    // has a pixel of the other side's within one pixel; in Firefox and WebKit,
    // on llvmpipe as the desktop is, all but one or two are the same.
    // SwiftShader's and llvmpipe's lines leave a pixel at a different step
    // where a line runs close to a pixel's corner; an edge seen nearly end-on
    // may turn to the eye on one side only; a line within a rounding of a
    // core's surface may win its depth test on one side only.
    const double sameSponge = shareFound(desktop, web, 0, spongeBox.y, boxTop);
    const double desktopInWeb = shareFound(desktop, web, 1, spongeBox.y, boxTop);
    const double webInDesktop = shareFound(web, desktop, 1, spongeBox.y, boxTop);
    // The strip: the same glyphs on the same wave. Its bottom row is
    // apart: at the wave's trough a glyph's bottom stroke lies on the
    // view's bottom edge, where Mesa draws it in the bottom row and
    // SwiftShader clips it away (the E of GREEN shows as an F at 12.5 s).
    const double stripDesktopInWeb = shareFound(desktop, web, 1, 1, spongeBox.y - 1);
    const double stripWebInDesktop = shareFound(web, desktop, 1, 1, spongeBox.y - 1);
    const double bottomRowDesktopInWeb = shareFound(desktop, web, 1, 0, 0);
    std::cout << std::fixed << std::setprecision(4) << "t = " << seconds << ": sponge green "
              << desktop.countGreen(0, 799, spongeBox.y, boxTop) << " desktop, "
              << web.countGreen(0, 799, spongeBox.y, boxTop)
              << " web; the same pixel " << sameSponge << ", within 1 px: desktop in web " << desktopInWeb
              << ", web in desktop " << webInDesktop << "; strip within 1 px: " << stripDesktopInWeb << ", "
              << stripWebInDesktop << ", its bottom row " << bottomRowDesktopInWeb << "\n";
    EXPECT_GE(sameSponge, 0.95);
    EXPECT_GE(desktopInWeb, 0.99);
    EXPECT_GE(webInDesktop, 0.99);
    EXPECT_GE(stripDesktopInWeb, 0.99);
    EXPECT_GE(stripWebInDesktop, 0.99);

    const auto desktopGlyphs = glyphColumns(desktop);
    const auto webGlyphs = glyphColumns(web);
    ASSERT_EQ(webGlyphs.size(), desktopGlyphs.size());
    EXPECT_GT(desktopGlyphs.size(), 5u) << "too few glyphs in view to compare";
    for (std::size_t g = 0; g < desktopGlyphs.size(); ++g) {
        EXPECT_NEAR(webGlyphs[g].first, desktopGlyphs[g].first, 1) << "glyph " << g;
        EXPECT_NEAR(webGlyphs[g].second, desktopGlyphs[g].second, 1) << "glyph " << g;
    }
    // nothing outside the sponge's box and the strip
    EXPECT_EQ(web.countGreen(0, 799, boxTop + 1, 599), 0);
    EXPECT_EQ(web.countGreen(0, 799, stripTop + 1, spongeBox.y - 1), 0);
}

// ---------------------------------------------------------------------------
// Sound

// A page on a sound server of the test's own, recording all the sink plays.
struct WebSoundTest : WebTest {
    SoundServer sound;
    Recording recording;

    void SetUp() override
    {
        WebTest::SetUp();
        sound = startSoundServer();
        soundServer = sound.address;
        recording = startRecording(sound, folder + "/recording.raw");
    }

    void TearDown() override
    {
        stopRecording(recording);
        stopSoundServer(sound);
        WebTest::TearDown();
    }

    // The driver's first steps for clickAndRecord: the page at `url` opened
    // and let run, silent until a click. A moment's address, such as
    // PAGE#t=5, freezes the picture, so that drawing does not compete with
    // the music for the processor.
    static std::vector<std::string> clickSteps(const std::string& url)
    {
        return {"open=" + url, "frames=10", "await=click", "click", "await=heard"};
    }

    // Checks the page made no sound before the click; has the driver click,
    // and records `seconds` from the first sound on, and two before it; then
    // lets the driver go on. Nothing if too little was heard.
    std::optional<Samples> clickAndRecord(double seconds)
    {
        std::optional<Samples> heard;
        if (waitForStep("frames=10")) {
            EXPECT_EQ(peakOf(recordedMono(recording)), 0.0f) << "sound before the click";
            writeFile(folder + "/click", "");
            heard = recordFromFirstSound(recording, seconds, webPatience);
        }
        writeFile(folder + "/heard", "");
        return heard;
    }

    // Once the show has stopped, at recorded frame `stoppedAt`: waits for the
    // sink to fall silent, as the output plays out what it was handed, and
    // then for a second of it. The anthem is never still for a third of a
    // second, so a third of silence says the music stopped. The second from
    // there, or nothing if the music went on.
    std::optional<Samples> heldSecond(std::size_t stoppedAt)
    {
        std::optional<std::size_t> silentFrom;
        const auto fallenSilent = [&] {
            const Samples since = recordedMono(recording, stoppedAt);
            const std::size_t third = frames(1.0 / 3.0);
            if (since.size() < third || peakOf(Samples(since.end() - std::ptrdiff_t(third), since.end())) > 0.0f)
                return false;
            silentFrom = stoppedAt + since.size() - third;
            return true;
        };
        if (!waitUntil(fallenSilent, webPatience))
            return std::nullopt;
        std::cout << "silent " << double(*silentFrom - stoppedAt) / kRate << " s after the show stopped\n";
        if (!waitUntil([&] { return recordedFrames(recording) >= *silentFrom + kRate; }, webPatience))
            return std::nullopt;
        Samples second = recordedMono(recording, *silentFrom);
        second.resize(kRate);
        return second;
    }
};

float rmsOf(const Samples& signal)
{
    double sum = 0.0;
    for (const float sample : signal)
        sum += double(sample) * sample;
    return signal.empty() ? 0.0f : float(std::sqrt(sum / double(signal.size())));
}

// A held second is silence: a sample or two off zero at the most.
void expectSilence(const Samples& second, const std::string& when)
{
    std::cout << "the sink " << when << ": peak " << peakOf(second) << ", RMS " << rmsOf(second) << " over "
              << double(second.size()) / kRate << " s\n";
    EXPECT_LE(peakOf(second), 2.0f / 32768.0f) << when;
}

// Heard again after frame `from`, within the deadline.
bool heardAfter(const Recording& recording, std::size_t from)
{
    return waitUntil([&] { return firstSound(recordedMono(recording, from)).has_value(); }, webPatience);
}

// The anthem from its start after the click, matched as the desktop's tests
// match what the desktop plays, and playing on at its own rate. A browser on
// a busy machine now and then loses or adds a few hundredths of a second of
// sound, so each half second may sit a tenth of a second from its place, and
// two of the six may be spoilt by such a gap: one that falls inside a half
// second spoils it, and the next half second too while the browser catches
// up. A wrong start, a wrong rate or another sound moves them all.
void expectTheAnthemsOpening(const Samples& played)
{
    const AnthemHeard heard = hearAnthemOpening(played, decodeOgg(ANTHEM_OGG));
    ASSERT_EQ(heard.stretches.size(), 6u) << "nothing was heard";
    int inPlace = 0;
    for (const PlaceHeard& half : heard.stretches)
        inPlace += half.score > 0.9 && std::labs(half.offBy) <= long(frames(0.1));
    EXPECT_GE(inPlace, 4);
    EXPECT_LT(heard.unplayed.score, 0.5);
}

// A short soundtrack comes round again and again, neither dropping nor adding
// frames at the seam: six one-second bursts, heard for eight seconds. (The
// browser's decoder drops the last 128 frames of a stream whose sound all
// lies on one Ogg page, as five seconds or less of it does here; the anthem
// and six seconds come back whole.)
TEST_F(WebSoundTest, TheSoundtrackLoops)
{
    Samples bursts;
    for (int second = 0; second < 6; ++second) {
        const Samples burst = toneBurst();
        bursts.insert(bursts.end(), burst.begin(), burst.end());
    }
    writeOggVorbis(site + "/anthem.ogg", bursts, bursts);
    // A frozen picture leaves the processor to the music: a seam is measured
    // to the frame, and on a machine busy drawing, gaps would shift it.
    const pid_t driving = startDriving(clickSteps(address + "#t=5"));
    const std::optional<Samples> heard = clickAndRecord(8.0);
    stopDriving(driving);
    ASSERT_TRUE(heard) << "nothing was heard after the click, or too little";
    const Samples& captured = *heard;
    const float peak = peakOf(captured);
    ASSERT_GT(peak, 0.05f) << "nothing was heard";
    const std::vector<std::size_t> onsets = burstOnsets(captured, 0.1f * peak);
    ASSERT_GE(onsets.size(), 8u) << "the soundtrack did not come round";
    // Each burst is coded a little differently, which moves its onset by a
    // few frames; the same burst one round later decodes the same. A busy
    // machine may lose a few hundredths of a second between two bursts, but
    // a round with no loss comes back to the frame: the seam adds nothing and
    // drops nothing.
    for (std::size_t i = 1; i < onsets.size(); ++i)
        EXPECT_NEAR(double(onsets[i] - onsets[i - 1]), double(kRate), double(frames(0.1))) << "burst " << i;
    int exactRounds = 0;
    for (std::size_t i = 6; i < onsets.size(); ++i) {
        std::cout << "burst " << i << " starts " << onsets[i] - onsets[i - 6] << " frames after its last round\n";
        exactRounds += std::labs(long(onsets[i] - onsets[i - 6]) - long(bursts.size())) <= 2;
    }
    EXPECT_GE(exactRounds, 1) << "no round came back to the frame";
}

// Space pauses the picture and the music together, and another tab in front
// hides the page, which stops them too; Space again, and the page in front
// again, play both on from where they stood. One page takes both in turn.
struct Hold {
    const char* name;
    const char* hold;      // the step that stops the show
    const char* goOn;      // the step that plays it on
    const char* heldLabel; // the play button's while it stands: a hidden page is not paused
    bool heldShots;        // the held picture is shot twice, sixty frames apart
};

const Hold holds[] = {
    {"Space", "key=Space", "key=Space", "Play", true},
    {"HiddenTab", "tab=away", "tab=back", "Pause", false},
};

TEST_F(WebSoundTest, SpaceAndAHiddenPageHoldThePictureTheShowClockAndTheMusic)
{
    std::vector<std::string> steps = {"open=" + address, "click"};
    for (const Hold& hold : holds) {
        const std::string name = hold.name;
        for (const std::string& step : {"await=" + name + "-hold", std::string(hold.hold), "facts=" + name + "-held"})
            steps.push_back(step);
        // the paused frames come at the display's rate, as they would be drawn;
        // a running show moves visibly in three, so ten show a held one
        if (hold.heldShots)
            for (const std::string& step : {std::string("settled"), "shot=" + name + "-held0", std::string("frames=10"),
                                            "shot=" + name + "-held1"})
                steps.push_back(step);
        for (const std::string& step : {"await=" + name + "-go", "facts=" + name + "-stood", std::string(hold.goOn)})
            steps.push_back(step);
        for (const std::string& step : {std::string("frames=3"), "shot=" + name + "-moving0", std::string("frames=3"),
                                        "shot=" + name + "-moving1", "facts=" + name + "-going"})
            steps.push_back(step);
    }
    steps.push_back("await=stop");
    const pid_t driving = startDriving(steps);
    ASSERT_TRUE(waitForStep("click")) << readFile(folder + "/driver-errors.txt").substr(0, 3000);
    ASSERT_TRUE(recordFromFirstSound(recording, 0.5, webPatience)) << "nothing was heard after the click";

    for (const Hold& hold : holds) {
        SCOPED_TRACE(hold.name);
        const std::string name = hold.name;
        const std::size_t heldAt = recordedFrames(recording);
        writeFile(folder + "/" + name + "-hold", "");
        ASSERT_TRUE(waitForStep(hold.hold));
        const std::optional<Samples> held = heldSecond(heldAt);
        ASSERT_TRUE(held) << "the music went on";
        expectSilence(*held, name);

        const std::size_t goneOnAt = recordedFrames(recording);
        writeFile(folder + "/" + name + "-go", "");
        EXPECT_TRUE(heardAfter(recording, goneOnAt)) << "the music did not come back";
        ASSERT_TRUE(waitForStep("facts=" + name + "-going"));
    }
    const Report report = stopDriving(driving);

    for (const Hold& hold : holds) {
        SCOPED_TRACE(hold.name);
        const std::string name = hold.name;
        // the show clock stood while the music was heard to stop and stay silent, and went on after
        const double held = std::stod(report.first(name + "-held.showSeconds"));
        const double stood = std::stod(report.first(name + "-stood.showSeconds"));
        const double goneOn = std::stod(report.first(name + "-going.showSeconds"));
        const double stoodFor =
            (std::stod(report.first(name + "-stood.wallMs")) - std::stod(report.first(name + "-held.wallMs"))) / 1000.0;
        std::cout << name << ": the show clock stood at " << held << " s for " << stoodFor << " s, and went on to "
                  << goneOn << " s\n";
        // long enough that a running clock would show it
        EXPECT_GT(stoodFor, 0.25);
        EXPECT_EQ(stood, held) << "the show clock moved while the show stood";
        EXPECT_GT(goneOn, stood);
        EXPECT_EQ(report.first(name + "-held.playLabel"), hold.heldLabel);
        EXPECT_EQ(report.first(name + "-going.playLabel"), "Pause");
        if (hold.heldShots) {
            EXPECT_TRUE(screenshot(name + "-held0").rgb == screenshot(name + "-held1").rgb) << "the held picture moved";
        }
        EXPECT_TRUE(screenshot(name + "-moving0").rgb != screenshot(name + "-moving1").rgb) << "the picture stood still";
    }
}

// Without a soundtrack it can play, the page stays silent, says why in one
// line, and raises nothing; only the browser's own note of the missing file
// is heard of. Each page is served from a folder of its name, and one browser
// opens them in turn.
struct SilentPage {
    const char* name;
    void (*put)(const std::string& folder);
    const char* line;
    std::vector<std::string> complaints; // those expected, with the host's address left out
};

const SilentPage silentPages[] = {
    {"Missing", [](const std::string& folder) { fs::remove(folder + "/anthem.ogg"); },
     "Silent: the soundtrack anthem.ogg is not beside this page.",
     {"console-error Failed to load resource: the server responded with a status of 404 (File not found)",
      "failed Missing/anthem.ogg 404"}},
    {"NotOggVorbis", [](const std::string& folder) { writeFile(folder + "/anthem.ogg", std::string(4096, 'x')); },
     "Silent: this browser cannot decode Ogg Vorbis, the soundtrack's format.", {}},
};

TEST_F(WebSoundTest, SilentPagesSayWhyAndStaySilent)
{
    std::vector<std::string> steps, complaints;
    for (const SilentPage& silent : silentPages) {
        const fs::path page = fs::path(site) / silent.name;
        fs::create_directory(page);
        for (const auto& file : fs::directory_iterator(site))
            if (file.is_regular_file())
                fs::copy_file(file.path(), page / file.path().filename());
        silent.put(page.string());
        for (const std::string& step : {"open=" + address + silent.name + "/", std::string("click"),
                                        std::string("frames=30"), "facts=" + std::string(silent.name)})
            steps.push_back(step);
        complaints.insert(complaints.end(), silent.complaints.begin(), silent.complaints.end());
    }
    const Report report = drive(steps, complaints);
    for (const SilentPage& silent : silentPages) {
        SCOPED_TRACE(silent.name);
        EXPECT_EQ(report.first(silent.name + std::string(".note")), silent.line);
        EXPECT_EQ(report.first(silent.name + std::string(".noteOpacity")), "1");
    }
    EXPECT_FALSE(report.has("pageerror"));
    EXPECT_EQ(peakOf(recordedMono(recording)), 0.0f) << "a page made a sound";
}

// ---------------------------------------------------------------------------
// Resizing, and screens of high density

// The letterbox at windows of four shapes, and a picture of no pixels.
TEST_F(WebTest, TheLetterboxFollowsTheWindow)
{
    const struct {
        int width, height, ratio; // CSS pixels, and device pixels to one
    } views[] = {{1000, 500, 1}, {500, 700, 1}, {640, 480, 2}, {800, 600, 1}};
    // a moment with words in the strip, whatever the pace of the frames
    std::vector<std::string> steps = {"open=" + address + "#t=12.5", "click", "faded"};
    for (std::size_t i = 0; i < std::size(views); ++i) {
        const std::string name = "view" + std::to_string(i);
        steps.push_back("view=" + std::to_string(views[i].width) + "," + std::to_string(views[i].height) + "," +
                        std::to_string(views[i].ratio));
        for (const std::string& step : {std::string("frames=3"), "facts=" + name, "shot=" + name})
            steps.push_back(step);
    }
    // a picture of no pixels at all, whose sponge box holds none, then its own size again
    for (const char* step : {"canvas=0,0", "frames=3", "facts=none", "canvas=", "frames=3", "facts=again"})
        steps.push_back(step);
    const Report report = drive(steps);
    EXPECT_EQ(report.first("none.canvas"), "0x0");
    EXPECT_EQ(report.first("again.canvas"), "800x600");

    for (std::size_t i = 0; i < std::size(views); ++i) {
        const std::string name = "view" + std::to_string(i);
        SCOPED_TRACE(name);
        // the drawing buffer has the window's device pixels, one line a device pixel wide
        const int width = views[i].width * views[i].ratio, height = views[i].height * views[i].ratio;
        EXPECT_EQ(report.first(name + ".canvas"), std::to_string(width) + "x" + std::to_string(height));
        EXPECT_EQ(report.first(name + ".scrollbars"), "false");
        const Image shown = screenshot(name, width, height);

        const Composition seen = compositionOf(shown, pictureRegion(width, height));
        EXPECT_TRUE(isComposed(seen)) << describe(seen);
    }
}

// ---------------------------------------------------------------------------
// A phone

// A phone's screen and touch in Chromium's emulation, 393 x 851 CSS pixels at
// three device pixels to one, showing a moment, so that drawing 1179 x 2553
// pixels leaves the processor to the music:
// - upright, the note line suggests turning it, in the black bar above the
//   picture and never over it, and only once: turned and turned back, it
//   asks only for a tap;
// - the tap starts the music, none heard before it, and the note goes;
// - the screen's wake lock is held while the show plays; let go while it is
//   paused, and while the page is hidden, where the browser lets it go; taken
//   again when the page is seen; let go when the viewer asks for less motion;
// - a tap where the faded controls stand brings them and presses nothing;
//   they measure 44 x 44 CSS pixels at least, and keep their size for a mouse;
// - in full screen the page asks the screen to stay sideways. Headless
//   Chromium has no screen to turn and refuses: the driver counts the page's
//   call on its way to the browser's;
// - the installed app opens sideways, as Chromium reads its manifest.
TEST_F(WebSoundTest, OnAPhoneATapPlaysTheScreenStaysOnAndFullScreenTurnsSideways)
{
    const std::vector<std::string> steps = {
        // first a screen barely taller than wide, where the note would stand over the picture
        "phone=393,400", "open=" + address + "#t=12.5", "facts=squat", "phone=393,851", "frames=2",
        "facts=upright", "phone=851,393", "frames=2", "facts=turned", "phone=393,851", "frames=2",
        "facts=uprightAgain",
        // the tap, heard; the note and the controls it brought fade
        "frames=10", "await=click", "tap", "await=heard", "faded", "awake=1", "tap=#play", "bar=1",
        "facts=revealed",
        // paused by its key, as a tap on the button would race the controls'
        // fade; paused, they stay for the finger
        "key=p", "awake=0", "tap=#screen", "fullscreen=true", "turned=landscape", "facts=full", "leave",
        "fullscreen=false", "tap=#play", "awake=1", "tab=away", "awake=0", "tab=back", "awake=1",
        "motion=reduce", "awake=0", "manifest",
        // a desktop's window and mouse again
        "view=800,600", "frames=2", "facts=desktop"};
    const pid_t driving = startDriving(steps);
    const std::optional<Samples> played = clickAndRecord(0.5);
    const Report report = stopDriving(driving);

    const std::string tapForSound = "Click, tap or press a key for sound";
    EXPECT_EQ(report.first("upright.note"), "Tap for sound, and turn sideways for the whole picture");
    ASSERT_EQ(report.first("upright.canvas"), "1179x2553");
    const PixelBox picture = pictureRegion(1179, 2553);
    EXPECT_LE(std::stod("0" + report.first("upright.noteBottom")) * 3.0, 2553 - picture.y - picture.height)
        << "the note stands over the picture";
    EXPECT_EQ(report.first("squat.note"), tapForSound);
    EXPECT_EQ(report.first("turned.note"), tapForSound);
    EXPECT_EQ(report.first("uprightAgain.note"), tapForSound);
    EXPECT_TRUE(played) << "nothing was heard after the tap";
    EXPECT_EQ(report.first("revealed.playLabel"), "Pause") << "a tap pressed a button unseen";

    EXPECT_EQ(report.first("full.fullscreen"), "true");
    // the three buttons in full screen, for a finger, and for a mouse again
    for (const auto& [when, forAFinger] : {std::pair{"full", true}, std::pair{"desktop", false}}) {
        SCOPED_TRACE(when);
        const std::string sizes = report.first(when + std::string(".buttons"));
        std::istringstream in(sizes);
        int buttons = 0;
        double width = 0.0, height = 0.0;
        for (char by = 0; in >> width >> by >> height; ++buttons) {
            if (forAFinger) {
                EXPECT_GE(width, 44.0) << sizes;
                EXPECT_GE(height, 44.0) << sizes;
            } else {
                EXPECT_LT(height, 44.0) << "sized for a finger under a mouse: " << sizes;
            }
        }
        EXPECT_EQ(buttons, 3) << sizes;
    }
    EXPECT_EQ(report.first("manifest.orientation"), "landscape");
    EXPECT_EQ(report.all("manifest-error"), std::vector<std::string>{});
}

// ---------------------------------------------------------------------------
// A long run

// Forty seconds of the page running: frames keep coming in every ten seconds
// of it, and the JavaScript heap, after a collection, ends where it stood once
// the page had settled.
TEST_F(WebTest, RunsFortySecondsWithFramesComingAndAFlatHeap)
{
    const Report report = drive({"open=" + address, "frames=10", "run=10", "heap=settled", "run=30", "heap=end"});
    const std::vector<std::string> counts = report.all("frames");
    ASSERT_EQ(counts.size(), 4u);
    long before = 10;
    for (const std::string& count : counts) {
        EXPECT_GT(std::stol(count), before) << "no frame in ten seconds";
        before = std::stol(count);
    }
    const long settled = std::stol(report.first("settled.heap")), end = std::stol(report.first("end.heap"));
    std::cout << before << " frames in forty seconds, " << double(before) / 40.0 << " a second; JavaScript heap "
              << settled << " bytes after ten seconds, " << end << " at the end\n";
    // The frame loop keeps nothing in JavaScript. Measured here: some 10 KB
    // more over 50 s, in steps of a few kilobytes that come and go with the
    // driver's own questions to the page. A leak of a few hundred bytes a
    // frame or more shows over the 30 s, even at four frames a second.
    EXPECT_LT(end - settled, 32 * 1024);
}

// ---------------------------------------------------------------------------
// The sponge drawn the way that costs the device less

const Engine chromiumOnAnInfinitelyFastGpu = {"chromium-noop", false, true};

// The pixels of a screenshot that differ from another's in the rows
// [firstRow, lastRow] of a box.
long differingPixels(const Image& a, const Image& b, const PixelBox& box, int firstRow, int lastRow)
{
    long differing = 0;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int x = box.x; x < box.x + box.width; ++x) {
            const std::size_t at = 3 * (std::size_t(row) * std::size_t(a.width) + std::size_t(x));
            differing += a.rgb[at] != b.rgb[at] || a.rgb[at + 1] != b.rgb[at + 1] || a.rgb[at + 2] != b.rgb[at + 2];
        }
    return differing;
}

// A frozen moment drawn both ways, asked for by the address, at every level
// and in a letterbox: the same screen, byte for byte.
struct BothPaths {
    const char* name;
    const char* moment; // the address's parts
    int width, height;
};

const BothPaths bothPaths[] = {
    {"level1", "t=12.5&level=1", 800, 600},
    {"level2", "t=71.35&level=2", 800, 600},
    {"level3", "t=12.5", 800, 600},
    {"level3letterboxed", "t=171.2", 1000, 500},
    {"level4", "t=12.5&level=4", 800, 600},
};

// On SwiftShader, where the processor rasterises, leaving cubes out is the
// cheaper drawing and the page keeps it; on an infinitely fast GPU (ANGLE
// over Mesa discarding every drawing) drawing every cube is, and the page
// keeps that. Each says so on the console. Both ways draw the same pixels.
TEST_F(WebTest, ChoosesTheCulledSpongeOnSwiftShaderAndEveryCubeOnAnInfinitelyFastGpu)
{
    std::vector<std::string> steps = {"open=" + address, "path=culled", "facts=chosen"};
    for (const BothPaths& both : bothPaths)
        for (const char* path : {"culled", "whole"}) {
            const std::string name = std::string(both.name) + "-" + path;
            for (const std::string& step :
                 {"view=" + std::to_string(both.width) + "," + std::to_string(both.height),
                  "open=" + address + "#" + both.moment + "&path=" + path, std::string("frames=2"),
                  "facts=" + name, "shot=" + name})
                steps.push_back(step);
        }
    const Report software = drive(steps);
    EXPECT_EQ(software.first("chosen.path"), "culled");
    const std::vector<std::string> told = software.all("console-info");
    ASSERT_FALSE(told.empty()) << "the page did not say how it draws its sponge";
    EXPECT_EQ(told.front().rfind("The sponge: only the cubes that can show, ", 0), 0u) << told.front();
    std::cout << "SwiftShader: " << told.front() << "\n";
    for (const BothPaths& both : bothPaths) {
        SCOPED_TRACE(both.name);
        const std::string name = both.name;
        EXPECT_EQ(software.first(name + "-culled.path"), "culled");
        EXPECT_EQ(software.first(name + "-whole.path"), "whole");
        // every cube of the level, and fewer where they are left out
        EXPECT_LT(std::stol("0" + software.first(name + "-culled.cubesDrawn")),
                  std::stol("0" + software.first(name + "-whole.cubesDrawn")));
        const Image culled = screenshot(name + "-culled", both.width, both.height);
        EXPECT_TRUE(compositionOf(culled, pictureRegion(both.width, both.height)).spongeFillsItsBox);
        EXPECT_TRUE(culled.rgb == screenshot(name + "-whole", both.width, both.height).rgb)
            << "every cube drawn is not the picture of the cubes that can show";
    }

    engine = chromiumOnAnInfinitelyFastGpu;
    const Report fast = drive({"open=" + address, "path=whole", "facts=chosen", "measure=1"});
    EXPECT_NE(fast.first("measure.renderer").find("NOOP"), std::string::npos)
        << "not Mesa's driver that discards every drawing: " << fast.first("measure.renderer");
    EXPECT_EQ(fast.first("chosen.path"), "whole");
    EXPECT_EQ(fast.first("chosen.cubesDrawn"), std::to_string(spongeOfLevel(demoLevel).size()));
    const std::vector<std::string> fastTold = fast.all("console-info");
    ASSERT_FALSE(fastTold.empty()) << "the page did not say how it draws its sponge";
    EXPECT_EQ(fastTold.front().rfind("The sponge: every cube, the cheaper here.", 0), 0u) << fastTold.front();
    std::cout << "An infinitely fast GPU: " << fastTold.front() << "\n";
}

// While the page is still trying both drawings, a new size, a lost context
// given back, and another level in the address: each sends the choice back to
// its start, and the frame the show holds there, by Space, is the frame of
// that moment, pixel for pixel, as its link opens it.
struct TrialChange {
    const char* name;
    std::vector<std::string> steps;
    int width, height; // the window's, once changed
};

const TrialChange trialChanges[] = {
    {"resized", {"view=1000,500", "frames=1"}, 1000, 500},
    {"contextLost", {"lose", "frames=1", "restore", "frames=1"}, 800, 600},
    {"levelChanged", {"hash=level=2", "frames=1"}, 800, 600},
};

TEST_F(WebTest, ASizeALostContextOrALevelMidTrialLeaveThePictureRight)
{
    std::vector<std::string> steps;
    for (const TrialChange& change : trialChanges) {
        const std::string name = change.name;
        for (const std::string& step : {std::string("view=800,600"), "open=" + address, "facts=" + name + "-before"})
            steps.push_back(step);
        steps.insert(steps.end(), change.steps.begin(), change.steps.end());
        // Space pauses the show, and as the page's first key starts the music, which fades the note
        for (const std::string& step :
             {"facts=" + name + "-after", std::string("key=Space"), std::string("frames=2"), std::string("settled"),
              "shot=" + name + "-held", std::string("key=l"), "clipboard=" + name, "follow=" + name,
              std::string("frames=2"), "shot=" + name + "-linked"})
            steps.push_back(step);
    }
    const Report report = drive(steps);
    const std::string lost =
        "The browser took the picture's WebGL context away; the picture waits for it to come back.";
    EXPECT_EQ(report.all("console-log"), std::vector<std::string>{lost});
    for (const TrialChange& change : trialChanges) {
        SCOPED_TRACE(change.name);
        const std::string name = change.name;
        // the change came while the page was trying both drawings, and it tries them again after it
        EXPECT_EQ(report.first(name + "-before.path").rfind("trying ", 0), 0u) << report.first(name + "-before.path");
        EXPECT_EQ(report.first(name + "-after.path").rfind("trying ", 0), 0u) << report.first(name + "-after.path");
        const Image held = screenshot(name + "-held", change.width, change.height);
        const Image linked = screenshot(name + "-linked", change.width, change.height);
        const PixelBox box = spongeBoxIn(pictureRegion(change.width, change.height));
        EXPECT_TRUE(compositionOf(held, pictureRegion(change.width, change.height)).spongeFillsItsBox);
        // the sponge's box, below the linked page's note line, over its top eighth
        const int belowTheNote = change.height - change.height / 8 - 30;
        EXPECT_EQ(differingPixels(held, linked, box, box.y, belowTheNote), 0)
            << "the frame held mid-trial is not the moment's own";
    }
}

// ---------------------------------------------------------------------------
// The page in each browser engine

// The build's name in a service worker, as scripts/build-web.sh writes it.
std::string workerBuild(const std::string& worker)
{
    const std::string text = readFile(worker), start = "\nconst build = \"";
    const std::size_t at = text.find(start);
    if (at == std::string::npos)
        return "";
    const std::size_t from = at + start.size();
    return text.substr(from, text.find('"', from) - from);
}

// Replaces the first `was` in a file with `is`; false if there is none.
bool replaceInFile(const std::string& path, const std::string& was, const std::string& is)
{
    std::string text = readFile(path);
    const std::size_t at = text.find(was);
    if (at == std::string::npos)
        return false;
    writeFile(path, text.replace(at, was.size(), is));
    return true;
}

// Whatever a server of the page's files answered with an error, as it logged
// each request: what a browser's console would show in red.
std::vector<std::string> refusedRequests(const std::string& log)
{
    std::vector<std::string> refused;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        // such as: 127.0.0.1 - - [17/Dec/2026 15:55:45] "GET / HTTP/1.1" 200 -
        const std::size_t status = line.rfind("\" ");
        const char kind = status == std::string::npos ? '\0' : line[status + 2];
        if (kind == '4' || kind == '5')
            refused.push_back(line);
    }
    return refused;
}

// The page on a sound server of the test's own, in the engine the test names.
struct EngineTest : WebSoundTest, ::testing::WithParamInterface<Engine> {
    void SetUp() override
    {
        engine = GetParam();
        WebSoundTest::SetUp();
    }

    // One of the page's checks on what the launch left: a failure in it, an
    // ASSERT's too, which leaves only the check, stops none of the others.
    // Each is named in the failures it reports and in a line of its own.
    template <typename Body>
    void check(const std::string& what, const Body& body)
    {
        SCOPED_TRACE(std::string(engine.name) + ", " + what);
        const ::testing::TestResult& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
        const int from = result.total_part_count();
        body();
        bool failed = false;
        for (int part = from; part < result.total_part_count(); ++part)
            failed = failed || result.GetTestPartResult(part).failed();
        std::cout << engine.name << ", " << what << ": " << (failed ? "FAILED" : "passed") << "\n";
    }
};

// The page's own checks in each engine, in one launch of its browser, the
// page served one folder down:
// - the first click starts the music, none heard before it: the anthem from
//   its start, where the engine's output keeps it whole on a busy machine;
// - chosen moments, the desktop's frames within a pixel, and the last drawn
//   again on a context given back;
// - the sponge of the level the address names, asked for as 04: composed from
//   more cubes than level 3 holds and fewer than its own;
// - the bar's Pause button holding it, also through a lost context, and Space
//   playing it on; the screen's wake lock let go while it stands, and taken
//   again (in WebKit, which gives one only in a gesture, by Space's);
// - L copying the link to the frame held, which opens on the same turn of the
//   sponge, also on a context given back; and the bar's Copy link button the
//   moment of its press while the show plays;
// - the page opened as a file, at a level there is not: it plays, silent,
//   says why, and draws on through a lost context;
// - kept since the first visit, a new build on the host taking the old one's
//   place at the next visit, and the page played with the host gone. The test
//   stops the server rather than have a driver switch the network off, which
//   not every engine's driver can: the network is gone alike for all three.
// Every lost context is one line on the console, the host was asked for
// nothing it lacks, and the page complains of nothing. WebKit's driver reads
// no console: there the driver hears what the page says and raises from the
// moment it has loaded (drive.mjs says how), and the host's log stands for
// the network's failures.
TEST_P(EngineTest, AnthemMomentsLevelPauseLinksLostContextsFileNewBuildAndOffline)
{
    const std::string page = serveOneFolderDown(), worker = site + "/service_worker.js";
    const std::string firstBuild = workerBuild(worker);
    ASSERT_FALSE(firstBuild.empty()) << "no build's name in the service worker";

    // a moment with the first words in view, one deep into the message, and
    // one past the end of the first pass; the first click, on the first, starts the music
    const double moments[] = {12.5, 71.35, 171.2};
    std::vector<std::string> steps;
    for (std::size_t i = 0; i < std::size(moments); ++i) {
        std::ostringstream url;
        url << page << "#t=" << moments[i];
        const std::vector<std::string> opened = i == 0 ? clickSteps(url.str())
                                                        : std::vector<std::string>{"open=" + url.str(), "click"};
        steps.insert(steps.end(), opened.begin(), opened.end());
        // the click fades the note out of the picture
        for (const std::string& step :
             {std::string("faded"), std::string("frames=2"), "shot=moment" + std::to_string(i)})
            steps.push_back(step);
    }
    const std::string open = "open=" + page, file = "open=file://" + site + "/index.html";
    const std::vector<std::string> rest = {
        // the last moment again once the browser has taken its context away and given it back
        "lose", "frames=2", "restore", "frames=2", "shot=restored",
        // The sponge of level 4, still: the Pause button is the page's first
        // gesture, which also starts the music and so fades the note. The
        // frame held is linked to, and the link followed. Then, played on by
        // Space, the show's moment as the Copy link button is pressed. (A
        // click on the picture takes the focus from the button first: Firefox's
        // driver presses keys that a focused button does not act on.)
        open + "#level=04", "frames=1", "press=#play", "frames=2", "facts=held", "awake=0", "settled", "shot=held",
        "frames=10", "shot=heldStill", "lose", "frames=2", "restore", "frames=2", "shot=heldBack", "key=l",
        "clipboard=held", "facts=copied", "click", "key=Space", "frames=2", "facts=before", "awake=1", "press=#link",
        "clipboard=playing", "facts=after", "follow=held", "frames=2", "shot=linked", "lose", "frames=2",
        "restore", "frames=2", "shot=linkedBack",
        // opened as a file, at level 3 and drawing: its context lost and given back
        file + "#level=9", "frames=3", "lose", "frames=5", "restore", "shot=file0", "frames=3", "shot=file1",
        "facts=file",
        // kept since the first visit; a new build; the host gone
        open, "kept=" + firstBuild, "facts=first", "await=rebuilt", open, "kept=rebuilt", "await=offline", open,
        "frames=3", "shot=offline0", "frames=3", "shot=offline1", "facts=offline"};
    steps.insert(steps.end(), rest.begin(), rest.end());
    const pid_t driving = startDriving(steps);

    // the anthem's first three seconds and more, or, where the engine's output
    // cannot keep it whole, enough to hear that sound came
    const std::optional<Samples> played = clickAndRecord(engine.heardWhole ? 5.5 : 0.5);
    // a new build: another title, and the worker that carries its name
    const bool visited = waitForStep("facts=first");
    EXPECT_TRUE(replaceInFile(site + "/index.html", "<title>Lattice_Spin</title>",
                              "<title>Lattice_Spin, rebuilt</title>"));
    EXPECT_TRUE(replaceInFile(worker, "\"" + firstBuild + "\"", "\"rebuilt\""));
    writeFile(folder + "/rebuilt", "");
    // the network gone
    const bool rebuilt = waitForStep("kept=rebuilt");
    killAndReap(server);
    server = -1;
    writeFile(folder + "/offline", "");
    const Report report = stopDriving(driving);
    check("the host asked for nothing it lacks", [&] {
        EXPECT_EQ(refusedRequests(readFile(folder + "/server-errors.txt")), std::vector<std::string>{});
    });

    check("the first click starts the anthem", [&] {
        ASSERT_TRUE(played) << "nothing was heard after the click, or too little";
        if (engine.heardWhole)
            expectTheAnthemsOpening(*played);
    });

    check("chosen moments, and a context lost and given back", [&] {
        for (std::size_t i = 0; i < std::size(moments); ++i)
            expectTheDesktopsFrame(screenshot("moment" + std::to_string(i)), moments[i]);
        EXPECT_TRUE(screenshot("restored").rgb == screenshot("moment" + std::to_string(std::size(moments) - 1)).rgb)
            << "the moment is not drawn again on the context given back";
        const std::string lost =
            "The browser took the picture's WebGL context away; the picture waits for it to come back.";
        EXPECT_EQ(report.all("console-log"), std::vector<std::string>(4, lost));
        std::cout << engine.name << ": the first frame after the context came back was drawn "
                  << report.first("restored-ms") << " ms after restoreContext()\n";
    });

    // level 4: more than level 3's 8000 cubes, as every view of level 4 at 800 x 600 draws (some 11,500 at the fewest)
    check("the level in the address", [&] {
        EXPECT_EQ(report.first("held.level"), "4");
        const long cubesDrawn = std::stol("0" + report.first("held.cubesDrawn"));
        EXPECT_GT(cubesDrawn, 8000);
        EXPECT_LT(cubesDrawn, long(spongeOfLevel(4).size()));
    });

    // held by the button, played on by Space
    const Image held = screenshot("held");
    check("the Pause button and Space", [&] {
        EXPECT_EQ(report.first("held.playLabel"), "Play");
        EXPECT_TRUE(held.rgb == screenshot("heldStill").rgb) << "the held picture moved";
        const Composition heldBack = compositionOf(screenshot("heldBack"), pictureRegion(800, 600));
        EXPECT_TRUE(heldBack.spongeFillsItsBox) << "the held picture on the context given back: " << describe(heldBack);
        EXPECT_EQ(report.first("before.playLabel"), "Pause");
        EXPECT_GT(std::stod("0" + report.first("before.showSeconds")), std::stod("0" + report.first("held.showSeconds")))
            << "Space did not play the show on";
    });

    // The link to the frame held opens on the same turn of the sponge, pixel
    // for pixel, below the note line, which stands over the picture's top
    // eighth. The message stands where the recorder has it at that reading:
    // the live show's began with its first frame, a little after the clock,
    // and went on with the frames it drew.
    check("links to the moment held and to a press", [&] {
        const std::string heldLink = report.first("held.clipboard"), playingLink = report.first("playing.clipboard");
        EXPECT_GE(momentOf(heldLink, page, 4), 0.0) << heldLink;
        EXPECT_EQ(report.first("copied.note"), "Copied the link to this moment");
        EXPECT_EQ(report.first("after.note"), "Copied the link to this moment");
        const double pressed = momentOf(playingLink, page, 4);
        EXPECT_GE(pressed, std::stod("0" + report.first("before.showSeconds"))) << playingLink;
        EXPECT_LE(pressed, std::stod("0" + report.first("after.showSeconds"))) << playingLink;
        const Image linked = screenshot("linked");
        const int belowTheNote = 600 - 600 / 8 - 30;
        const double heldInLinked = shareFound(held, linked, 0, spongeBox.y, belowTheNote);
        const double linkedInHeld = shareFound(linked, held, 0, spongeBox.y, belowTheNote);
        std::cout << engine.name << ": the held frame's sponge in the linked one's " << heldInLinked
                  << ", the linked one's in the held " << linkedInHeld << "\n";
        EXPECT_EQ(heldInLinked, 1.0);
        EXPECT_EQ(linkedInHeld, 1.0);
        EXPECT_TRUE(screenshot("linkedBack").rgb == linked.rgb)
            << "the level's moment is not drawn again on the context given back";
    });

    // opened as a file, where no service worker can register and nothing
    // beside the page can be fetched
    check("the page opened as a file", [&] {
        EXPECT_EQ(report.first("file.note"),
                  "Opened as a file, the page plays silent and cannot be installed: serve its folder for both. "
                  "There is no level 9: showing level 3, of levels 1 to 4.");
        EXPECT_EQ(report.first("file.level"), "3");
        EXPECT_EQ(report.first("file.noteOpacity"), "1");
        const Image opened = screenshot("file0");
        const Composition seen = compositionOf(opened, pictureRegion(800, 600));
        EXPECT_TRUE(seen.spongeFillsItsBox) << describe(seen);
        EXPECT_EQ(seen.litAboveTheBox + seen.litBelowTheBox + seen.litAroundThePicture, 0) << describe(seen);
        EXPECT_TRUE(opened.rgb != screenshot("file1").rgb)
            << "the page opened as a file stood still after its context came back";
    });

    // the new build kept in place of the first, and played offline; its
    // soundtrack too came from what was kept: the page waits for a click to play it
    check("a new build kept, and played offline", [&] {
        ASSERT_TRUE(visited && rebuilt) << "the page's files were never kept";
        EXPECT_EQ(report.first("first.title"), "Lattice_Spin");
        EXPECT_EQ(report.first("offline.title"), "Lattice_Spin, rebuilt");
        EXPECT_EQ(report.first("offline.note"), "Click, tap or press a key for sound");
        const Image offline = screenshot("offline0");
        EXPECT_TRUE(compositionOf(offline, pictureRegion(800, 600)).spongeFillsItsBox);
        EXPECT_TRUE(offline.rgb != screenshot("offline1").rgb) << "the page played offline stood still";
    });
}

INSTANTIATE_TEST_SUITE_P(EachEngine, EngineTest, ::testing::ValuesIn(engines),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Lighthouse's audits

// Lighthouse on the page as served, as a desktop and as a phone sees it, one
// after the other in one browser: accessibility, best practices and SEO with
// nothing left to find, and a failure names the audits that held a score
// back. Performance is a timing, which a busy machine lowers from run to
// run: it is printed, with the first paint and the blocking time it comes
// from, as a figure of the page's cost, and fails the test only where the
// page would block for seconds and also paint late or shift.
struct Audit {
    const char* form;
    double leastPerformance;
};

const Audit audits[] = {
    // On this shared machine the desktop read 0.77 to 0.97, and 0.65 to 0.73
    // in five runs with five times as much work as cores, where the blocking
    // time grew to seconds and nothing shifted.
    {"desktop", 0.5},
    // The phone's processor and network are simulated slower: on this machine
    // with four to six times as much work as cores, its blocking time grew to
    // seconds and counted for nothing, and with nothing shifting the page
    // read 0.48 to 0.55. Held three seconds before its first paint, it read
    // 0.26 (and 0.32 as a desktop).
    {"phone", 0.35},
};

TEST_F(WebTest, LighthouseFindsNothingToMendAndNoStall)
{
    std::vector<std::string> steps;
    for (const Audit& audit : audits)
        steps.push_back("audit=" + std::string(audit.form) + "," + address);
    const Report report = drive(steps);
    for (const Audit& audit : audits) {
        SCOPED_TRACE(audit.form);
        const std::string form = std::string(audit.form) + ".";
        std::cout << "Lighthouse as a " << audit.form << " took " << report.first(form + "ms")
                  << " ms. The page's performance " << report.first(form + "performance")
                  << ": first contentful paint " << report.first(form + "first-contentful-paint") << " ms, largest "
                  << report.first(form + "largest-contentful-paint") << " ms, total blocking time "
                  << report.first(form + "total-blocking-time") << " ms, layout shift "
                  << report.first(form + "cumulative-layout-shift") << ", speed index "
                  << report.first(form + "speed-index") << " ms\n"
                  << joined(report.all(form + "long-task")) << joined(report.all(form + "warning"));
        ASSERT_FALSE(report.has(form + "error")) << report.first(form + "error");
        ASSERT_TRUE(report.has(form + "performance")) << "no scores";
        const std::string shortOf = joined(report.all(form + "short"));
        EXPECT_GE(std::stod(report.first(form + "performance")), audit.leastPerformance) << shortOf;
        for (const char* category : {"accessibility", "best-practices", "seo"})
            EXPECT_EQ(report.first(form + category), "1") << category << "\n" << shortOf;
    }
}

} // namespace
