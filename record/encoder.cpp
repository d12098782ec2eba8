// The ffmpeg child process: its arguments, its start with fork and exec, its input and its end.
#include "record/encoder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

void appendAll(std::vector<std::string>& to, std::initializer_list<const char*> words)
{
    to.insert(to.end(), words.begin(), words.end());
}

void appendVideoEncoding(std::vector<std::string>& args, const EncoderJob& job)
{
    switch (job.kind) {
    case OutputKind::mp4:
        if (!job.soundtrack.empty()) {
            // The soundtrack starts over at its end for as long as the video
            // needs, looped from memory so that each pass is exactly the
            // decoded file. Reopening the input at its end instead restarts
            // its timestamps: with a one-second file, the second seam slipped
            // by 636 samples.
            args.push_back("-i");
            args.push_back("file:" + job.soundtrack);
            appendAll(args, {"-filter_complex", "[1:a]aloop=loop=-1:size=2147483647[sound]", "-map", "0:v", "-map",
                             "[sound]", "-c:a", "aac", "-b:a", "192k"});
        }
        // thin green lines on black smear at the usual quality: crf 18 keeps them sharp
        appendAll(args, {"-c:v", "libx264", "-preset", "medium", "-crf", "18", "-pix_fmt", "yuv420p",
                         "-movflags", "+faststart", "-t"});
        args.push_back(job.seconds);
        appendAll(args, {"-f", "mp4"});
        break;
    case OutputKind::gif:
        // From a palette made of the frames' own colours. Green on black
        // needs few: eight shades show the thinned lines as 32 do, in a
        // quarter less space. Dithering would only speckle the black. Unless
        // a size was asked for, half size: small, for a README.
        args.push_back("-vf");
        args.push_back(std::string(job.halved ? "scale=iw/2:-2:flags=lanczos," : "") +
                       "split[a][b];[a]palettegen=max_colors=8:stats_mode=full[p];[b][p]paletteuse=dither=none");
        appendAll(args, {"-loop", "0", "-f", "gif"});
        break;
    case OutputKind::pngSequence:
        appendAll(args, {"-c:v", "png", "-pix_fmt", "rgb24", "-start_number", "0", "-f", "image2"});
        break;
    }
}

// In the child between fork and exec: only calls that are safe there.
[[noreturn]] void becomeEncoder(pid_t parent, int input, int reportFailure, const char* program, char* const argv[])
{
    // a recorder that dies, by whatever means, takes its encoder along
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(127);
    dup2(input, STDIN_FILENO);
    // standard output stays the recorder's own, for results
    dup2(STDERR_FILENO, STDOUT_FILENO);
    // the recorder ignores a broken pipe; ffmpeg should not inherit that
    signal(SIGPIPE, SIG_DFL);
    execv(program, argv);
    const int error = errno;
    (void)!write(reportFailure, &error, sizeof error);
    _exit(127);
}

} // namespace

EncoderJob encoderJob(const RecordOptions& options, const std::string& target, const std::string& soundtrack)
{
    EncoderJob job;
    job.kind = options.kind;
    job.target = target;
    job.inputRate = std::to_string(options.fps);
    if (options.kind == OutputKind::gif)
        job.inputRate += "/" + std::to_string(gifFrameStep(options.fps));
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%.6f", double(keptFrames(options)) / double(options.fps));
    job.seconds = seconds;
    job.soundtrack = options.kind == OutputKind::mp4 ? soundtrack : "";
    job.width = options.width;
    job.height = options.height;
    job.halved = options.kind == OutputKind::gif && !options.sizeAsked;
    return job;
}

std::vector<std::string> ffmpegArguments(const EncoderJob& job)
{
    std::vector<std::string> args;
    appendAll(args, {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostats", "-f", "rawvideo", "-pixel_format",
                     "rgb24", "-video_size"});
    args.push_back(std::to_string(job.width) + "x" + std::to_string(job.height));
    args.push_back("-framerate");
    args.push_back(job.inputRate);
    appendAll(args, {"-i", "pipe:0"});
    appendVideoEncoding(args, job);
    args.push_back("-y");
    args.push_back(job.target);
    return args;
}

int gifFrameStep(int fps)
{
    return (fps + 24) / 25;
}

std::string findOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t from = 0;
    while (from <= folders.size()) {
        std::size_t to = folders.find(':', from);
        if (to == std::string::npos)
            to = folders.size();
        const std::string folder = to == from ? "." : folders.substr(from, to - from);
        const std::string candidate = folder + "/" + program;
        struct stat status {};
        if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        from = to + 1;
    }
    return "";
}

bool startEncoder(const std::string& program, const std::vector<std::string>& arguments, Encoder& encoder,
                  std::string& error)
{
    // everything the child needs is made before the fork
    std::vector<std::string> words = arguments;
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int frames[2];
    int failure[2];
    if (pipe2(frames, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    if (pipe2(failure, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        close(frames[0]);
        close(frames[1]);
        return false;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0)
        becomeEncoder(parent, frames[0], failure[1], program.c_str(), argv.data());
    close(frames[0]);
    close(failure[1]);
    if (pid < 0) {
        error = std::string("cannot start ffmpeg: ") + std::strerror(errno);
        close(frames[1]);
        close(failure[0]);
        return false;
    }

    // the report pipe closes unread when exec succeeds
    int execError = 0;
    ssize_t got;
    do
        got = read(failure[0], &execError, sizeof execError);
    while (got < 0 && errno == EINTR);
    close(failure[0]);
    if (got == ssize_t(sizeof execError)) {
        close(frames[1]);
        waitpid(pid, nullptr, 0);
        error = "cannot start " + program + ": " + std::strerror(execError);
        return false;
    }
    encoder.pid = pid;
    encoder.input = frames[1];
    return true;
}

bool sendFrame(Encoder& encoder, const unsigned char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = write(encoder.input, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= std::size_t(written);
    }
    return true;
}

std::string finishEncoder(Encoder& encoder)
{
    close(encoder.input);
    encoder.input = -1;
    int status = 0;
    pid_t ended;
    do
        ended = waitpid(encoder.pid, &status, 0);
    while (ended < 0 && errno == EINTR);
    encoder.pid = -1;
    if (ended < 0)
        return std::string("lost track of it: ") + std::strerror(errno);
    if (WIFEXITED(status))
        return WEXITSTATUS(status) == 0 ? "" : "exit status " + std::to_string(WEXITSTATUS(status));
    return "ended by signal " + std::to_string(WTERMSIG(status));
}

void stopEncoder(Encoder& encoder)
{
    if (encoder.input >= 0)
        close(encoder.input);
    encoder.input = -1;
    if (encoder.pid > 0) {
        kill(encoder.pid, SIGKILL);
        while (waitpid(encoder.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    encoder.pid = -1;
}
