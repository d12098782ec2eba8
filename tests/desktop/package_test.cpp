// The .deb as a person gets it: unpacked in a folder of its own, its launcher
// started from another folder.
#include "tests/support/soundtrack_fixture.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include <filesystem>
#include <iostream>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The one .deb that cpack wrote into the package folder.
std::string packagePath()
{
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(PACKAGE_FOLDER))
        if (entry.path().extension() == ".deb")
            found.push_back(entry.path().string());
    return found.size() == 1 ? found[0] : std::string();
}

struct PackageTest : SoundtrackTest {
    std::string package;
    std::string unpacked;

    void SetUp() override
    {
        SoundtrackTest::SetUp();
        package = packagePath();
        ASSERT_FALSE(package.empty()) << "no single .deb in " << PACKAGE_FOLDER;
        unpacked = folder + "/unpacked";
        ASSERT_EQ(run({"dpkg-deb", "-x", package, unpacked}), 0) << readFile(folder + "/errors.txt");
    }

    // A tool's exit status, or -1; its output lands in folder/output.txt.
    int run(std::vector<std::string> words)
    {
        Launch tool;
        tool.words = std::move(words);
        tool.output = folder + "/output.txt";
        tool.errors = folder + "/errors.txt";
        const std::optional<Ending> ending = runToEnd(tool, patience);
        return ending && ending->signal == 0 ? ending->status : -1;
    }
};

TEST_F(PackageTest, HoldsTheDemoBesideItsSoundtrackALauncherAndADesktopEntry)
{
    const std::string home = unpacked + "/usr/lib/lattice-spin";
    EXPECT_EQ(readFile(home + "/anthem.ogg"), readFile(ANTHEM_OGG)) << "not the soundtrack the build composed";
    struct stat status {};
    ASSERT_EQ(stat((home + "/lattice_spin").c_str(), &status), 0);
    EXPECT_TRUE(status.st_mode & S_IXUSR);
    ASSERT_EQ(stat((unpacked + "/usr/bin/lattice-spin").c_str(), &status), 0);
    EXPECT_TRUE(status.st_mode & S_IXUSR);
    EXPECT_EQ(fs::canonical(unpacked + "/usr/bin/lattice_record"), fs::canonical(home + "/lattice_record"));

    const std::string entry = unpacked + "/usr/share/applications/" APP_ID ".desktop";
    EXPECT_NE(readFile(entry).find("\nExec=lattice-spin\n"), std::string::npos);
    EXPECT_EQ(run({"desktop-file-validate", entry}), 0) << readFile(folder + "/output.txt");

    // xscreensaver's settings program lists the screensavers its config folder holds, read as XML
    const std::string hack = unpacked + "/usr/share/xscreensaver/config/lattice-spin.xml";
    EXPECT_EQ(run({"xmllint", "--noout", hack}), 0) << readFile(folder + "/errors.txt");

    // what the package needs comes from the binary's own libraries, the window library's among them
    ASSERT_EQ(run({"dpkg-deb", "--field", package, "Depends"}), 0);
    const std::string depends = readFile(folder + "/output.txt");
    std::cout << "Depends: " << depends;
    for (const char* library : {"libsfml-window", "libsfml-system", "libsfml-audio", "libglu1-mesa"})
        EXPECT_NE(depends.find(library), std::string::npos) << library;
}

TEST_F(PackageTest, PassesDebiansOwnChecksWithNoErrorOrWarning)
{
    const int status = run({"lintian", "--fail-on", "error,warning", package});
    const std::string report = readFile(folder + "/output.txt");
    std::cout << "lintian: " << (report.empty() ? "nothing to report\n" : report);
    EXPECT_EQ(status, 0) << readFile(folder + "/errors.txt");
}

