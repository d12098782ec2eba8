// The recorder run as a user runs it: frame-exact pixels, the video's frames and sound, its errors and its stops.
#include "harness/harness.h"
#include "offscreen/offscreen_demo.h"
#include "tests/support/offscreen_pixels.h"
#include "tests/support/sound_match.h"
#include "vorbis_file/vorbis_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Files and processes

// Every file and folder under `folder`, as paths relative to it.
std::set<std::string> contentsOf(const std::string& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder).string());
    return names;
}

std::uintmax_t bytesUnder(const std::string& folder)
{
    std::uintmax_t bytes = 0;
    std::error_code vanished;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, vanished))
        if (entry.is_regular_file(vanished))
            bytes += entry.file_size(vanished);
    return bytes;
}

// Recording a few seconds takes the recorder some ten seconds on a quiet
// machine; a loaded one with sanitizers may take many times that.
constexpr double recordingDeadline = 300.0;

// ---------------------------------------------------------------------------
// What ffprobe and ffmpeg make of the results

using Stream = std::map<std::string, std::string>;

// Every stream of a media file, its frames counted by decoding them.
std::vector<Stream> probeStreams(const std::string& path)
{
    const std::string text = outputOf({"ffprobe", "-v", "error", "-count_frames", "-show_entries",
                                       "stream=codec_type,codec_name,pix_fmt,width,height,r_frame_rate,"
                                       "nb_read_frames,duration",
                                       "-of", "compact=p=0", "file:" + path});
    std::vector<Stream> streams;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        Stream stream;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, '|');) {
            const std::size_t equals = field.find('=');
            if (equals != std::string::npos)
                stream[field.substr(0, equals)] = field.substr(equals + 1);
        }
        streams.push_back(stream);
    }
    return streams;
}

std::optional<Stream> streamOfType(const std::vector<Stream>& streams, const std::string& type)
{
    for (const Stream& stream : streams)
        if (stream.count("codec_type") && stream.at("codec_type") == type)
            return stream;
    return std::nullopt;
}

// An image file's pixels, top row first, three bytes each.
std::string decodeImage(const std::string& path)
{
    return outputOf({"ffmpeg", "-v", "error", "-i", "file:" + path, "-f", "rawvideo", "-pix_fmt", "rgb24", "pipe:1"});
}

// A file's first audio stream, mixed to one channel at the soundtrack's rate.
Samples decodeAudio(const std::string& path)
{
    const std::string bytes = outputOf({"ffmpeg", "-v", "error", "-i", "file:" + path, "-map", "0:a:0", "-ac", "1",
                                        "-ar", std::to_string(kRate), "-f", "f32le", "pipe:1"});
    Samples samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

// The demo's pixels as a video holds them: top row first.
std::string topRowFirst(const Image& image)
{
    const std::size_t row = 3 * std::size_t(image.width);
    std::string rows(image.rgb.size(), '\0');
    for (int y = 0; y < image.height; ++y)
        std::memcpy(&rows[std::size_t(image.height - 1 - y) * row], &image.rgb[std::size_t(y) * row], row);
    return rows;
}

// ---------------------------------------------------------------------------
// The fixture: a scratch folder to record in, and room for what the test puts around it

struct RecordTest : ::testing::Test {
    std::string scratch;
    std::string work; // the recorder's working folder, where its outputs go

    void SetUp() override
    {
        scratch = makeScratchFolder();
        work = scratch + "/work";
        fs::create_directory(work);
        // children that the recorder leaves behind come to the test, which can then see them
        prctl(PR_SET_CHILD_SUBREAPER, 1);
    }

    void TearDown() override
    {
        removeFolder(scratch);
    }

    // The recorder in the working folder, its standard error into a file.
    Launch recorder(std::vector<std::string> arguments) const
    {
        Launch launch;
        launch.words = {RECORD_BINARY};
        launch.words.insert(launch.words.end(), arguments.begin(), arguments.end());
        launch.workingFolder = work;
        launch.errors = scratch + "/errors.txt";
        return launch;
    }

    struct Result {
        Ending ending;
        std::string errors;
    };

    Result record(const Launch& launch) const
    {
        Result result;
        const std::optional<Ending> ending = runToEnd(launch, recordingDeadline);
        EXPECT_TRUE(ending.has_value()) << "still recording after " << recordingDeadline << " s";
        result.ending = ending.value_or(Ending{});
        result.errors = readFile(launch.errors);
        return result;
    }

    Result record(std::vector<std::string> arguments) const
    {
        return record(recorder(std::move(arguments)));
    }
};

// The demo's start-up in the test's own context of a size, and frame k drawn
// as the demo draws it at a steady rate: the clock at k / fps for all three
// readings, and the scroller as far on as the steps the frame has taken.
struct DemoFrames {
    OffscreenDemo demo;

    bool start(SpongePath kind, int level, int width, int height)
    {
        return startOffscreenDemo(demo, kind, level, width, height);
    }

    Image frame(long k, int fps)
    {
        drawFrame(demo.sponge, frameAtMoment(double(k) / double(fps), demo.width, demo.height));
        Image image;
        image.width = demo.width;
        image.height = demo.height;
        readColourBuffer(image.rgb);
        return image;
    }
};

// The name the pattern frame-%06d.png gives frame k.
std::string frameFile(long k)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06ld.png", k);
    return name;
}

