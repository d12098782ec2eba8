// The Windows build under Wine: what the download holds, and the demo's window, picture, sound and exits.
#include "tests/support/soundtrack_fixture.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kBuilt = WINDOWS_BUILD;
const std::string kSoundtrack = kBuilt + "/anthem.ogg";

std::uint32_t little(const std::string& bytes, std::size_t at, int width)
{
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | std::uint8_t(bytes[at + std::size_t(i)]);
    return value;
}

// The subsystem a Windows program asks for, read from its PE header: 2 for a
// GUI program, 3 for one that opens a console; -1 when it is no PE image.
int peSubsystem(const std::string& image)
{
    if (image.size() < 0x40 || image.compare(0, 2, "MZ") != 0)
        return -1;
    const std::size_t header = little(image, 0x3C, 4);
    // past the signature "PE\0\0" and the 20-byte file header, 68 bytes into the optional header
    const std::size_t at = header + 4 + 20 + 68;
    if (image.size() < at + 2 || image.compare(header, 4, std::string("PE\0\0", 4)) != 0)
        return -1;
    return int(little(image, at, 2));
}

// A resource's bytes as a Windows program carries them, found by its type
// and number in the PE image's resource tree (type, then name, then the
// first language); empty when there is none.
std::string peResource(const std::string& image, std::uint32_t type, std::uint32_t id)
{
    if (peSubsystem(image) < 0)
        return "";
    const std::size_t header = little(image, 0x3C, 4);
    const std::size_t sections = little(image, header + 6, 2);
    const std::size_t optional = header + 24;
    const std::size_t optionalSize = little(image, header + 20, 2);
    // a PE32+ image's data directories stand 112 bytes into its optional header; the resources' is the third
    if (little(image, optional, 2) != 0x20B || optionalSize < 112 + 3 * 8)
        return "";
    const std::uint32_t resourcesAt = little(image, optional + 112 + 2 * 8, 4);
    // the section that holds the resources, and where that lies in the file
    std::size_t tree = 0;
    std::int64_t fileFromVirtual = 0;
    for (std::size_t k = 0; k < sections; ++k) {
        const std::size_t section = optional + optionalSize + 40 * k;
        const std::uint32_t start = little(image, section + 12, 4);
        const std::uint32_t size = little(image, section + 16, 4);
        if (resourcesAt >= start && resourcesAt < start + size) {
            fileFromVirtual = std::int64_t(little(image, section + 20, 4)) - start;
            tree = std::size_t(resourcesAt + fileFromVirtual);
        }
    }
    if (tree == 0)
        return "";
    // one level of the tree: the entry of the given number, or that of the first when `id` is 0
    auto entry = [&](std::size_t directory, std::uint32_t wanted) -> std::optional<std::uint32_t> {
        const std::size_t named = little(image, directory + 12, 2);
        const std::size_t numbered = little(image, directory + 14, 2);
        for (std::size_t k = 0; k < named + numbered; ++k) {
            const std::size_t at = directory + 16 + 8 * k;
            if (wanted == 0 || (k >= named && little(image, at, 4) == wanted))
                return little(image, at + 4, 4);
        }
        return std::nullopt;
    };
    std::size_t node = tree;
    for (std::uint32_t wanted : {type, id, 0u}) {
        const std::optional<std::uint32_t> next = entry(node, wanted);
        if (!next)
            return "";
        node = tree + (*next & 0x7FFFFFFF);
    }
    const std::int64_t data = little(image, node, 4) + fileFromVirtual;
    const std::size_t size = little(image, node + 4, 4);
    return data > 0 && std::size_t(data) + size <= image.size() ? image.substr(std::size_t(data), size) : "";
}

// The pids of the live processes that work in the Wine prefix.
std::vector<pid_t> processesInPrefix(const std::string& prefix)
{
    const std::string marker = std::string("WINEPREFIX=") + prefix + '\0';
    std::vector<pid_t> found;
    for (const LivingProcess& process : livingProcesses()) {
        const std::string environment = readFile("/proc/" + std::to_string(process.pid) + "/environ");
        if (('\0' + environment).find('\0' + marker) != std::string::npos)
            found.push_back(process.pid);
    }
    return found;
}

