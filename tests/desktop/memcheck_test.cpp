// The real demo under valgrind's memcheck: nothing of its own is left unfreed.
#include "tests/support/demo_fixture.h"

#include <X11/keysym.h>

#include <regex>
#include <sstream>

namespace {

// Memcheck's records are separated by blank lines; each starts with what it found.
std::vector<std::string> recordsStartingWith(const std::string& log, const std::regex& heading)
{
    std::vector<std::string> records;
    std::istringstream lines(log);
    std::string line, record;
    bool inRecord = false;
    while (std::getline(lines, line)) {
        const std::string text = std::regex_replace(line, std::regex("^==\\d+== ?"), "");
        if (std::regex_search(text, heading)) {
            inRecord = true;
            record.clear();
        }
        if (inRecord && text.empty()) {
            records.push_back(record);
            inRecord = false;
        }
        if (inRecord)
            record += text + "\n";
    }
    return records;
}

// A frame in one of the demo's own source files, as memcheck names it with
// the path after the source folder: "(app/main.cpp:93)".
const std::regex ourFrame("\\((app|scene|fixed_function)/\\w+\\.(cpp|h):\\d+\\)");

// A block is ours when our code asked for it: the first frame past the
// allocator and the standard library's templates lies in our sources. A block
// that a library allocated while our code called it belongs to the library.
bool allocatedByOurCode(const std::string& record)
{
    const std::regex libraryTemplate("\\((\\w+\\.(h|tcc)|[a-z_]+):\\d+\\)$");
    std::istringstream lines(record);
    std::string line;
    std::getline(lines, line); // the heading
    std::getline(lines, line); // the allocator itself
    while (std::getline(lines, line)) {
        if (std::regex_search(line, ourFrame))
            return true;
        if (!std::regex_search(line, libraryTemplate))
            return false;
    }
    return false;
}

// An error is ours when it happened in our code, not in a library we called.
bool happenedInOurCode(const std::string& record)
{
    const std::size_t firstFrame = record.find("   at ");
    const std::size_t end = record.find('\n', firstFrame);
    return firstFrame != std::string::npos &&
           std::regex_search(record.substr(firstFrame, end - firstFrame), ourFrame);
}

TEST_F(DemoTest, NoBlockOfItsOwnIsDefinitelyLost)
{
    const std::string log = folder + "/memcheck.txt";
    demo = startDemo({DEMO_BINARY, folder, screen.display, writeSilentAudioConfig(folder),
                      {"valgrind", "--tool=memcheck", "--leak-check=full", "--show-leak-kinds=definite",
                       "--num-callers=40", "--fullpath-after=" SOURCE_FOLDER "/", "--log-file=" + log},
                      {}, {}, {}});
    // under memcheck the software rasteriser is some fifty times slower
    ASSERT_TRUE(waitForWindow(x, "Lattice_Spin", 120.0).has_value()) << readFile(folder + "/stderr.txt");
    ASSERT_TRUE(waitUntil([&] { return spongeShows(); }, 120.0));
    // a few frames of the running loop, each seen as a change on the screen
    for (int frame = 0; frame < 5; ++frame) {
        const Image before = grabScreen(x);
        ASSERT_TRUE(waitUntil([&] { return grabScreen(x).rgb != before.rgb; }, 120.0)) << "frame " << frame;
    }
    tapKey(x, XK_Escape);
    expectExitsWithZero(180.0);

    const std::string report = readFile(log);
    const std::size_t summary = report.find("LEAK SUMMARY");
    ASSERT_NE(summary, std::string::npos) << report;
    std::cout << report.substr(summary) << std::flush;
    for (const std::string& record : recordsStartingWith(report, std::regex("are definitely lost in loss record")))
        EXPECT_FALSE(allocatedByOurCode(record)) << record;
    const std::regex error("^(Invalid (read|write|free)|Conditional jump|Use of uninitialised|Mismatched free)");
    for (const std::string& record : recordsStartingWith(report, error))
        EXPECT_FALSE(happenedInOurCode(record)) << record;
}

} // namespace
