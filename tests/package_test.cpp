// The .deb as a person gets it: unpacked in a folder of its own, its launcher
// started from another folder.
#include "soundtrack_fixture.h"

#include <sys/stat.h>

#include <filesystem>
#include <iostream>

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

    const std::string entry = unpacked + "/usr/share/applications/lattice-spin.desktop";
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