// ---------------------------------------------------------------------------
// The download

// What people download: the demo as a GUI program and as a screensaver,
// OpenAL's DLL, the soundtrack that the Linux build composes, byte for byte,
// and the notices of what it ships; the .zip holds exactly these.
TEST(WindowsBuild, HoldsTheDemoItsScreensaverOpenALTheSoundtrackAndTheNoticesAlsoInItsZip)
{
    const std::string beside[] = {"lattice_spin.exe", "lattice_spin.scr", "openal32.dll", "anthem.ogg"};
    const std::string soundtrack = readFile(kSoundtrack);
    const std::string linuxSoundtrack = readFile(LINUX_ANTHEM_OGG);
    ASSERT_FALSE(linuxSoundtrack.empty()) << "the Linux build holds no anthem.ogg";
    EXPECT_TRUE(soundtrack == linuxSoundtrack)
        << "anthem.ogg differs from the Linux build's: " << soundtrack.size() << " against "
        << linuxSoundtrack.size() << " bytes";
    EXPECT_EQ(peSubsystem(readFile(kBuilt + "/lattice_spin.exe")), 2) << "not a GUI program";
    EXPECT_TRUE(readFile(kBuilt + "/lattice_spin.scr") == readFile(kBuilt + "/lattice_spin.exe"))
        << "the screensaver is not the same program";
    EXPECT_GT(fs::file_size(kBuilt + "/openal32.dll"), 0u);

    std::vector<std::string> zips;
    for (const fs::directory_entry& entry : fs::directory_iterator(kBuilt))
        if (entry.path().extension() == ".zip")
            zips.push_back(entry.path());
    ASSERT_EQ(zips.size(), 1u) << "not one .zip in " << kBuilt;

    const std::string scratch = makeScratchFolder();
    Launch unzip;
    unzip.words = {"unzip", "-Z1", zips[0]};
    unzip.output = scratch + "/names.txt";
    unzip.errors = scratch + "/errors.txt";
    std::optional<Ending> ending = runToEnd(unzip, patience);
    ASSERT_TRUE(ending && ending->exitedWith(0)) << readFile(unzip.errors);
    EXPECT_EQ(readFile(unzip.output), "lattice_spin.exe\n"
                                      "lattice_spin.scr\n"
                                      "openal32.dll\n"
                                      "anthem.ogg\n"
                                      "licenses/FLAC.txt\n"
                                      "licenses/GCC.txt\n"
                                      "licenses/GPL-3.txt\n"
                                      "licenses/LGPL-2.txt\n"
                                      "licenses/Lattice_Spin.txt\n"
                                      "licenses/MinGW-w64.txt\n"
                                      "licenses/Ogg.txt\n"
                                      "licenses/OpenAL-Soft.txt\n"
                                      "licenses/README.txt\n"
                                      "licenses/SFML.md\n"
                                      "licenses/Vorbis.txt\n");
    unzip.words = {"unzip", "-q", zips[0], "-d", scratch + "/unpacked"};
    ending = runToEnd(unzip, patience);
    ASSERT_TRUE(ending && ending->exitedWith(0)) << readFile(unzip.errors);
    for (const std::string& name : beside) {
        EXPECT_TRUE(readFile(scratch + "/unpacked/" + name) == readFile(kBuilt + "/" + name))
            << name << " in the .zip is not the one beside it";
    }
    removeFolder(scratch);
}

// The text an XPath expression finds in an XML document, as xmllint prints it, less the line's end.
std::string xpathIn(const std::string& xml, const std::string& expression)
{
    const std::string scratch = makeScratchFolder();
    writeFile(scratch + "/document.xml", xml);
    std::string found = outputOf({"xmllint", "--xpath", expression, scratch + "/document.xml"});
    removeFolder(scratch);
    if (!found.empty() && found.back() == '\n')
        found.pop_back();
    return found;
}

// Both programs, the demo and the screensaver, carry what Windows reads from
// the file itself: the manifest that declares the program aware of each
// monitor's scaling, each setting in the namespace where Windows looks for it,
// so that a scaled screen is drawn in its own pixels, not stretched; and the
// icon at every size it is shown at, each a PNG as large as the icon's
// directory says.
class WindowsResources : public ::testing::TestWithParam<const char*> {};

