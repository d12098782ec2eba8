// lattice_record: the demo's frames drawn offscreen at a fixed rate and encoded by ffmpeg.
#include "offscreen/offscreen_context.h"
#include "record/encoder.h"
#include "record/options.h"
#include "record/output.h"
#include "record/progress.h"
#include "record/recording.h"
#include "record/frames.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <string>

namespace {

// The stop signal that arrived, or 0. The loop looks at it before every frame.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void noteStop(int signal)
{
    stopSignal = signal;
}

// Ctrl+C, a kill and a closed terminal all stop the recording the same way.
// A broken pipe is ffmpeg gone, which the writes report for themselves.
void catchStopSignals()
{
    struct sigaction action {};
    action.sa_handler = noteStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

// Once the partial output is gone, the recorder ends as the signal would have
// ended it, so that the shell that started it sees an interrupted job.
[[noreturn]] void endBySignal(int stop)
{
    std::fprintf(stderr, "lattice_record: stopped by signal %d; nothing was written\n", stop);
    signal(stop, SIG_DFL);
    raise(stop);
    _exit(128 + stop);
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "lattice_record: %s\n", message.c_str());
    return 1;
}

bool isRegularFile(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string executableFolder()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return "";
    const std::string executable(path, std::size_t(length));
    return executable.substr(0, executable.rfind('/'));
}

// anthem.ogg as the demo finds it, in the working folder; else the one
// installed beside the recorder. An absolute path, or empty for none.
std::string findSoundtrack()
{
    char workingFolder[PATH_MAX];
    if (getcwd(workingFolder, sizeof workingFolder) && isRegularFile(std::string(workingFolder) + "/anthem.ogg"))
        return std::string(workingFolder) + "/anthem.ogg";
    const std::string beside = executableFolder() + "/anthem.ogg";
    return isRegularFile(beside) ? beside : "";
}

// Everything after the command line: the output's place, ffmpeg, the frames, the result.
int record(const RecordOptions& options)
{
    const std::string ffmpeg = findOnPath("ffmpeg");
    if (ffmpeg.empty())
        return fail("ffmpeg is not installed (no ffmpeg on PATH); install it with: apt-get install ffmpeg");
    std::string soundtrack;
    if (options.kind == OutputKind::mp4) {
        soundtrack = findSoundtrack();
        if (soundtrack.empty())
            std::fprintf(stderr, "lattice_record: no anthem.ogg in the working folder or beside lattice_record; "
                                 "the video will be silent\n");
    }

    PendingOutput pending;
    std::string error;
    if (!preparePendingOutput(options, pending, error))
        return fail(error);
    Encoder encoder;
    if (!startEncoder(ffmpeg, ffmpegArguments(encoderJob(options, pending.encoderTarget, soundtrack)), encoder, error)) {
        discardOutput(pending);
        return fail(error);
    }
    OffscreenDemo scene;
    if (!startOffscreenDemo(scene, std::nullopt, options.level, options.width, options.height)) {
        stopEncoder(encoder);
        discardOutput(pending);
        return fail("no offscreen OpenGL context: Mesa's EGL (libegl-mesa0, libgl1-mesa-dri) is needed");
    }

    Progress progress = startProgress();
    const RecordingEnd end = recordFrames(scene, encoder, options, stopSignal, &progress, nullptr);
    endProgress(progress);
    if (end == RecordingEnd::stopped) {
        stopEncoder(encoder);
        discardOutput(pending);
        endBySignal(stopSignal);
    }
    const std::string ending = finishEncoder(encoder);
    if (stopSignal) {
        discardOutput(pending);
        endBySignal(stopSignal);
    }
    if (end == RecordingEnd::encoderGone || !ending.empty()) {
        discardOutput(pending);
        return fail("ffmpeg failed (" + (ending.empty() ? std::string("it stopped reading frames") : ending) +
                    "); nothing was written");
    }
    if (!commitOutput(pending, keptFrames(options), error)) {
        discardOutput(pending);
        return fail(error + "; nothing was written");
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const CommandLine line = parseCommandLine(argc, argv);
    if (line.helpWanted) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (line.versionWanted) {
        std::printf("lattice_record %s\n", LATTICE_VERSION);
        return 0;
    }
    // a size the offscreen context cannot draw is refused as any bad command
    // line is, before anything is touched; with no context at all the recording fails below, saying why
    std::string error = line.error;
    if (error.empty() && line.options.sizeAsked) {
        const DrawingLimit largest = largestOffscreenDrawing();
        if (largest.width > 0)
            error = sizeBeyondContext(line.options, largest.width, largest.height);
    }
    // the reason and where to read more, as GNU tools refuse
    if (!error.empty()) {
        std::fprintf(stderr, "lattice_record: %s\nTry 'lattice_record --help' for more information.\n",
                     error.c_str());
        return 2;
    }
    catchStopSignals();
    return record(line.options);
}
