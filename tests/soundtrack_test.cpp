// The soundtrack as heard: the real demo plays into a wave file, loops, and shrugs off bad files.
#include "demo_fixture.h"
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

constexpr std::size_t kRate = 44100; // frames a second, in every file and in the capture

// Sound as numbers: one channel, the sides averaged, full scale at ±1.
using Samples = std::vector<float>;

std::size_t frames(double seconds)
{
    return std::size_t(std::lround(seconds * double(kRate)));
}

// ---------------------------------------------------------------------------
// Files in and out

std::uint32_t readLittle(const std::string& bytes, std::size_t at, int width)
{
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | std::uint8_t(bytes[at + std::size_t(i)]);
    return value;
}

struct Capture {
    int channels = 0;
    std::uint32_t rate = 0;
    int bits = 0;
    Samples mono;
};

// The wave device writes its file as it plays and fixes the sizes in the header
// only when it closes, so a chunk size of zero or one past the end of the file
// means "to the end".
Capture parseWave(const std::string& bytes)
{
    Capture capture;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return capture;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::size_t body = at + 8;
        std::size_t size = readLittle(bytes, at + 4, 4);
        if (size == 0 || size > bytes.size() - body)
            size = bytes.size() - body;
        if (id == "fmt " && size >= 16) {
            capture.channels = int(readLittle(bytes, body + 2, 2));
            capture.rate = readLittle(bytes, body + 4, 4);
            capture.bits = int(readLittle(bytes, body + 14, 2));
        }
        if (id == "data" && capture.channels > 0 && capture.bits == 16) {
            const std::size_t frameBytes = 2 * std::size_t(capture.channels);
            for (std::size_t frame = body; frame + frameBytes <= body + size; frame += frameBytes) {
                float sum = 0.0f;
                for (int side = 0; side < capture.channels; ++side)
                    sum += float(std::int16_t(readLittle(bytes, frame + 2 * std::size_t(side), 2))) / 32768.0f;
                capture.mono.push_back(sum / float(capture.channels));
            }
        }
        at = body + size + (size & 1);
    }
    return capture;
}

// The sides of a decoded file, averaged.
Samples decodeOgg(const std::string& path)
{
    const DecodedSound decoded = readOggVorbis(path);
    Samples mono(decoded.channels > 0 ? decoded.sides[0].size() : 0, 0.0f);
    for (const std::vector<float>& side : decoded.sides)
        for (std::size_t i = 0; i < mono.size(); ++i)
            mono[i] += side[i] / float(decoded.channels);
    return mono;
}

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

// A fifth of a second of 660 Hz with soft edges, then silence to the full
// second: every time it starts over, its start is easy to find.
Samples toneBurst()
{
    Samples burst(kRate, 0.0f);
    const std::size_t tone = frames(0.2);
    const std::size_t edge = frames(0.005);
    const double pi = std::acos(-1.0);
    for (std::size_t i = 0; i < tone; ++i) {
        const std::size_t fromEnd = tone - 1 - i;
        const double ramp = std::min({1.0, double(i) / double(edge), double(fromEnd) / double(edge)});
        const double level = 0.5 * (0.5 - 0.5 * std::cos(pi * ramp));
        burst[i] = float(level * std::sin(2.0 * pi * 660.0 * double(i) / double(kRate)));
    }
    return burst;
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
// Finding one sound inside another

using Spectrum = std::vector<std::complex<double>>;

// In place, iterative radix 2; the size is a power of two.
void fourier(Spectrum& a, bool inverse)
{
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    const double pi = std::acos(-1.0);
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = 2.0 * pi / double(length) * (inverse ? 1.0 : -1.0);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double> turn(1.0, 0.0);
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> even = a[start + k];
                const std::complex<double> odd = a[start + k + length / 2] * turn;
                a[start + k] = even + odd;
                a[start + k + length / 2] = even - odd;
                turn *= step;
            }
        }
    }
    if (inverse)
        for (auto& value : a)
            value /= double(n);
}

