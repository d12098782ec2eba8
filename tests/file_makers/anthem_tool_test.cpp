// Runs the soundtrack tool and checks the file the demo loops: format, length, level, seam and repeatability.
#include "harness/harness.h"
#include "tools/anthem/anthem.h"
#include "vorbis_file/vorbis_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>


namespace {

namespace fs = std::filesystem;

// Each test writes into a folder of its own and leaves nothing behind.
struct AnthemTool : ::testing::Test {
    std::string folder;

    void SetUp() override { folder = makeScratchFolder(); }
    void TearDown() override { removeFolder(folder); }

    // Runs the tool into the folder; an empty path means it failed.
    fs::path writeAnthem(const std::string& name) const
    {
        const fs::path out = fs::path(folder) / name;
        Launch tool;
        tool.words = {ANTHEM_TOOL, out.string()};
        tool.errorDescriptor = 2;
        const std::optional<Ending> ending = runToEnd(tool, patience);
        if (!ending || !ending->exitedWith(0))
            return {};
        return out;
    }
};

TEST_F(AnthemTool, DecodesAsStereoOfExactlyTheLoopLength)
{
    const fs::path path = writeAnthem("anthem.ogg");
    ASSERT_FALSE(path.empty());
    const DecodedSound decoded = readOggVorbis(path);

    EXPECT_EQ(decoded.channels, 2);
    EXPECT_EQ(decoded.rate, 44100);
    // both what the stream claims and what actually comes out: a frame too
    // many or too few is a stutter every time the loop comes round
    EXPECT_EQ(decoded.reportedFrames, (long long)(anthem::kFrames));
    ASSERT_EQ(decoded.sides.size(), 2u);
    EXPECT_EQ(decoded.sides[0].size(), anthem::kFrames);
    EXPECT_EQ(decoded.sides[1].size(), anthem::kFrames);

    const double seconds = double(decoded.sides[0].size()) / 44100.0;
    EXPECT_GE(seconds, 30.0);
    EXPECT_LE(seconds, 60.0);
    std::cout << "length: " << decoded.sides[0].size() << " frames, " << seconds << " s; file "
              << fs::file_size(path) << " bytes\n";
}

TEST_F(AnthemTool, PeakStaysBelowFullScaleAfterDecoding)
{
    const fs::path path = writeAnthem("anthem.ogg");
    ASSERT_FALSE(path.empty());
    const DecodedSound decoded = readOggVorbis(path);
    ASSERT_EQ(decoded.sides.size(), 2u);

    for (std::size_t side = 0; side < 2; ++side) {
        float peak = 0.0f;
        for (float sample : decoded.sides[side])
            peak = std::max(peak, std::abs(sample));
        EXPECT_LT(peak, 1.0f) << "side " << side << " clips";
        // and it is music, not near-silence, on both sides
        EXPECT_GT(peak, 0.25f) << "side " << side;
        std::cout << "side " << side << " peak " << peak << "\n";
    }
}

// A click is a step bigger than the music makes anywhere else. Checked per side:
// from the last frame round to the first, against every step inside the piece
// and against the steps within ten milliseconds either side of the seam.
TEST_F(AnthemTool, LoopSeamIsNoRougherThanTheMusic)
{
    const fs::path path = writeAnthem("anthem.ogg");
    ASSERT_FALSE(path.empty());
    const DecodedSound decoded = readOggVorbis(path);
    ASSERT_EQ(decoded.sides.size(), 2u);

    constexpr std::size_t kNear = 441; // ten milliseconds of frames
    for (std::size_t side = 0; side < 2; ++side) {
        const std::vector<float>& x = decoded.sides[side];
        ASSERT_GT(x.size(), 2 * kNear);
        float largestStep = 0.0f;
        float largestNearSeam = 0.0f;
        for (std::size_t i = 0; i + 1 < x.size(); ++i) {
            const float step = std::abs(x[i + 1] - x[i]);
            largestStep = std::max(largestStep, step);
            if (i < kNear || i + 1 >= x.size() - kNear)
                largestNearSeam = std::max(largestNearSeam, step);
        }
        const float seam = std::abs(x.front() - x.back());
        EXPECT_LE(seam, largestStep) << "side " << side;
        EXPECT_LE(seam, largestNearSeam) << "side " << side;
        std::cout << "side " << side << ": seam step " << seam << ", largest near the seam " << largestNearSeam
                  << ", largest anywhere " << largestStep << "\n";
    }
}

TEST_F(AnthemTool, TwoRunsWriteTheSameBytes)
{
    const fs::path first = writeAnthem("first.ogg");
    const fs::path second = writeAnthem("second.ogg");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    const std::string bytes = readFile(first);
    EXPECT_GT(bytes.size(), 0u);
    EXPECT_TRUE(bytes == readFile(second)) << "the two files differ";
}

} // namespace