TEST_P(WindowsResources, DeclareAwarenessOfEachMonitorsScalingAndCarryTheIcon)
{
    const std::string image = readFile(kBuilt + "/" + GetParam());
    const std::string manifest = peResource(image, 24, 1); // RT_MANIFEST, the one read as the process starts
    ASSERT_FALSE(manifest.empty()) << "no manifest";
    EXPECT_EQ(xpathIn(manifest, "string(//*[local-name()='dpiAwareness' and "
                                "namespace-uri()='http://schemas.microsoft.com/SMI/2016/WindowsSettings'])")
                  .substr(0, 12),
              "PerMonitorV2");
    EXPECT_EQ(xpathIn(manifest, "string(//*[local-name()='dpiAware' and "
                                "namespace-uri()='http://schemas.microsoft.com/SMI/2005/WindowsSettings'])"),
              "true/pm");

    // RT_GROUP_ICON: six bytes of header, then fourteen for each image, whose RT_ICON number ends it
    const std::string group = peResource(image, 14, 1);
    ASSERT_GE(group.size(), 6u) << "no icon";
    std::vector<int> sizes;
    for (std::size_t k = 0; k < little(group, 4, 2); ++k) {
        const std::size_t at = 6 + 14 * k;
        const int width = std::uint8_t(group.at(at)) == 0 ? 256 : std::uint8_t(group.at(at));
        const std::string png = peResource(image, 3, little(group, at + 12, 2));
        // a PNG's width stands 16 bytes in, most significant byte first
        EXPECT_TRUE(png.size() > 24 && png.compare(1, 3, "PNG") == 0 &&
                    (std::uint32_t(std::uint8_t(png[18])) << 8 | std::uint8_t(png[19])) == std::uint32_t(width) &&
                    png.compare(16, 2, std::string(2, '\0')) == 0)
            << "the " << width << "-pixel image is no PNG of its size";
        sizes.push_back(width);
    }
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 128, 256}));
}

INSTANTIATE_TEST_SUITE_P(Programs, WindowsResources, ::testing::Values("lattice_spin.exe", "lattice_spin.scr"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(std::string(info.param).size() - 3);
                         });

// ---------------------------------------------------------------------------
// The demo under Wine

// A Wine prefix of the test's own, made from the one the run made, so that
// tests run side by side, each with a Wine server of its own. The programs
// and libraries Wine put into system32 and winsxs, nearly all of its 700 MB,
// are only read: they are linked, where both folders share a file system.
// The rest, the registry that Wine saves as it ends among it, is copied.
void copyPrefix(const fs::path& from, const fs::path& to)
{
    auto onlyRead = [](const std::string& name) {
        return name.rfind("drive_c/windows/system32/", 0) == 0 || name.rfind("drive_c/windows/winsxs/", 0) == 0;
    };
    auto linked = [](const fs::path& file, const fs::path& copy) {
        std::error_code apart; // the two on different file systems
        fs::create_hard_link(file, copy, apart);
        return !apart;
    };
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from)) {
        const fs::path relative = entry.path().lexically_relative(from);
        const fs::path copy = to / relative;
        if (entry.is_symlink())
            fs::copy_symlink(entry.path(), copy);
        else if (entry.is_directory())
            fs::create_directory(copy);
        else if (!onlyRead(relative.generic_string()) || !linked(entry.path(), copy))
            fs::copy_file(entry.path(), copy);
    }
}

// The Windows demo on the test's own Xvfb and sound server, under Wine in a
// prefix of its own. Each test ends its Wine's server, so no Wine process
// outlives the test.
struct WineTest : SoundtrackTest {
    std::string prefix;

    WineTest()
    {
        openALDriver = "mmdevapi";
    }

    void SetUp() override
    {
        SoundtrackTest::SetUp();
        prefix = folder + "/wine-prefix";
        copyPrefix(WINE_PREFIX, prefix);
        // Wine's own diagnostics stay quiet: what is left in stderr is the
        // demo's libraries'. Wine's PulseAudio driver keeps some twenty
        // milliseconds buffered, and runs dry over and over while the demo
        // draws flat out on a shared machine; asked for a second, it drifts
        // against the sink's clock. It does best with some 300 ms.
        launcher = {"env", "WINEPREFIX=" + prefix, "WINEDEBUG=-all", "PULSE_LATENCY_MSEC=300", "/usr/lib/wine/wine64"};
    }

