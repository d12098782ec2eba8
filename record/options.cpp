// The recorder's command line, read and checked.
#include "record/options.h"

#include "command_line/command_line.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Turns the recorder's words into options or one message saying what is wrong; throughout, an
// empty message means all is well. parseCommandLine walks the words, hands each option to
// readOption and keeps the one other word as the output. Only after the last word does it look at
// the whole: the output's ending settles the kind, the size is checked against that kind, and the
// frame count comes last. What the OpenGL context can draw is judged separately by
// sizeBeyondContext, once a context has been asked. The two frame counts at the end derive from
// seconds and rate.
bool endsWith(const std::string& text, const char* ending)
{
    const std::size_t length = std::strlen(ending);
    // The length test comes first because the sizes are unsigned: for a text shorter than the
    // ending the subtraction would wrap round to a huge position, and compare would throw.
    return text.size() >= length && text.compare(text.size() - length, length, ending) == 0;
}

// A plain decimal with nothing after it, finite, within [lowest, highest].
bool readSeconds(const std::string& text, double lowest, double highest, double& value)
{
    // strtod reads an empty text as 0 without an error, so a --start with an empty value would
    // otherwise pass as 0 seconds.
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtod sets errno on overflow but never clears it, so a value left by an earlier call would
    // refuse a good number.
    errno = 0;
    const double read = std::strtod(text.c_str(), &end);
    // A number with a tail, such as 1.5s, leaves end on the s. The isfinite test is needed for
    // nan, which compares false with both bounds and would slip through the range.
    if (errno != 0 || *end != '\0' || !std::isfinite(read) || read < lowest || read > highest)
        return false;
    value = read;
    return true;
}

// The kind of result the path asks for, or an explanation of why it names none.
std::string pickKind(const std::string& output, OutputKind& kind)
{
    const std::size_t slash = output.rfind('/');
    const std::string name = slash == std::string::npos ? output : output.substr(slash + 1);
    // The whole path is searched, not just the name, so that %06d/a.png gets its own explanation.
    // The pattern is also tested before the other endings: f%06d.mp4 is refused here instead of
    // becoming a video.
    const std::size_t pattern = output.find("%06d");
    if (pattern != std::string::npos) {
        if (name.find("%06d") == std::string::npos)
            return "the %06d of a frame pattern belongs in the file name, not in a folder: " + output;
        if (!endsWith(name, ".png"))
            return "a frame pattern with %06d writes PNG files and must end in .png: " + output;
        kind = OutputKind::pngSequence;
        return "";
    }
    // The name must have something before the ending: clips/.mp4 leaves a name of exactly 4
    // characters and is refused.
    if (endsWith(name, ".mp4") && name.size() > 4) {
        kind = OutputKind::mp4;
        return "";
    }
    if (endsWith(name, ".gif") && name.size() > 4) {
        kind = OutputKind::gif;
        return "";
    }
    return "OUTPUT must end in .mp4 or .gif, or be a pattern with %06d ending in .png: '" + output + "'";
}

// A side of the frames at most: a GIF's, whose sides are 16-bit numbers. The
// offscreen context's own limit, smaller, is known only once one is made.
constexpr int largestSide = 65535;
// H.264's largest side, as x264 encodes it.
constexpr int largestH264Side = 16384;

std::string sizeText(const RecordOptions& options)
{
    return std::to_string(options.width) + "x" + std::to_string(options.height);
}