struct Match {
    double score = 0.0; // normalised cross-correlation: 1 for the same shape at any level
    std::size_t lag = 0; // where in the signal the reference starts
};

// The best place for `reference` in `signal`, over every start the signal has
// room for. A stretch of silence in the signal scores 0.
Match bestMatch(const Samples& signal, const Samples& reference)
{
    Match best;
    const std::size_t n = reference.size();
    if (n == 0 || signal.size() < n)
        return best;
    std::size_t size = 1;
    while (size < signal.size())
        size <<= 1;
    Spectrum s(size), r(size);
    std::copy(signal.begin(), signal.end(), s.begin());
    std::copy(reference.begin(), reference.end(), r.begin());
    fourier(s, false);
    fourier(r, false);
    for (std::size_t i = 0; i < size; ++i)
        s[i] *= std::conj(r[i]);
    fourier(s, true);

    double referenceEnergy = 0.0;
    for (float v : reference)
        referenceEnergy += double(v) * double(v);
    std::vector<double> energyBefore(signal.size() + 1, 0.0);
    for (std::size_t i = 0; i < signal.size(); ++i)
        energyBefore[i + 1] = energyBefore[i] + double(signal[i]) * double(signal[i]);
    // below one least significant bit of 16-bit audio on every sample, a stretch is silence
    const double quiet = double(n) / (32768.0 * 32768.0);
    for (std::size_t lag = 0; lag + n <= signal.size(); ++lag) {
        const double energy = energyBefore[lag + n] - energyBefore[lag];
        if (energy <= quiet || referenceEnergy <= quiet)
            continue;
        const double score = s[lag].real() / std::sqrt(energy * referenceEnergy);
        if (score > best.score)
            best = {score, lag};
    }
    return best;
}

Samples stretch(const Samples& from, double start, double length)
{
    const auto first = from.begin() + std::ptrdiff_t(frames(start));
    return Samples(first, first + std::ptrdiff_t(frames(length)));
}

// Where each burst begins: the first sample past the threshold after at least
// half a second below it, or with nothing before it.
std::vector<std::size_t> burstOnsets(const Samples& signal, float threshold)
{
    std::vector<std::size_t> onsets;
    std::optional<std::size_t> lastLoud;
    for (std::size_t i = 0; i < signal.size(); ++i) {
        if (std::abs(signal[i]) < threshold)
            continue;
        if (!lastLoud || i - *lastLoud >= frames(0.5))
            onsets.push_back(i);
        lastLoud = i;
    }
    return onsets;
}

float peakOf(const Samples& signal)
{
    float peak = 0.0f;
    for (float v : signal)
        peak = std::max(peak, std::abs(v));
    return peak;
}

// ---------------------------------------------------------------------------
// The demo, heard

// OpenAL Soft's wave-file device, writing plain 16-bit stereo at the soundtrack's
// own rate, with nothing added: no dither, no limiter, no headphone filters.
std::string writeCaptureAudioConfig(const std::string& folder)
{
    const std::string path = folder + "/capture-alsoft.conf";
    writeFile(path, "[general]\n"
                    "drivers = wave\n"
                    "channels = stereo\n"
                    "sample-type = int16\n"
                    "frequency = 44100\n"
                    "hrtf = false\n"
                    "dither = false\n"
                    "output-limiter = false\n"
                    "[wave]\n"
                    "file = " + folder + "/capture.wav\n");
    return path;
}

struct SoundtrackTest : DemoTest {
    std::string capturePath() const { return folder + "/capture.wav"; }