    void TearDown() override
    {
        if (demo > 0 && !waitForEnd(demo, 0.0))
            killAndReap(demo);
        std::error_code absent;
        std::cout << "standard error under Wine: " << fs::file_size(folder + "/stderr.txt", absent) << " bytes\n";
        endWine();
        SoundtrackTest::TearDown();
    }

    // Wine's server for the prefix, and with it every helper it started.
    void endWine()
    {
        Launch wineserver;
        wineserver.words = {"env", "WINEPREFIX=" + prefix, "/usr/lib/wine/wineserver", "-k"};
        wineserver.output = folder + "/wineserver.txt";
        wineserver.errors = wineserver.output;
        runToEnd(wineserver, patience);
        if (!waitUntil([&] { return processesInPrefix(prefix).empty(); }, 30.0)) {
            std::ostringstream left;
            for (pid_t pid : processesInPrefix(prefix))
                left << " " << pid << " " << readFile("/proc/" + std::to_string(pid) + "/cmdline").c_str();
            ADD_FAILURE() << "Wine processes outlive the test:" << left.str();
        }
    }

    // The demo with its soundtrack beside it, once the sponge shows.
    Window launchWithSoundtrack()
    {
        fs::copy_file(kSoundtrack, folder + "/anthem.ogg");
        return launchOnServer();
    }
};

TEST_F(WineTest, OpensAnEightHundredBySixHundredWindowTitledLatticeSpin)
{
    const Window window = launchWithSoundtrack();
    ASSERT_NE(window, Window(None));
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(x, window, &attributes));
    EXPECT_EQ(attributes.width, 800);
    EXPECT_EQ(attributes.height, 600);
    int left = -1, top = -1;
    Window child;
    ASSERT_TRUE(XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &left, &top, &child));
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 0);
}

// The same picture as on Linux, once the leading blanks have passed.
TEST_F(WineTest, ShowsThePictureComposedAsOnLinux)
{
    const Window window = launchWithSoundtrack();
    ASSERT_NE(window, Window(None));
    expectComposed(window, 800, 600);
}

// The anthem is heard from its start and at its own rate. Under Wine, on a
// busy machine, the stream now and then stalls for a fifth of a second or
// loses as much, so each second of the piece is looked for on its own, within
// a second of its place counted from the first sound, and most must be there.
// A second that matches above 0.9 also shows the rate: played even a fraction
// of a percent fast or slow, it would not.
TEST_F(WineTest, PlaysAnthemOggFromItsStart)
{
    fs::copy_file(kSoundtrack, folder + "/anthem.ogg");
    Samples played;
    ASSERT_NO_FATAL_FAILURE(playAndRecord(9.0, played));
    const Samples anthem = decodeOgg(kSoundtrack);
    ASSERT_GE(anthem.size(), frames(30.0));

    // seconds 1 to 7 of the piece, each within a second of its place
    const AnthemHeard heard = hearAnthemOpening(played, anthem, {1.0, 7, 1.0, 1.0});
    ASSERT_EQ(heard.stretches.size(), 7u) << "nothing was heard";
    int inPlace = 0;
    for (const PlaceHeard& second : heard.stretches)
        inPlace += second.score > 0.9;
    EXPECT_GE(inPlace, 4) << "fewer than four of seven seconds of the piece heard in their place";
    EXPECT_LT(heard.unplayed.score, 0.5);
}

// With no anthem.ogg beside it, the demo holds its audio stream open, plays
// nothing into it, and ends as usual.
TEST_F(WineTest, WithNoSoundtrackItRunsSilentAndEndsWithStatusZero)
{
    ASSERT_NE(launchOnServer(), Window(None));
    ASSERT_TRUE(waitUntil([&] { return hasPlaybackStream(server); }, 30.0))
        << "the demo holds no stream on the sound server";
    const std::size_t from = recordedFrames(recording);
    ASSERT_TRUE(waitUntil([&] { return recordedFrames(recording) >= from + frames(3.0); }, 60.0))
        << "the recording stays short";
    tapKey(x, XK_Escape);
    expectExitsWithZero(30.0);
    const Samples heard = recordedMono(recording);
    ASSERT_GE(heard.size(), from + frames(3.0));
    EXPECT_EQ(peakOf(heard), 0.0f);
}

