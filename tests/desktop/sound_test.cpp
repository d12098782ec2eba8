// The real demo's sound where it meets the audio library: the soundtrack as heard, looped, and the
// soundtracks it cannot play, on a sound server of the test's own. Every SFML the demo builds against runs these.
#include "tests/desktop/reference_frames.h"
#include "tests/support/soundtrack_fixture.h"
#include "vorbis_file/vorbis_file.h"

#include <X11/keysym.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// The soundtrack, heard

TEST_F(SoundtrackTest, PlaysAnthemOggFromItsStart)
{
    fs::copy_file(ANTHEM_OGG, folder + "/anthem.ogg");
    Samples played;
    ASSERT_NO_FATAL_FAILURE(playAndRecord(5.5, played));
    const Samples anthem = decodeOgg(ANTHEM_OGG);
    ASSERT_GE(anthem.size(), frames(30.0));

    // The piece begins at the first sound and plays on at its own rate, to
    // within two frames.
    const AnthemHeard heard = hearAnthemOpening(played, anthem);
    ASSERT_EQ(heard.stretches.size(), 6u) << "nothing was heard";
    for (const PlaceHeard& half : heard.stretches) {
        EXPECT_GT(half.score, 0.9);
        EXPECT_LE(std::labs(half.offBy), 2);
    }
    EXPECT_LT(heard.unplayed.score, 0.5);
    // with a device to play on, the demo has nothing to say (the sound
    // library may note this test's long buffer)
    EXPECT_EQ(readFile(folder + "/stderr.txt").find("lattice_spin"), std::string::npos);
}

TEST_F(SoundtrackTest, StartsAShortSoundtrackOverAgainAndAgain)
{
    const std::string fixture = folder + "/anthem.ogg";
    writeOggVorbis(fixture, toneBurst(), toneBurst());
    const Samples decoded = decodeOgg(fixture);
    ASSERT_EQ(decoded.size(), kRate) << "the fixture is not the one second it was made";

    Samples captured;
    ASSERT_NO_FATAL_FAILURE(playAndRecord(5.0, captured));
    const float peak = peakOf(captured);
    ASSERT_GT(peak, 0.05f) << "nothing was heard";

    const std::vector<std::size_t> onsets = burstOnsets(captured, 0.1f * peak);
    ASSERT_GE(onsets.size(), 4u) << "fewer than three repeats";
    // The first burst is the stream's start, which a sound server behind on a
    // busy machine clips by the writes that came too late; from the second on,
    // each burst starts a seam after a whole one.
    for (std::size_t i = 1; i < onsets.size(); ++i) {
        std::cout << "burst " << i << " starts " << onsets[i] - onsets[i - 1] << " frames after the one before\n";
        // the loop neither drops nor adds frames at the seam
        if (i >= 2) {
            EXPECT_NEAR(double(onsets[i] - onsets[i - 1]), double(decoded.size()), 2.0) << "burst " << i;
        }
    }
    // and it keeps on coming round up to the end of the capture
    EXPECT_GE(onsets.back() + 2 * decoded.size(), captured.size());
    const Match tone = bestMatch(captured, stretch(decoded, 0.0, 0.3));
    std::cout << std::fixed << std::setprecision(4) << "the fixture's burst found with a score of " << tone.score
              << "\n";
    EXPECT_GT(tone.score, 0.9);
}

// ---------------------------------------------------------------------------
// A pause

// Peak and root mean square of the recording from `from` seconds of it to `to`.
std::pair<float, double> levelsOf(const Samples& heard, std::size_t from, std::size_t to)
{
    float peak = 0.0f;
    double sum = 0.0;
    for (std::size_t i = from; i < to && i < heard.size(); ++i) {
        peak = std::max(peak, std::abs(heard[i]));
        sum += double(heard[i]) * heard[i];
    }
    return {peak, std::sqrt(sum / double(std::max<std::size_t>(1, to - from)))};
}

