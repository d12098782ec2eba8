// The soundtrack as heard: the real demo plays to a sound server of the test's own, loops, and shrugs off bad files.
#include "soundtrack_fixture.h"
#include "tools/anthem/vorbis_file.h"

#include <X11/keysym.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void appendLittle(std::string& out, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

// Plain 16-bit stereo PCM, the same on both sides.
std::string wavBytes(const Samples& mono)
{
    const std::uint32_t dataBytes = std::uint32_t(mono.size() * 4);
    std::string out = "RIFF";
    appendLittle(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    appendLittle(out, 16, 4);
    appendLittle(out, 1, 2); // integer PCM
    appendLittle(out, 2, 2);
    appendLittle(out, kRate, 4);
    appendLittle(out, kRate * 4, 4);
    appendLittle(out, 4, 2);
    appendLittle(out, 16, 2);
    out += "data";
    appendLittle(out, dataBytes, 4);
    for (float sample : mono) {
        const auto value = std::uint32_t(std::uint16_t(std::int16_t(std::lround(sample * 32767.0f))));
        appendLittle(out, value, 2);
        appendLittle(out, value, 2);
    }
    return out;
}

std::string randomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = char(generator() & 0xFF);
    return bytes;
}

std::string prefixOfAnthem(std::size_t count)
{
    return readFile(ANTHEM_OGG).substr(0, count);
}

// ---------------------------------------------------------------------------
// The demo, heard

TEST_F(SoundtrackTest, PlaysAnthemOggFromItsStart)
{
    fs::copy_file(ANTHEM_OGG, folder + "/anthem.ogg");
    Samples played;
    ASSERT_NO_FATAL_FAILURE(playAndRecord(5.5, played));
    const Samples anthem = decodeOgg(ANTHEM_OGG);
    ASSERT_GE(anthem.size(), frames(30.0));

    // The start of the piece, looked for around the first sound, and a later
    // second exactly two seconds behind it: the piece plays on at its own rate.
    const Samples captured = stretch(played, 0.0, 5.5);
    const Match start = bestMatch(stretch(captured, 0.0, 4.0), stretch(anthem, 0.0, 1.5));
    const Match later = bestMatch(captured, stretch(anthem, 2.0, 1.0));
    // Bars 14 and 15, in E minor and A minor with the tune on top, come some
    // twenty seconds after anything a five-second capture can hold.
    const Match unplayed = bestMatch(captured, stretch(anthem, 22.4, 1.5));
    std::cout << std::fixed << std::setprecision(4) << "start: " << start.score << " at " << start.lag
              << " frames; two seconds on: " << later.score << " at " << later.lag
              << "; a stretch not yet played: " << unplayed.score << "\n";

    EXPECT_GT(start.score, 0.9);
    EXPECT_GT(later.score, 0.9);
    EXPECT_NEAR(double(later.lag), double(start.lag + frames(2.0)), 2.0);
    EXPECT_LT(unplayed.score, 0.5);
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
    for (std::size_t i = 1; i < onsets.size(); ++i) {
        std::cout << "burst " << i << " starts " << onsets[i] - onsets[i - 1] << " frames after the one before\n";
        // the loop neither drops nor adds frames at the seam
        EXPECT_NEAR(double(onsets[i] - onsets[i - 1]), double(decoded.size()), 2.0) << "burst " << i;
    }
    // and it keeps on coming round up to the end of the capture
    EXPECT_GE(onsets.back() + 2 * decoded.size(), captured.size());
    const Match tone = bestMatch(captured, stretch(decoded, 0.0, 0.3));
    std::cout << std::fixed << std::setprecision(4) << "the fixture's burst found with a score of " << tone.score
              << "\n";
    EXPECT_GT(tone.score, 0.9);
}

// ---------------------------------------------------------------------------
// Bad soundtrack files: the demo runs on, quietly, and still ends on Escape

enum class Heard {
    silence,      // the device stays open and plays nothing
    theBurst,     // the file plays
    notLookedAt,  // whatever the decoder makes of what is left
    noDevice,     // there is no audio device to write anything
};

struct BadSoundtrack {
    const char* name;
    void (*put)(const std::string& path); // writes the soundtrack in place, if any
    Heard heard;
    std::optional<bool> headersRead; // what libvorbisfile makes of the headers, where the case rests on it
};