// A screen scaled to 150 %, as Windows scales many laptops' screens: Wine
// reads the scaling from the user's LogPixels, 144 dots an inch against the
// usual 96, as each process starts; the setting goes with the test's prefix.
struct WineScaledScreenTest : WineTest {
    WineScaledScreenTest()
    {
        screenWidth = 1024;
        screenHeight = 768;
    }

    // Runs Wine's reg with these words in the prefix; its exit status, or -1.
    // Then waits for that Wine to end: it saves the registry as it ends, and a
    // Wine session started here, with no display, would leave the demo none
    // to draw on if the demo joined it.
    int reg(const std::vector<std::string>& words)
    {
        Launch tool;
        tool.words = {"env", "WINEPREFIX=" + prefix, "WINEDEBUG=-all", "/usr/lib/wine/wine64", "reg"};
        tool.words.insert(tool.words.end(), words.begin(), words.end());
        tool.output = folder + "/reg.txt";
        tool.errors = folder + "/reg-errors.txt";
        const std::optional<Ending> ending = runToEnd(tool, patience);
        Launch wineserver;
        wineserver.words = {"env", "WINEPREFIX=" + prefix, "/usr/lib/wine/wineserver", "--wait"};
        wineserver.output = folder + "/wineserver.txt";
        wineserver.errors = wineserver.output;
        if (!runToEnd(wineserver, patience))
            ADD_FAILURE() << "Wine went on after reg";
        return ending && ending->signal == 0 ? ending->status : -1;
    }

    void scaleTo(std::uint32_t dots)
    {
        ASSERT_EQ(reg({"add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                       std::to_string(dots), "/f"}),
                  0)
            << readFile(folder + "/reg-errors.txt");
    }
};

// On a scaled screen the demo still measures in the screen's own pixels: at
// the desktop's size it covers the whole screen, the picture letterboxed in
// it. Wine stretches no program's window, aware or not, so this cannot tell a
// missing manifest (WindowsResources holds that); it catches sizes taken in
// scaled units, which would leave part of the screen uncovered.
TEST_F(WineScaledScreenTest, AtTheDesktopsSizeItCoversAScaledScreenWithThePictureComposed)
{
    ASSERT_NO_FATAL_FAILURE(scaleTo(144));
    arguments = {"--desktop"};
    const Window window = launchWithSoundtrack();
    ASSERT_NE(window, Window(None));
    expectComposed(window, 1024, 768);
    int left = -1, top = -1;
    Window child;
    ASSERT_TRUE(XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &left, &top, &child));
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 0);
}

// The two ways a viewer ends the demo: while the soundtrack plays, and where
// there is no sound device (no sound server, and no sound card), which the
// demo says in one line, and OpenAL nothing.
struct Ending {
    const char* name;
    void (*end)(Display* x, Window window);
    bool soundDevice;
};

const Ending kEndings[] = {
    {"Escape", [](Display* x, Window) { tapKey(x, XK_Escape); }, true},
    // what a window manager sends when the viewer closes the window
    {"CloseRequestWithNoSoundDevice", [](Display* x, Window window) { sendCloseRequest(x, window); }, false},
};

// Standard error less what Wine's own ALSA driver says from Wine's side of
// the process, out of a Windows program's reach, as it looks for a card.
std::string besidesWinesAlsaDriver(const std::string& errors)
{
    std::istringstream lines(errors);
    std::string line, rest;
    while (std::getline(lines, line))
        if (line.rfind("ALSA lib ", 0) != 0)
            rest += line + "\n";
    return rest;
}

void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << ending.name;
}

struct WineEndingTest : WineTest, ::testing::WithParamInterface<Ending> {};