    // Runs the demo into the wave-file device until it has played `seconds`,
    // then ends it with Escape and reads what it played.
    void playAndCapture(double seconds, Capture& capture)
    {
        ASSERT_NE(waitForSponge(launchWithAudio(writeCaptureAudioConfig(folder))), Window(None));
        const auto played = [&] {
            std::error_code absent;
            const std::uintmax_t size = fs::file_size(capturePath(), absent);
            return !absent && size >= 100 + 4 * frames(seconds);
        };
        // the device writes in step with the wall clock: generous for a loaded machine
        ASSERT_TRUE(waitUntil(played, 4.0 * seconds + 10.0)) << "the capture stays short";
        tapKey(x, XK_Escape);
        ASSERT_NO_FATAL_FAILURE(expectExitsWithZero(5.0));
        capture = parseWave(readFile(capturePath()));
        ASSERT_EQ(capture.channels, 2);
        ASSERT_EQ(capture.rate, kRate);
        ASSERT_EQ(capture.bits, 16);
        ASSERT_GE(capture.mono.size(), frames(seconds));
    }
};

TEST_F(SoundtrackTest, PlaysAnthemOggFromItsStart)
{
    fs::copy_file(ANTHEM_OGG, folder + "/anthem.ogg");
    Capture capture;
    ASSERT_NO_FATAL_FAILURE(playAndCapture(5.5, capture));
    const Samples anthem = decodeOgg(ANTHEM_OGG);
    ASSERT_GE(anthem.size(), frames(30.0));

    // The start of the piece, looked for no later than two and a half seconds
    // in (start-up delay), and a later second exactly two seconds behind it:
    // the piece plays on at its own rate.
    const Samples captured = stretch(capture.mono, 0.0, 5.5);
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

    Capture capture;
    ASSERT_NO_FATAL_FAILURE(playAndCapture(5.0, capture));
    const Samples& captured = capture.mono;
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

struct BadSoundtrackTest : DemoTest, ::testing::WithParamInterface<BadSoundtrack> {};

TEST_P(BadSoundtrackTest, RunsQuietlyAndEndsOnEscape)
{
    const BadSoundtrack& bad = GetParam();
    const std::string soundtrack = folder + "/anthem.ogg";
    bad.put(soundtrack);
    if (bad.headersRead) {
        ASSERT_EQ(readOggVorbis(soundtrack).channels > 0, *bad.headersRead) << "the fixture is not what it says";
    }

    const bool withDevice = bad.heard != Heard::noDevice;
    const std::optional<std::string> audio =
        withDevice ? std::optional<std::string>(writeCaptureAudioConfig(folder)) : std::nullopt;
    ASSERT_NE(waitForSponge(launchWithAudio(audio)), Window(None));

    // a stream that fails over and over would write its complaint over and over
    struct timespec pause {3, 0};
    nanosleep(&pause, nullptr);
    const auto errorBytes = fs::file_size(folder + "/stderr.txt");
    std::cout << bad.name << ": " << errorBytes << " bytes of standard error after three seconds\n";
    EXPECT_LT(errorBytes, 64u * 1024u);
    EXPECT_TRUE(spongeShows());

    tapKey(x, XK_Escape);
    ASSERT_NO_FATAL_FAILURE(expectExitsWithZero(2.0));

    if (!withDevice)
        return;
    const Capture capture = parseWave(readFile(folder + "/capture.wav"));
    ASSERT_GE(capture.mono.size(), frames(2.0)) << "the audio device did not run";
    const float peak = peakOf(capture.mono);
    std::cout << bad.name << ": " << capture.mono.size() << " frames captured, peak " << peak << "\n";
    if (bad.heard == Heard::silence) {
        EXPECT_EQ(peak, 0.0f);
    }
    if (bad.heard == Heard::theBurst) {
        const Match heard = bestMatch(capture.mono, stretch(toneBurst(), 0.0, 0.3));
        std::cout << std::fixed << std::setprecision(4) << bad.name << ": the burst found with a score of "
                  << heard.score << "\n";
        EXPECT_GT(heard.score, 0.9);
    }
}

INSTANTIATE_TEST_SUITE_P(Soundtracks, BadSoundtrackTest, ::testing::ValuesIn(kBadSoundtracks),
                         [](const ::testing::TestParamInfo<BadSoundtrack>& info) { return info.param.name; });

} // namespace