// Reads the option that words[index] names, with its value, and moves `index`
// past them. Empty, or what is wrong.
std::string readOption(const std::vector<std::string>& words, std::size_t& index, RecordOptions& options)
{
    const std::string& word = words[index];
    if (isOption(word, "--seconds")) {
        // The range readSeconds checks includes its lower end, so 0 is stored and then refused by
        // the last test. The stored 0 does no harm, as the message ends the parsing.
        const std::optional<std::string> value = optionValue(words, index, "--seconds");
        // an hour is far more than a demo capture needs
        if (!value || !readSeconds(*value, 0.0, 3600.0, options.seconds) || options.seconds <= 0.0)
            return "--seconds takes a number of seconds above 0 and at most 3600";
        return "";
    }
    if (isOption(word, "--fps")) {
        // 1000 a second is far past any display; the bound keeps the frame count sane
        const std::optional<long> fps = readWholeNumber(optionValue(words, index, "--fps").value_or(""), 1, 1000);
        if (!fps)
            return "--fps takes a whole number of frames a second from 1 to 1000";
        options.fps = int(*fps);
        return "";
    }
    if (isOption(word, "--start")) {
        const std::optional<std::string> value = optionValue(words, index, "--start");
        if (!value || !readSeconds(*value, 0.0, 3600.0, options.start))
            return "--start takes a number of seconds from 0 to 3600";
        return "";
    }
    if (isOption(word, "--level"))
        return readLevelValue(optionValue(words, index, "--level").value_or(""), options.level);
    if (isOption(word, "--size")) {
        // A missing value becomes an empty text, which lets the message below tell a size that was
        // not given from one that was given badly.
        const std::string text = optionValue(words, index, "--size").value_or("");
        const std::optional<PixelSize> size = readSize(text, largestSide);
        if (!size)
            return "--size takes WIDTHxHEIGHT, such as 1920x1080, each side from 1 to " +
                   std::to_string(largestSide) + (text.empty() ? ", and none was given" : ", not '" + text + "'");
        options.width = size->width;
        options.height = size->height;
        // Kept apart from the numbers, because asking for the design size is not the same as
        // asking for none: a .gif is halved only when no size was asked for, and main compares
        // only an asked size with the context's limit.
        options.sizeAsked = true;
        return "";
    }
    return "unknown option '" + word + "' (an OUTPUT that starts with - goes after --)";
}

// What the output and ffmpeg ask of the frames' size: empty when they take it.
std::string checkSize(const RecordOptions& options)
{
    const bool mp4 = options.kind == OutputKind::mp4;
    if (mp4 && (options.width > largestH264Side || options.height > largestH264Side))
        return "an .mp4 takes a --size of sides up to " + std::to_string(largestH264Side) +
               ", H.264's largest; not " + sizeText(options);
    // This binds only the .mp4: 1921x1080 is refused for a video but goes on to the next test for
    // a .gif or PNG frames.
    if (mp4 && (options.width % 2 != 0 || options.height % 2 != 0))
        return "an .mp4 takes a --size of even sides, as H.264's yuv420p keeps one colour to each 2 x 2 pixels; "
               "not " + sizeText(options);
    // ffmpeg takes a raw frame only while 8 × (width + 128) × (height + 128) stays below 2^31: 16384x16128 at most
    if (8LL * (options.width + 128) * (options.height + 128) > INT_MAX)
        return "--size " + sizeText(options) + " is more pixels than ffmpeg takes in one frame";
    // The pixel bound just passed is stricter than the two sides alone: a 16384x16384 .mp4 meets
    // both tests for its kind, yet 8 × 16512 × 16512 is 2181169152, above 2147483647. The product
    // is taken in long long because two sides of 65535 would overflow an int.
    return "";
}

} // namespace

// Words are taken from left to right and the first one that settles the matter wins: --help
// --bogus shows the help, while --bogus --help reports the unknown option. The caller must look at
// helpWanted and versionWanted before using the options, since those returns come before an output
// is required or checked.
CommandLine parseCommandLine(int argc, const char* const argv[])
{
    const std::vector<std::string> words(argv + 1, argv + argc);
    CommandLine line;
    RecordOptions& options = line.options;
    bool outputSeen = false;
    bool optionsEnded = false;
    for (std::size_t index = 0; index < words.size(); ++index) {
        const std::string& word = words[index];
        if (!optionsEnded && (word == "--help" || word == "-h")) {
            line.helpWanted = true;
            return line;
        }
        if (!optionsEnded && word == "--version") {
            line.versionWanted = true;
            return line;
        }
        // From here on each word counts as an output, even --help or a second --, so a file name
        // may start with a dash.
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone - is no option; it becomes the output and is then refused for its ending. The
        // size test also keeps an empty word out of here.
        if (!optionsEnded && word.size() > 1 && word[0] == '-') {
            line.error = readOption(words, index, options);
            if (!line.error.empty())
                return line;
            continue;
        }
        if (outputSeen) {
            line.error = "one OUTPUT only; '" + word + "' is one too many";
            return line;
        }
        // An empty word counts as given too, which is why outputSeen is a flag of its own: the
        // complaint is then about the form of the output, not that there is none.
        options.output = word;
        outputSeen = true;
    }
    if (!outputSeen) {
        line.error = "no OUTPUT given";
        return line;
    }
    // These checks wait for the end of the words because options may follow the output: in a.mp4
    // --size 1921x1080 the kind is needed to refuse the size. Each runs only if the one before
    // found nothing.
    line.error = pickKind(options.output, options.kind);
    if (line.error.empty())
        line.error = checkSize(options);
    // A length above 0 can still round to no frame: 0.001 seconds at 60 a second is 0.06, which
    // rounds to 0, while 0.01 seconds is 0.6 and gives one.
    if (line.error.empty() && keptFrames(options) < 1)
        line.error = "--seconds at --fps gives no frame at all";
    return line;
}