// Space holds the picture, the message and the music together: two
// screenshots 2.5 s apart show the same frame and the sink hears nothing.
// P, the other pause key, and the picture moves, the music is heard, and the
// message has moved 60 steps a second of play since, not of the time it stood.
TEST_F(SoundtrackTest, SpaceHoldsThePictureTheMessageAndTheMusicTogetherAndPGoesOn)
{
    fs::copy_file(ANTHEM_OGG, folder + "/anthem.ogg");
    Reference reference;
    ASSERT_TRUE(reference.start());
    const double launched = steadySeconds();
    ASSERT_NE(launchOnServer(), Window(None));
    // heard, and the message in view, so that its place can be told from the strip
    ASSERT_TRUE(waitUntil([&] { return firstSound(recordedMono(recording)).has_value(); }, patience));
    const PixelBox strip = textStripIn(pictureRegion(800, 600));
    ASSERT_TRUE(waitUntil([&] { return grabScreen(x).countGreen(0, 799, strip.y, strip.height - 1) > 100; }, patience));

    tapKey(x, XK_space);
    const double pausedAt = steadySeconds();
    // the frame under way as the key came may still show up: held, the picture stops changing
    Image held;
    ASSERT_TRUE(waitUntil(
        [&] {
            held = grabScreen(x);
            waitUntil([] { return false; }, 0.5);
            return grabScreen(x).rgb == held.rgb;
        },
        patience))
        << "the picture never stood still";
    const std::size_t quietFrom = recordedFrames(recording);
    waitUntil([] { return false; }, 2.5);
    EXPECT_EQ(grabScreen(x).rgb, held.rgb) << "the picture moved while paused";
    ASSERT_TRUE(waitUntil([&] { return recordedFrames(recording) >= quietFrom + frames(2.0); }, patience));
    const auto [quietPeak, quietLevel] = levelsOf(recordedMono(recording), quietFrom, quietFrom + frames(2.0));
    EXPECT_LT(quietPeak, 1e-3f) << "the music played on while paused";

    tapKey(x, XK_p);
    const double resumedAt = steadySeconds();
    const std::size_t playFrom = recordedFrames(recording);
    ASSERT_TRUE(waitUntil([&] { return grabScreen(x).rgb != held.rgb; }, patience)) << "the picture never moved again";
    waitUntil([&] { return secondsSince(resumedAt) >= 3.0; }, patience);
    const double shotAt = steadySeconds();
    const Image after = grabScreen(x);
    ASSERT_TRUE(waitUntil([&] { return recordedFrames(recording) >= playFrom + frames(2.0); }, patience));
    const auto [playPeak, playLevel] = levelsOf(recordedMono(recording), playFrom, playFrom + frames(2.0));
    EXPECT_GT(playPeak, 0.05f) << "the music did not go on";

    const long heldSteps = reference.stepsShown(held, 1, long(70.0 * (pausedAt - launched)) + 60);
    ASSERT_GT(heldSteps, 0) << "no step count draws the held frame's strip";
    const long afterSteps =
        reference.stepsShown(after, heldSteps, heldSteps + long(70.0 * (shotAt - pausedAt)) + 60);
    ASSERT_GT(afterSteps, 0) << "no step count draws the strip after the pause";
    const double played = shotAt - resumedAt, stood = resumedAt - pausedAt;
    std::cout << "paused for " << stood << " s: the sink's peak " << quietPeak << ", RMS " << quietLevel
              << "; playing again, peak " << playPeak << ", RMS " << playLevel << "; the message took "
              << afterSteps - heldSteps << " steps in the " << played << " s since\n";
    // The screenshot shows a frame drawn a little before it, and the key came
    // to the demo a little after it was pressed: on a busy machine, up to a
    // second of steps fewer. The time the show stood would add 60 a second more.
    EXPECT_LE(double(afterSteps - heldSteps), 60.0 * played + 10.0);
    EXPECT_GE(double(afterSteps - heldSteps), 60.0 * played - 60.0);
    tapKey(x, XK_Escape);
    expectExitsWithZero();
}

// ---------------------------------------------------------------------------
// Soundtracks the demo cannot play: it runs on, silent, and still ends on Escape

struct BadSoundtrack {
    const char* name;
    void (*put)(const std::string& path); // writes the soundtrack in place
    bool withDevice;                      // false: no sound server and no sound card, so no audio device
};

const BadSoundtrack badSoundtracks[] = {
    // the library would spin for ever on a folder and block for ever on a pipe
    {"ADirectory", [](const std::string& path) { fs::create_directory(path); }, true},
    // only made, never opened here: a reader would wait for a writer for ever
    {"ANamedPipe", [](const std::string& path) { mkfifo(path.c_str(), 0644); }, true},
    // the library's decoder turns it down
    {"RandomBytes", [](const std::string& path) { writeFile(path, randomBytes(64 * 1024, 1)); }, true},
    // the real soundtrack, with nothing to play it on
    {"NoAudioDevice", [](const std::string& path) { fs::copy_file(ANTHEM_OGG, path); }, false},
};

void PrintTo(const BadSoundtrack& bad, std::ostream* out)
{
    *out << bad.name;
}

struct BadSoundtrackTest : SoundtrackTest, ::testing::WithParamInterface<BadSoundtrack> {};

TEST_P(BadSoundtrackTest, RunsSilentAndEndsOnEscape)
{
    const BadSoundtrack& bad = GetParam();
    bad.put(folder + "/anthem.ogg");
    const Window window = bad.withDevice ? launchOnServer() : waitForSponge(launchWithAudio(std::nullopt));
    ASSERT_NE(window, Window(None));

    // A stream that failed would complain again and again. Whatever the
    // libraries say once at start-up is said by the tenth frame; twenty frames
    // later standard error has not grown.
    const std::string errors = folder + "/stderr.txt";
    for (int frame = 0; frame < 10; ++frame)
        ASSERT_NO_FATAL_FAILURE(expectStillDrawing());
    const auto saidAtStart = fs::file_size(errors);
    for (int frame = 0; frame < 20; ++frame)
        ASSERT_NO_FATAL_FAILURE(expectStillDrawing());
    std::cout << bad.name << ": " << saidAtStart << " bytes of standard error at start-up\n";
    EXPECT_EQ(fs::file_size(errors), saidAtStart) << readFile(errors).substr(0, 2000);
    if (bad.withDevice) {
        EXPECT_TRUE(hasPlaybackStream(server)) << "the demo holds no stream on the sound server";
    }

    tapKey(x, XK_Escape);
    ASSERT_NO_FATAL_FAILURE(expectExitsWithZero());

    if (!bad.withDevice) {
        // one line of the demo's own, and nothing of the libraries' many
        EXPECT_EQ(readFile(folder + "/stderr.txt"), "lattice_spin: no sound device found; running silent\n");
        return;
    }
    const Samples heard = recordedMono(recording);
    ASSERT_GE(heard.size(), frames(1.0)) << "the sound server did not run";
    EXPECT_EQ(peakOf(heard), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Soundtracks, BadSoundtrackTest, ::testing::ValuesIn(badSoundtracks),
                         [](const ::testing::TestParamInfo<BadSoundtrack>& info) { return info.param.name; });

} // namespace