// The value of a desktop entry's key, or empty.
std::string entryValue(const std::string& entry, const std::string& key)
{
    const std::size_t at = entry.find("\n" + key + "=");
    if (at == std::string::npos)
        return "";
    const std::size_t from = at + key.size() + 2;
    return entry.substr(from, entry.find('\n', from) - from);
}

// A PNG's width and height, read from its header; zero for anything else.
std::pair<int, int> pngSize(const std::string& png)
{
    if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || png.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto bigEndian = [&](std::size_t at) {
        return int(std::uint8_t(png[at])) << 24 | int(std::uint8_t(png[at + 1])) << 16 |
               int(std::uint8_t(png[at + 2])) << 8 | int(std::uint8_t(png[at + 3]));
    };
    return {bigEndian(16), bigEndian(20)};
}

// The issues an AppStream validator's report names, one a line, such as
// "I: unknown-tag developer": the severity and the tag with its detail.
std::vector<std::string> appstreamIssues(const std::string& report)
{
    static const std::regex issue(R"(^([EWIP]): [^:]*:[^:]*: (.*)$)");
    std::vector<std::string> issues;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        std::smatch found;
        if (std::regex_match(line, found, issue))
            issues.push_back(found[1].str() + ": " + found[2].str());
    }
    return issues;
}

// What a software centre reads: metainfo that AppStream's own validator
// passes, pedantic hints and all, launching the package's desktop entry, whose
// icon the hicolor theme holds at every size it is drawn at, each PNG as large
// as its folder says, and as an SVG.
TEST_F(PackageTest, SoftwareCentresFindItsMetainfoDesktopEntryAndIcon)
{
    const std::string metainfo = unpacked + "/usr/share/metainfo/" APP_ID ".metainfo.xml";
    const int status = run({"appstreamcli", "validate", "--no-color", "--no-net", "--pedantic", metainfo});
    const std::string report = readFile(folder + "/output.txt");
    std::cout << "appstreamcli: " << report;
    EXPECT_EQ(status, 0) << readFile(folder + "/errors.txt");
    // AppStream before 1.0, as in Debian 12, knows <developer> by its older
    // name alone, <developer_name>, which the metainfo gives as well
    std::vector<std::string> issues = appstreamIssues(report);
    issues.erase(std::remove(issues.begin(), issues.end(), "I: unknown-tag developer"), issues.end());
    EXPECT_EQ(issues, std::vector<std::string>{});
    EXPECT_NE(readFile(metainfo).find("<launchable type=\"desktop-id\">" APP_ID ".desktop</launchable>"),
              std::string::npos);

    const std::string icon = entryValue(readFile(unpacked + "/usr/share/applications/" APP_ID ".desktop"), "Icon");
    ASSERT_FALSE(icon.empty()) << "the desktop entry names no icon";
    const std::string theme = unpacked + "/usr/share/icons/hicolor/";
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string folderName = std::to_string(size) + "x" + std::to_string(size);
        EXPECT_EQ(pngSize(readFile(theme + folderName + "/apps/" + icon + ".png")), std::make_pair(size, size))
            << "no " << icon << ".png of its folder's size in " << folderName;
    }
    EXPECT_EQ(run({"xmllint", "--noout", theme + "scalable/apps/" + icon + ".svg"}), 0)
        << "no SVG " << icon << " in the theme: " << readFile(folder + "/errors.txt");
}

TEST_F(PackageTest, LauncherStartedFromAnotherFolderShowsTheSpongeAndPlaysTheAnthem)
{
    // the test's scratch folder, where the demo starts, holds no soundtrack of its own
    binary = unpacked + "/usr/bin/lattice-spin";
    Samples played;
    ASSERT_NO_FATAL_FAILURE(playAndRecord(4.0, played));
    const Match start = bestMatch(stretch(played, 0.0, 4.0), stretch(decodeOgg(ANTHEM_OGG), 0.0, 1.5));
    std::cout << "the anthem's start found with a score of " << start.score << "\n";
    EXPECT_GT(start.score, 0.9);
}

} // namespace