// Each side is held to its own limit, and a side equal to it is accepted. The limit must come from
// a context that was really made: with 0 × 0 every size would be refused, so main skips the call
// then.
std::string sizeBeyondContext(const RecordOptions& options, int largestWidth, int largestHeight)
{
    if (options.width <= largestWidth && options.height <= largestHeight)
        return "";
    return "--size " + sizeText(options) + " is more than this OpenGL draws offscreen: at most " +
           std::to_string(largestWidth) + "x" + std::to_string(largestHeight);
}

// The scroller's rate, the levels and the design size are put in from their constants and follow
// them. The default of 10 seconds, the 400 pixels of a .gif and the 60 in the frame formula are
// written out, and have to be changed here by hand along with the code.
std::string usageText()
{
    return "usage: lattice_record [--seconds S] [--fps F] [--start S] [--level N]\n"
           "                      [--size WxH] [--] OUTPUT\n"
           "\n"
           "Draws Lattice_Spin's frames offscreen, frame-exact at a fixed rate, and encodes\n"
           "them with ffmpeg (apt-get install ffmpeg). No display is needed.\n"
           "\n"
           "  --seconds S  length kept, default 10\n"
           "  --fps F      whole frames a second, default " + std::to_string(stepsPerSecond) + ": the demo's own rate, one\n"
           "               step of the scroller a frame\n"
           "  --start S    seconds into the demo where the kept frames begin, default 0;\n"
           "               the frames before it are drawn, so the scroller is in its place\n"
           "  --level N    how deep the sponge goes, from " + std::to_string(lowestLevel) + " to " +
           std::to_string(highestLevel) + ", each level twenty\n"
           "               times the cubes of the one before; default " + std::to_string(demoLevel) +
           ", the demo's own\n"
           "  --size WxH   the frames' width and height in pixels, such as 1920x1080,\n"
           "               3840x2160 or 1080x1920, the picture letterboxed into them as\n"
           "               the demo draws it there; default " + std::to_string(designWidth) + "x" +
           std::to_string(designHeight) + ", the picture's own. No\n"
           "               side may pass what the offscreen OpenGL draws (16384 on Mesa's\n"
           "               llvmpipe); an .mp4 takes even sides up to " + std::to_string(largestH264Side) + "\n"
           "  --help       this text\n"
           "  --version    the version\n"
           "\n"
           "OUTPUT picks the result by its form, and is taken as a path exactly as given:\n"
           "  NAME.mp4          H.264 (yuv420p) with the soundtrack in AAC, looped or cut to\n"
           "                    the length\n"
           "  NAME.gif          looping, for a README: 400 pixels wide, or of the --size\n"
           "                    given; above 25 frames a second it keeps every second,\n"
           "                    third, ... frame (60 gives 20)\n"
           "  PATTERN%06d.png   lossless PNG frames, the first numbered 000000\n"
           "\n"
           "The demo's frame k (k = 0, 1, ...) is drawn with the clock at k / F seconds,\n"
           "the scroller 1 + 60k/F whole steps on, 60 a second: frame 0 is the demo's\n"
           "first frame, and at 60 frames a second frame k has taken k + 1 steps.\n"
           "\n"
           "The soundtrack is anthem.ogg in the working folder or, failing that, beside\n"
           "lattice_record itself; with neither, the .mp4 is silent and a note says so.\n"
           "\n"
           "The result appears only once it is complete: a failure or Ctrl+C leaves\n"
           "nothing behind. Progress goes to standard error.\n"
           "Exit status: 0 done, 1 failed, 2 bad command line; Ctrl+C and other stop\n"
           "signals end it as the signal would, once the partial output is gone.\n";
}

// The frames that come before the first kept one, rounded to the nearest whole frame: a start of
// 2.5 seconds at 60 a second gives 150, so frame 150 is the first kept.
long preRollFrames(const RecordOptions& options)
{
    return std::lround(options.start * options.fps);
}

// The recording's length as a whole number of frames, from which encoderJob works out the seconds
// it gives ffmpeg: 0.99 seconds at 25 a second is 24.75, so 25 frames are kept and the video is
// cut at 1.000000 seconds, not at 0.99.
long keptFrames(const RecordOptions& options)
{
    return std::lround(options.seconds * options.fps);
}