// ---------------------------------------------------------------------------
// The frames and the sound

// PNG frames of a level, kept from a moment where the scroller shows its
// first letters: 1 s in, after 61 steps, or later.
struct FrameRun {
    const char* name;
    int level;
    SpongePath ownKind; // how the test's own frames draw the sponge
    int fps;
    double start;
    long kept;
    int width = 800; // --size, where it is not the picture's own
    int height = 600;
};

void PrintTo(const FrameRun& run, std::ostream* out)
{
    *out << run.name;
}

const FrameRun frameRuns[] = {
    // six steps a frame, held to the single list, the reference every culled frame is held to
    {"DemoLevel", demoLevel, SpongePath::singleList, 10, 1.5, 6},
    // 160,000 cubes: the single list would take seconds and 150 MB to build,
    // so the frame function draws them culled, as gl_tests hold it to the
    // single list; a frame of the deepest level is slow under the sanitizers,
    // and one kept after one drawn is enough
    {"DeepestLevel", highestLevel, SpongePath::culled, 1, 1.0, 1},
    // Other sizes, each letterboxed: bars left and right, and above and below.
    // The frame function draws the recorder's culled sponge, which the GL
    // tests hold to the single list at such sizes; two frames a second draw
    // few before the first kept.
    {"FullHd", demoLevel, SpongePath::culled, 2, 1.0, 2, 1920, 1080},
    {"Upright", demoLevel, SpongePath::culled, 2, 1.0, 2, 1080, 1920},
    // ten frames and more, for the names of two digits; the smallest sponge
    // and a small drawing keep them cheap
    {"ElevenFramesSmall", lowestLevel, SpongePath::culled, 10, 1.0, 11, 160, 120},
};

struct FrameRunTest : RecordTest, ::testing::WithParamInterface<FrameRun> {};

