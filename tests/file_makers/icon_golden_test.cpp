// The icon files kept in packaging/icons/ are what the icon tool draws today from the demo's own renderer.
#include "harness/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Drawn afresh into a scratch folder, every file matches the kept one byte
// for byte and none is missing or left over: a change to the sponge's look
// that was not followed by scripts/make-icons.sh shows here.
TEST(Icon, KeptFilesAreWhatTheIconToolDraws)
{
    const std::string scratch = makeScratchFolder();
    const std::string folder = scratch + "/drawn";
    fs::create_directory(folder);
    Launch tool;
    tool.words = {ICON_TOOL, folder};
    tool.output = scratch + "/icon_tool.txt";
    tool.errors = tool.output;
    const std::optional<Ending> ending = runToEnd(tool, patience);
    ASSERT_TRUE(ending && ending->exitedWith(0)) << readFile(tool.output);

    std::vector<std::string> drawn, kept;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        drawn.push_back(entry.path().filename());
    for (const fs::directory_entry& entry : fs::directory_iterator(ICONS_FOLDER))
        kept.push_back(entry.path().filename());
    std::sort(drawn.begin(), drawn.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, drawn);
    for (const std::string& name : drawn)
        EXPECT_TRUE(readFile(folder + "/" + name) == readFile(std::string(ICONS_FOLDER) + "/" + name))
            << name << " differs from what the tool draws: run scripts/make-icons.sh";
    removeFolder(scratch);
}

} // namespace