TEST_P(WineEndingTest, EndsWithStatusZeroAndTakesItsWindowAlong)
{
    fs::copy_file(kSoundtrack, folder + "/anthem.ogg");
    const Window window = GetParam().soundDevice ? launchOnServer() : waitForSponge(launchWithAudio(std::nullopt));
    ASSERT_NE(window, Window(None));
    GetParam().end(x, window);
    expectExitsWithZero(30.0);
    EXPECT_FALSE(waitForWindow(x, "Lattice_Spin", 0.5).has_value());
    if (!GetParam().soundDevice) {
        EXPECT_EQ(besidesWinesAlsaDriver(readFile(folder + "/stderr.txt")),
                  "lattice_spin: no sound device found; running silent\r\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, WineEndingTest, ::testing::ValuesIn(kEndings),
                         [](const ::testing::TestParamInfo<Ending>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// The screensaver: the same program as lattice_spin.scr, started as Windows starts screensavers

struct WineScreensaverTest : WineTest {
    WineScreensaverTest()
    {
        binary = kBuilt + "/lattice_spin.scr";
    }

    // The demo has not ended: what a test can see of one that draws where no screenshot looks.
    void expectStillRunning()
    {
        EXPECT_FALSE(hasEnded(demo)) << "the demo ended: " << readFile(folder + "/stderr.txt");
    }
};

// Shown full, the screensaver covers the screen with the picture, plays
// nothing, and the mouse moving ends it: Windows' pointer events reach the
// rule that window_event_test proves move by move.
TEST_F(WineScreensaverTest, ShownFullItEndsWhenTheMouseMoves)
{
    fs::copy_file(kSoundtrack, folder + "/anthem.ogg");
    arguments = {"/s"};
    ASSERT_NE(launchOnServer(), Window(None));
    expectStillDrawing();
    // the first pointer event, which Windows sends as a screensaver starts, counts for nothing
    XTestFakeMotionEvent(x, 0, 100, 100, CurrentTime);
    XTestFakeMotionEvent(x, 0, 700, 500, CurrentTime);
    XFlush(x);
    expectExitsWithZero();
    EXPECT_FALSE(hasPlaybackStream(server));
    EXPECT_EQ(peakOf(recordedMono(recording)), 0.0f) << "a screensaver plays no music";
}

// The preview puts a window of its own into the box it is given, filling it,
// and ends when the box goes. (Wine draws GL into a window whose parent is
// another program's offscreen, where no screenshot sees it: the picture
// itself is seen only in the screensaver's full-screen show.)
TEST_F(WineScreensaverTest, PreviewFillsTheBoxItIsGivenUntilTheBoxGoes)
{
    Launch box;
    box.words = launcher;
    box.words.push_back(kBuilt + "/preview_host.exe");
    box.output = folder + "/box.txt";
    box.errors = folder + "/box-errors.txt";
    box.workingFolder = folder;
    box.environment = {{"DISPLAY", screen.display}};
    const pid_t boxHost = startChild(box);
    ASSERT_TRUE(waitUntil([&] { return readFile(box.output).find('\n') != std::string::npos; }, patience))
        << readFile(box.errors);
    // a Windows console ends its lines with a carriage return too
    const std::string said = readFile(box.output);
    const std::string handle = said.substr(0, said.find_first_of("\r\n"));
    const std::optional<Window> boxWindow = waitForWindow(x, "Preview host", patience);
    ASSERT_TRUE(boxWindow.has_value());

    arguments = {"/p", handle};
    start(faithfulAudioConfig(), server.address);
    ASSERT_TRUE(waitUntil([&] { return readFile(box.output).find("child ") != std::string::npos; }, patience))
        << "no window in the box: " << readFile(folder + "/stderr.txt");
    const std::string boxSaid = readFile(box.output);
    EXPECT_EQ(boxSaid.substr(boxSaid.find("child "), 15), "child 320 240\r\n") << boxSaid;
    expectStillRunning();

    writeFile(folder + "/close", "");
    expectExitsWithZero();
    EXPECT_TRUE(waitForEnd(boxHost, patience).has_value());
}

// Asked for its settings, it says it has none, and ends once that is read.
TEST_F(WineScreensaverTest, AskedForItsSettingsItSaysItHasNone)
{
    arguments = {"/c"};
    const Window message = launchWithAudio(faithfulAudioConfig(), server.address);
    ASSERT_NE(message, Window(None));
    sendCloseRequest(x, message);
    expectExitsWithZero();
}

} // namespace