TEST_P(FrameRunTest, PngFramesEqualTheFrameFunctionsOwnPixels)
{
    const FrameRun& run = GetParam();
    std::vector<std::string> words = {"--fps", std::to_string(run.fps), "--start", std::to_string(run.start),
                                      "--seconds", std::to_string(double(run.kept) / run.fps), "frame-%06d.png"};
    // the demo's own level and size are the recorder's unasked
    if (run.level != demoLevel)
        words.insert(words.begin(), {"--level", std::to_string(run.level)});
    if (run.width != 800 || run.height != 600)
        words.insert(words.begin(), {"--size", std::to_string(run.width) + "x" + std::to_string(run.height)});
    const Result result = record(words);
    ASSERT_TRUE(result.ending.exitedWith(0)) << result.errors;
    std::set<std::string> expected;
    for (long kept = 0; kept < run.kept; ++kept)
        expected.insert(frameFile(kept));
    ASSERT_EQ(contentsOf(work), expected);

    DemoFrames demo;
    ASSERT_TRUE(demo.start(run.ownKind, run.level, run.width, run.height));
    std::string previous;
    for (long kept = 0; kept < run.kept; ++kept) {
        const Image own = demo.frame(std::lround(run.start * run.fps) + kept, run.fps);
        ASSERT_GT(own.countGreen(0, run.width - 1, 0, spongeBoxIn(pictureRegion(run.width, run.height)).y - 1), 0)
            << "the scroller shows nothing in frame " << kept;
        const std::string recorded = decodeImage(work + "/" + frameFile(kept));
        ASSERT_EQ(recorded.size(), own.rgb.size()) << "frame " << kept;
        // the same code draws both: not one pixel may differ
        EXPECT_TRUE(recorded == topRowFirst(own)) << "frame " << kept << " differs from the frame function's";
        EXPECT_NE(recorded, previous) << "frame " << kept << " repeats the one before";
        previous = recorded;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, FrameRunTest, ::testing::ValuesIn(frameRuns),
                         [](const ::testing::TestParamInfo<FrameRun>& info) { return info.param.name; });

// The smallest drawings there are, a picture of a pixel and one of two by
// three, whose sponge box holds a pixel or none: a frame each, the frame
// function's own.
TEST_F(RecordTest, TheSmallestSizesAreTheFrameFunctionsPixels)
{
    const struct {
        int width, height;
    } sizes[] = {{1, 1}, {2, 3}};
    for (const auto& size : sizes) {
        const std::string asked = std::to_string(size.width) + "x" + std::to_string(size.height);
        const Result result = record({"--size", asked, "--fps", "2", "--start", "1", "--seconds", "0.5", "frame-%06d.png"});
        ASSERT_TRUE(result.ending.exitedWith(0)) << asked << ": " << result.errors;
        DemoFrames demo;
        ASSERT_TRUE(demo.start(SpongePath::culled, demoLevel, size.width, size.height));
        const std::string recorded = decodeImage(work + "/" + frameFile(0));
        EXPECT_TRUE(recorded == topRowFirst(demo.frame(2, 2))) << asked;
        removeFolder(work + "/" + frameFile(0));
    }
}

TEST_F(RecordTest, Mp4OfTwoSecondsHas120FramesAt60AndTheSoundtrackBesideTheRecorder)
{
    // the working folder holds no anthem.ogg: the one the build put beside the recorder plays
    const Result result = record({"--seconds", "2", "clip.mp4"});
    ASSERT_TRUE(result.ending.exitedWith(0)) << result.errors;
    EXPECT_EQ(result.errors.find("silent"), std::string::npos) << result.errors;
    ASSERT_EQ(contentsOf(work), std::set<std::string>{"clip.mp4"});

    const std::vector<Stream> streams = probeStreams(work + "/clip.mp4");
    const std::optional<Stream> video = streamOfType(streams, "video");
    const std::optional<Stream> audio = streamOfType(streams, "audio");
    ASSERT_TRUE(video && audio) << "streams found: " << streams.size();
    EXPECT_EQ(video->at("codec_name"), "h264");
    EXPECT_EQ(video->at("pix_fmt"), "yuv420p");
    EXPECT_EQ(video->at("width") + "x" + video->at("height"), "800x600");
    EXPECT_EQ(video->at("r_frame_rate"), "60/1");
    EXPECT_EQ(video->at("nb_read_frames"), "120");
    EXPECT_EQ(audio->at("codec_name"), "aac");

    // the sound is the soundtrack from its start, cut to the video's length
    const Samples heard = decodeAudio(work + "/clip.mp4");
    EXPECT_NEAR(double(heard.size()), double(frames(2.0)), double(frames(0.05)));
    const Samples anthem = decodeOgg(ANTHEM_OGG);
    ASSERT_GT(anthem.size(), frames(2.0));
    const Match early = bestMatch(heard, stretch(anthem, 0.2, 0.5));
    const Match late = bestMatch(heard, stretch(anthem, 1.2, 0.5));
    std::cout << "anthem.ogg at 0.2 s found with a score of " << early.score << " at " << early.lag
              << " samples; at 1.2 s: " << late.score << " at " << late.lag << "\n";
    EXPECT_GT(early.score, 0.9);
    EXPECT_GT(late.score, 0.9);
    // the encoder's start-up delay is trimmed: the sound stays in step with the frames
    EXPECT_NEAR(double(early.lag), double(frames(0.2)), double(frames(0.005)));
    EXPECT_NEAR(double(late.lag), double(frames(1.2)), double(frames(0.005)));

    // standard error is no terminal here: plain lines, up to the last frame
    EXPECT_EQ(result.errors.find('\r'), std::string::npos);
    EXPECT_NE(result.errors.find("frame 120 of 120"), std::string::npos) << result.errors;
}

TEST_F(RecordTest, Mp4LoopsTheSoundtrackWithoutASeam)
{
    // anthem.ogg lasts 32 s: a 34 s video hears its end, then its start again at
    // once; two frames a second keep the drawing short
    const Samples anthem = decodeOgg(ANTHEM_OGG);
    ASSERT_EQ(anthem.size(), frames(32.0));
    const Result result = record({"--seconds", "34", "--fps", "2", "long.mp4"});
    ASSERT_TRUE(result.ending.exitedWith(0)) << result.errors;

    const Samples heard = decodeAudio(work + "/long.mp4");
    EXPECT_NEAR(double(heard.size()), double(frames(34.0)), double(frames(0.05)));
    ASSERT_GE(heard.size(), frames(33.5));
    const Samples aroundTheSeam = stretch(heard, 30.5, 3.0);
    const Match end = bestMatch(aroundTheSeam, stretch(anthem, 31.0, 1.0));
    const Match start = bestMatch(aroundTheSeam, stretch(anthem, 0.0, 1.0));
    std::cout << "the last second found with a score of " << end.score << " at " << end.lag
              << " samples; the first second again: " << start.score << " at " << start.lag << "\n";
    EXPECT_GT(end.score, 0.9);
    EXPECT_GT(start.score, 0.9);
    EXPECT_NEAR(double(end.lag), double(frames(0.5)), 2.0);
    EXPECT_NEAR(double(start.lag), double(frames(1.5)), 2.0);
}

TEST_F(RecordTest, Mp4TakesTheSoundtrackInTheWorkingFolderFirst)
{
    // two seconds from the middle of the soundtrack stand in for it in the
    // working folder, while the whole soundtrack lies beside the recorder
    const Samples anthem = decodeOgg(ANTHEM_OGG);
    const Samples middle = stretch(anthem, 10.0, 2.0);
    const Samples reference = stretch(anthem, 10.2, 0.5);
    ASSERT_LT(bestMatch(stretch(anthem, 0.0, 1.0), reference).score, 0.5)
        << "the soundtrack's start sounds like its middle: the fixture would prove nothing";
    writeOggVorbis(work + "/anthem.ogg", middle, middle);
    const Result result = record({"--seconds", "1", "--fps", "10", "middle.mp4"});
    ASSERT_TRUE(result.ending.exitedWith(0)) << result.errors;

    const Match heard = bestMatch(decodeAudio(work + "/middle.mp4"), reference);
    std::cout << "the middle found with a score of " << heard.score << " at " << heard.lag << " samples\n";
    EXPECT_GT(heard.score, 0.9);
    EXPECT_NEAR(double(heard.lag), double(frames(0.2)), double(frames(0.005)));
}

TEST_F(RecordTest, Mp4IsSilentWithNoSoundtrackAndSaysSoOnce)
{
    // a copy of the recorder with nothing beside it, run where there is no anthem.ogg either
    const std::string alone = scratch + "/alone";
    fs::create_directory(alone);
    fs::copy_file(RECORD_BINARY, alone + "/lattice_record");
    Launch launch = recorder({"--seconds", "0.5", "--fps", "10", "quiet.mp4"});
    launch.words[0] = alone + "/lattice_record";
    const Result result = record(launch);
    ASSERT_TRUE(result.ending.exitedWith(0)) << result.errors;

    const std::size_t note = result.errors.find("the video will be silent");
    EXPECT_NE(note, std::string::npos) << result.errors;
    EXPECT_EQ(result.errors.find("the video will be silent", note + 1), std::string::npos) << result.errors;
    const std::vector<Stream> streams = probeStreams(work + "/quiet.mp4");
    EXPECT_TRUE(streamOfType(streams, "video"));
    EXPECT_FALSE(streamOfType(streams, "audio"));
}

TEST_F(RecordTest, GifIsHalfSizeLoopingAndShowsEveryThirdFrameOfSixty)
{
    const Result result = record({"--seconds", "1", "readme.gif"});
    ASSERT_TRUE(result.ending.exitedWith(0)) << result.errors;
    const std::vector<Stream> streams = probeStreams(work + "/readme.gif");
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].at("codec_name"), "gif");
    EXPECT_EQ(streams[0].at("width") + "x" + streams[0].at("height"), "400x300");
    EXPECT_EQ(streams[0].at("nb_read_frames"), "20");
    // each kept frame shows for three sixtieths of a second: five hundredths, as a GIF counts
    std::istringstream delays(outputOf({"ffprobe", "-v", "error", "-show_entries", "packet=duration_time", "-of",
                                        "csv=p=0", "file:" + work + "/readme.gif"}));
    int counted = 0;
    for (std::string delay; std::getline(delays, delay); ++counted)
        EXPECT_EQ(delay, "0.050000") << "frame " << counted;
    EXPECT_EQ(counted, 20);
    // the application extension that makes a GIF loop
    const std::string bytes = readFile(work + "/readme.gif");
    EXPECT_NE(bytes.find("NETSCAPE2.0"), std::string::npos);
}