const BadSoundtrack kBadSoundtracks[] = {
    {"Missing", [](const std::string&) {}, Heard::silence, std::nullopt},
    {"Empty", [](const std::string& path) { writeFile(path, ""); }, Heard::silence, std::nullopt},
    {"RandomBytes", [](const std::string& path) { writeFile(path, randomBytes(64 * 1024, 1)); },
     Heard::silence, std::nullopt},
    {"OnlyTheOggMagic", [](const std::string& path) { writeFile(path, "OggS"); }, Heard::silence, std::nullopt},
    // the first page holds the stream's identity; the codebooks run to about 4 KB
    {"CutShortInsideTheHeaders", [](const std::string& path) { writeFile(path, prefixOfAnthem(300)); },
     Heard::silence, false},
    // all the headers and a page or so of music, then noise where the rest should be
    {"ValidHeadersThenGarbage",
     [](const std::string& path) { writeFile(path, prefixOfAnthem(12 * 1024) + randomBytes(64 * 1024, 2)); },
     Heard::notLookedAt, true},
    {"ADirectory", [](const std::string& path) { fs::create_directory(path); }, Heard::silence, std::nullopt},
    // only made, never opened here: a reader would wait for a writer for ever
    {"ANamedPipe", [](const std::string& path) { mkfifo(path.c_str(), 0644); }, Heard::silence, std::nullopt},
    {"AWavRenamed", [](const std::string& path) { writeFile(path, wavBytes(toneBurst())); },
     Heard::theBurst, std::nullopt},
    // the real soundtrack, with nothing to play it on
    {"NoAudioDevice", [](const std::string& path) { fs::copy_file(ANTHEM_OGG, path); },
     Heard::noDevice, std::nullopt},
};

// Names the case in test output.
void PrintTo(const BadSoundtrack& bad, std::ostream* out)
{
    *out << bad.name;
}

struct BadSoundtrackTest : SoundtrackTest, ::testing::WithParamInterface<BadSoundtrack> {};

TEST_P(BadSoundtrackTest, RunsQuietlyAndEndsOnEscape)
{
    const BadSoundtrack& bad = GetParam();
    const std::string soundtrack = folder + "/anthem.ogg";
    bad.put(soundtrack);
    if (bad.headersRead) {
        ASSERT_EQ(readOggVorbis(soundtrack).channels > 0, *bad.headersRead) << "the fixture is not what it says";
    }

    // with no server to reach, and no sound card, there is no audio device
    const bool withDevice = bad.heard != Heard::noDevice;
    const Window window = withDevice ? launchOnServer() : waitForSponge(launchWithAudio(std::nullopt));
    ASSERT_NE(window, Window(None));

    // a stream that fails over and over would write its complaint over and over
    struct timespec pause {3, 0};
    nanosleep(&pause, nullptr);
    const auto errorBytes = fs::file_size(folder + "/stderr.txt");
    std::cout << bad.name << ": " << errorBytes << " bytes of standard error after three seconds\n";
    EXPECT_LT(errorBytes, 64u * 1024u);
    EXPECT_TRUE(spongeShows());
    if (withDevice) {
        EXPECT_TRUE(hasPlaybackStream(server)) << "the demo holds no stream on the sound server";
    }

    tapKey(x, XK_Escape);
    ASSERT_NO_FATAL_FAILURE(expectExitsWithZero(10.0));

    if (!withDevice) {
        // the library says once that there is no device, and the music never
        // makes it complain about calls on no device
        EXPECT_EQ(readFile(folder + "/stderr.txt").find("OpenAL call failed"), std::string::npos);
        return;
    }
    const Samples heard = recordedMono(recording);
    ASSERT_GE(heard.size(), frames(2.0)) << "the sound server did not run";
    const float peak = peakOf(heard);
    std::cout << bad.name << ": " << heard.size() << " frames recorded, peak " << peak << "\n";
    if (bad.heard == Heard::silence) {
        EXPECT_EQ(peak, 0.0f);
    }
    if (bad.heard == Heard::theBurst) {
        const Match burst = bestMatch(heard, stretch(toneBurst(), 0.0, 0.3));
        std::cout << std::fixed << std::setprecision(4) << bad.name << ": the burst found with a score of "
                  << burst.score << "\n";
        EXPECT_GT(burst.score, 0.9);
    }
}

INSTANTIATE_TEST_SUITE_P(Soundtracks, BadSoundtrackTest, ::testing::ValuesIn(kBadSoundtracks),
                         [](const ::testing::TestParamInfo<BadSoundtrack>& info) { return info.param.name; });

} // namespace