// Videos of a size asked for: a 4K .mp4, whose pixels the frame runs above
// hold at other sizes, and a GIF of a size, which is not halved. Each stream
// has that size and plays its length, and the progress line and the hidden
// place hold as at the picture's own size. A few frames suffice.
struct SizedVideo {
    const char* name;
    const char* size;
    const char* output;
};

void PrintTo(const SizedVideo& video, std::ostream* out)
{
    *out << video.name;
}

const SizedVideo sizedVideos[] = {
    {"Mp4In4K", "3840x2160", "4k.mp4"},
    {"GifOfItsSize", "320x180", "small.gif"},
};

struct SizedVideoTest : RecordTest, ::testing::WithParamInterface<SizedVideo> {};

TEST_P(SizedVideoTest, HasThatSizeAndPlaysItsLength)
{
    const SizedVideo& video = GetParam();
    const Result result = record({"--size", video.size, "--fps", "10", "--seconds", "0.3", video.output});
    ASSERT_TRUE(result.ending.exitedWith(0)) << result.errors;
    EXPECT_NE(result.errors.find("frame 3 of 3"), std::string::npos) << result.errors;
    ASSERT_EQ(contentsOf(work), std::set<std::string>{video.output});

    const std::string path = work + "/" + video.output;
    const std::optional<Stream> stream = streamOfType(probeStreams(path), "video");
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->at("width") + "x" + stream->at("height"), video.size);
    EXPECT_EQ(stream->at("nb_read_frames"), "3");
    const std::string length =
        outputOf({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", "file:" + path});
    EXPECT_NEAR(std::atof(length.c_str()), 0.3, 0.02) << length;
}

INSTANTIATE_TEST_SUITE_P(Sizes, SizedVideoTest, ::testing::ValuesIn(sizedVideos),
                         [](const ::testing::TestParamInfo<SizedVideo>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Paths taken literally

struct LiteralPath {
    const char* name;
    const char* folder; // made beforehand inside the working folder, if not empty
    const char* output;
    std::set<std::string> written;
};

const LiteralPath literalPaths[] = {
    {"VideoNamedLikeAShellCommand", "", "-it's a \"clip\"; rm -f canary.txt; .mp4",
     {"-it's a \"clip\"; rm -f canary.txt; .mp4"}},
    {"FramesInAFolderWithPercentAndQuotes", "frames 100% \"done\"; ls", "frames 100% \"done\"; ls/-f %d %06d.png",
     {"frames 100% \"done\"; ls/-f %d 000000.png", "frames 100% \"done\"; ls/-f %d 000001.png"}},
};

void PrintTo(const LiteralPath& path, std::ostream* out)
{
    *out << path.name;
}

struct LiteralPathTest : RecordTest, ::testing::WithParamInterface<LiteralPath> {};

TEST_P(LiteralPathTest, WritesExactlyThatFile)
{
    const LiteralPath& path = GetParam();
    writeFile(work + "/canary.txt", "still here");
    std::set<std::string> expected = {"canary.txt"};
    if (*path.folder) {
        fs::create_directory(work + "/" + path.folder);
        expected.insert(path.folder);
    }
    expected.insert(path.written.begin(), path.written.end());

    // "--" lets an output start with "-"
    const Result result = record({"--seconds", "0.2", "--fps", "10", "--", path.output});
    ASSERT_TRUE(result.ending.exitedWith(0)) << result.errors;
    EXPECT_EQ(contentsOf(work), expected);
    for (const std::string& written : path.written) {
        const std::optional<Stream> video = streamOfType(probeStreams(work + "/" + written), "video");
        ASSERT_TRUE(video) << written;
        EXPECT_EQ(video->at("width") + "x" + video->at("height"), "800x600") << written;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, LiteralPathTest, ::testing::ValuesIn(literalPaths),
                         [](const ::testing::TestParamInfo<LiteralPath>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Errors: status, message, and nothing left behind

// A bad command line: status 2, the reason and a pointer to --help, two lines
// in all, before anything is touched. A size past the offscreen context's
// largest drawing is found only by asking a context, and refused the same way.
struct Refusal {
    const char* name;
    std::vector<std::string> words;
    const char* reason;
};

void PrintTo(const Refusal& refusal, std::ostream* out)
{
    *out << refusal.name;
}

const Refusal refusals[] = {
    {"NoFrames", {"--fps", "0", "out.mp4"}, "--fps takes a whole number of frames a second from 1 to 1000"},
    {"OddSizeForH264", {"--size", "1921x1080", "out.mp4"},
     "an .mp4 takes a --size of even sides, as H.264's yuv420p keeps one colour to each 2 x 2 pixels; not 1921x1080"},
    // Mesa's software rasteriser draws 16384 pixels a side at most
    {"SizePastTheContext", {"--size", "16386x16", "f%06d.png"},
     "--size 16386x16 is more than this OpenGL draws offscreen: at most 16384x16384"},
};

struct RefusalTest : RecordTest, ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusalTest, EndsWithStatusTwoAndAPointerToHelp)
{
    const Refusal& refusal = GetParam();
    const Result result = record(refusal.words);
    EXPECT_TRUE(result.ending.exitedWith(2)) << result.errors;
    EXPECT_EQ(result.errors, std::string("lattice_record: ") + refusal.reason +
                                 "\nTry 'lattice_record --help' for more information.\n");
    EXPECT_TRUE(contentsOf(work).empty());
}

INSTANTIATE_TEST_SUITE_P(BadCommandLines, RefusalTest, ::testing::ValuesIn(refusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

enum class Ffmpeg { onPath, missing, failing };

struct BadRun {
    const char* name;
    const char* output;
    void (*prepare)(const std::string& work); // puts fixtures in the working folder
    Ffmpeg ffmpeg;
    const char* says;
};

void nothingToPrepare(const std::string&) {}

const BadRun badRuns[] = {
    {"FolderMissing", "no/such/folder/out.mp4", nothingToPrepare, Ffmpeg::onPath,
     "cannot write 'no/such/folder/out.mp4': no/such/folder: No such file or directory"},
    {"OutputIsAFolder", "taken.mp4", [](const std::string& work) { fs::create_directory(work + "/taken.mp4"); },
     Ffmpeg::onPath, "cannot write 'taken.mp4': it is a folder"},
    {"FfmpegMissing", "out.mp4", nothingToPrepare, Ffmpeg::missing, "apt-get install ffmpeg"},
    {"FfmpegFailsMidway", "out.mp4", nothingToPrepare, Ffmpeg::failing,
     "ffmpeg failed (exit status 1); nothing was written"},
};

void PrintTo(const BadRun& bad, std::ostream* out)
{
    *out << bad.name;
}

struct BadRunTest : RecordTest, ::testing::WithParamInterface<BadRun> {
    // An ffmpeg that writes a little into its output, complains and gives up.
    std::string failingFfmpegFolder()
    {
        const std::string folder = scratch + "/failing-bin";
        fs::create_directory(folder);
        writeFile(folder + "/ffmpeg", "#!/bin/sh\n"
                                      "for last; do :; done\n"
                                      "printf 'the start of a file' > \"${last#file:}\"\n"
                                      "echo 'ffmpeg: giving up' >&2\n"
                                      "exit 1\n");
        fs::permissions(folder + "/ffmpeg", fs::perms::owner_all);
        return folder;
    }
};

TEST_P(BadRunTest, FailsWithStatusOneAndItsMessageAndLeavesNothing)
{
    const BadRun& bad = GetParam();
    bad.prepare(work);
    const std::set<std::string> before = contentsOf(work);

    Launch launch = recorder({"--seconds", "0.2", "--fps", "10", bad.output});
    if (bad.ffmpeg == Ffmpeg::missing) {
        fs::create_directory(scratch + "/empty-bin");
        launch.environment = {{"PATH", scratch + "/empty-bin"}};
    }
    if (bad.ffmpeg == Ffmpeg::failing)
        launch.environment = {{"PATH", failingFfmpegFolder() + ":" + std::getenv("PATH")}};
    const Result result = record(launch);

    EXPECT_TRUE(result.ending.exitedWith(1)) << result.errors;
    EXPECT_NE(result.errors.find(bad.says), std::string::npos) << result.errors;
    EXPECT_EQ(result.errors.find("usage: lattice_record"), std::string::npos) << result.errors;
    EXPECT_EQ(contentsOf(work), before);
}

INSTANTIATE_TEST_SUITE_P(Errors, BadRunTest, ::testing::ValuesIn(badRuns),
                         [](const ::testing::TestParamInfo<BadRun>& info) { return info.param.name; });

// Frames that cannot all move into place leave the user's files of the same
// names as they were, and nothing of the recording behind.
TEST_F(RecordTest, FramesThatCannotAllMoveLeaveTheUsersFilesAsTheyWere)
{
    std::map<std::string, std::string> users;
    for (int frame = 0; frame < 3; ++frame) {
        const std::string name = "f00000" + std::to_string(frame) + ".png";
        users[name] = randomBytes(1000 + frame, unsigned(frame));
        writeFile(work + "/" + name, users[name]);
    }
    fs::create_directory(work + "/f000003.png");
    writeFile(work + "/f000003.png/inside.txt", "kept");
    const std::set<std::string> before = contentsOf(work);

    const Result result = record({"--seconds", "0.2", "--fps", "30", "f%06d.png"});
    EXPECT_TRUE(result.ending.exitedWith(1)) << result.errors;
    EXPECT_NE(result.errors.find("/f000003.png: it is a folder; nothing was written"), std::string::npos)
        << result.errors;
    EXPECT_EQ(contentsOf(work), before) << "a hidden folder or a frame is left, or a file is gone";
    for (const auto& [name, bytes] : users)
        EXPECT_TRUE(readFile(work + "/" + name) == bytes) << name << " is not the user's any more";
    EXPECT_EQ(readFile(work + "/f000003.png/inside.txt"), "kept");
}

// ---------------------------------------------------------------------------
// Stopping part way

// A stop signal: the recorder removes the partial output, reaps its encoder
// and ends as the signal would. A kill gives it no say: its encoder dies
// with it, orphaned to the test, which reaps it.
struct Interruption {
    const char* name;
    const char* output;
    int signal;
    bool bytesFirst; // wait until the partial output holds bytes too; a GIF's are written only at the end
};

const Interruption interruptions[] = {
    {"Mp4OnCtrlC", "long.mp4", SIGINT, true},
    {"PngFramesOnTerminate", "f%06d.png", SIGTERM, true},
    {"GifOnHangUp", "long.gif", SIGHUP, false},
    {"Mp4OnKill", "long.mp4", SIGKILL, false},
};

void PrintTo(const Interruption& interruption, std::ostream* out)
{
    *out << interruption.name;
}

struct InterruptionTest : RecordTest, ::testing::WithParamInterface<Interruption> {};

// "frame N of" in the plain progress lines, for the highest N so far.
long framesReported(const std::string& errors)
{
    long highest = 0;
    for (std::size_t at = errors.find("frame "); at != std::string::npos; at = errors.find("frame ", at + 1))
        highest = std::max(highest, std::atol(errors.c_str() + at + 6));
    return highest;
}

TEST_P(InterruptionTest, RemovesThePartialOutputAndItsEncoder)
{
    const Interruption& interruption = GetParam();
    const Launch launch = recorder({"--seconds", "300", interruption.output});
    const pid_t recording = startChild(launch);

    std::vector<pid_t> encoder;
    bool underway = false;
    waitUntil(
        [&] {
            encoder = childrenOf(recording);
            const bool begun = framesReported(readFile(launch.errors)) >= 10 &&
                               (!interruption.bytesFirst || bytesUnder(work) > 0);
            underway = encoder.size() == 1 && begun && !contentsOf(work).empty();
            return underway || hasEnded(recording);
        },
        recordingDeadline);
    std::cout << "stopped at " << framesReported(readFile(launch.errors)) << " frames drawn, " << bytesUnder(work)
              << " bytes written\n";
    kill(recording, interruption.signal);
    const std::optional<Ending> ending = waitForEnd(recording, patience);
    ASSERT_TRUE(underway) << readFile(launch.errors);

    ASSERT_TRUE(ending.has_value());
    EXPECT_EQ(ending->signal, interruption.signal) << "exit status " << ending->status;
    if (interruption.signal == SIGKILL) {
        const std::optional<Ending> encoderEnding = waitForEnd(encoder.at(0), patience);
        ASSERT_TRUE(encoderEnding.has_value()) << "ffmpeg outlived the recorder";
        EXPECT_EQ(encoderEnding->signal, SIGKILL);
        return;
    }
    EXPECT_NE(readFile(launch.errors).find("nothing was written"), std::string::npos);
    EXPECT_TRUE(contentsOf(work).empty());
    // the recorder reaped its encoder: none is left running or waiting to be reaped
    EXPECT_EQ(kill(encoder.at(0), 0), -1) << "ffmpeg is still there";
}

INSTANTIATE_TEST_SUITE_P(Stops, InterruptionTest, ::testing::ValuesIn(interruptions),
                         [](const ::testing::TestParamInfo<Interruption>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Progress

// Standard error on a raw pseudo-terminal, read until the recorder ends.
std::string recordOnATerminal(Launch launch, std::optional<Ending>& ending)
{
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(terminal);
    unlockpt(terminal);
    const int side = open(ptsname(terminal), O_RDWR | O_NOCTTY);
    termios settings{};
    tcgetattr(side, &settings);
    cfmakeraw(&settings);
    tcsetattr(side, TCSANOW, &settings);
    launch.errorDescriptor = side;
    const pid_t recording = startChild(launch);
    close(side);

    std::string text;
    char buffer[4096];
    // a terminal with nobody left on its other side reads as an error once drained
    while (true) {
        pollfd ready{terminal, POLLIN, 0};
        if (poll(&ready, 1, int(recordingDeadline * 1000)) <= 0)
            break;
        const ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got <= 0)
            break;
        text.append(buffer, std::size_t(got));
    }
    close(terminal);
    ending = waitForEnd(recording, patience);
    return text;
}

TEST_F(RecordTest, ProgressRedrawsInPlaceOnATerminal)
{
    std::optional<Ending> ending;
    const std::string text = recordOnATerminal(recorder({"--seconds", "0.3", "--fps", "10", "f%06d.png"}), ending);
    ASSERT_TRUE(ending && ending->exitedWith(0)) << text;
    // one line, drawn over and over, ended once at the finish
    EXPECT_NE(text.find("frame 3 of 3"), std::string::npos) << text;
    EXPECT_EQ(text.front(), '\r') << text;
    EXPECT_EQ(text.back(), '\n') << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

TEST_F(RecordTest, ProgressIsPlainLinesInAFile)
{
    const Result result = record({"--seconds", "0.3", "--fps", "10", "f%06d.png"});
    ASSERT_TRUE(result.ending.exitedWith(0)) << result.errors;
    const std::string& text = result.errors;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 0) << text;
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << text;
    // the last line tells the last frame
    EXPECT_EQ(text.rfind("frame 3 of 3"), text.rfind('\n', text.size() - 2) + 1) << text;
}

} // namespace
