// A private PulseAudio daemon with a null sink, and parec recording what it plays.
#include "tests/support/sound_server.h"

#include "tests/support/sound_match.h"

#include "harness/harness.h"

#include <signal.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

namespace {

// Runs a pactl command to its end; its output, or nothing if it failed.
std::optional<std::string> askServer(const SoundServer& server, std::vector<std::string> request)
{
    Launch pactl;
    pactl.words = {"pactl", "--server=" + server.address};
    pactl.words.insert(pactl.words.end(), request.begin(), request.end());
    // Each request reuses these two files, so requests to one server must not overlap.
    pactl.output = server.folder + "/pactl.txt";
    pactl.errors = server.folder + "/pactl-errors.txt";
    const std::optional<Ending> ending = runToEnd(pactl, 30.0);
    // No ending within 30 seconds counts as a failure, just as a non-zero exit does.
    if (!ending || !ending->exitedWith(0))
        return std::nullopt;
    return readFile(pactl.output);
}

void stopChild(pid_t pid)
{
    // The guard matters: kill() takes 0 for the caller's process group and -1 for every process it
    // may signal.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    if (!waitForEnd(pid, 10.0))
        killAndReap(pid);
}

} // namespace

SoundServer startSoundServer()
{
    SoundServer server;
    server.folder = makeScratchFolder();
    const std::string socket = server.folder + "/native";
    server.address = "unix:" + socket;

    // the daemon keeps its cookie, state and runtime files in the folder, away
    // from any desktop session's server and from other tests' servers
    const std::string home = server.folder + "/home";
    const std::string runtime = server.folder + "/runtime";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(runtime);
    // the sink runs at the soundtrack's own format, so nothing is resampled
    const std::string sink = "module-null-sink sink_name=capture rate=44100 channels=2 format=s16le";
    const std::string protocol = "module-native-protocol-unix auth-anonymous=1 socket=" + socket;
    Launch daemon;
    // With -n no default script is read, so only the two modules given here load. Staying in the
    // foreground keeps server.pid the daemon's own, and an idle time of -1 keeps it up while no
    // client is connected.
    daemon.words = {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                    "--log-target=stderr", "-L", sink, "-L", protocol};
    daemon.output = server.folder + "/pulseaudio.log";
    daemon.errors = daemon.output;
    daemon.environment = {{"HOME", home}, {"XDG_RUNTIME_DIR", runtime}, {"XDG_CONFIG_HOME", home}};
    server.pid = startChild(daemon);

    // The daemon's end is looked for first, so no pactl is launched at a server that has already
    // died.
    const bool answers = waitUntil([&] { return !hasEnded(server.pid) && askServer(server, {"info"}); }, patience);
    if (!answers) {
        // The log has to be read before stopSoundServer removes the folder it lies in.
        const std::string log = readFile(server.folder + "/pulseaudio.log");
        stopSoundServer(server);
        throw std::runtime_error("the sound server never answered: " + log);
    }
    return server;
}

void stopSoundServer(SoundServer& server)
{
    // The daemon goes before the folder that holds its socket and log. Resetting both fields lets
    // a second call do nothing, and keeps a stale pid from being signalled.
    stopChild(server.pid);
    server.pid = -1;
    if (!server.folder.empty())
        removeFolder(server.folder);
    server.folder.clear();
}

bool hasPlaybackStream(const SoundServer& server)
{
    // The short list has one line a stream, so empty output means none; a failed request also
    // reads as none.
    const std::optional<std::string> streams = askServer(server, {"list", "short", "sink-inputs"});
    return streams && !streams->empty();
}

Recording startRecording(const SoundServer& server, const std::string& path)
{
    Recording recording;
    recording.path = path;
    Launch parec;
    parec.words = {"parec", "--server=" + server.address, "--device=capture.monitor", "--raw", "--format=s16le",
                   "--rate=44100", "--channels=2", "--latency-msec=500"};
    parec.output = path;
    parec.errors = server.folder + "/parec-errors.txt";
    recording.pid = startChild(parec);
    // the null sink plays silence while nothing else plays: once some has come
    // through, the recording runs
    if (!waitUntil([&] { return recordedFrames(recording) > 0; }, patience))
        throw std::runtime_error("the recording never started: " + readFile(server.folder + "/parec-errors.txt"));
    return recording;
}

void stopRecording(Recording& recording)
{
    stopChild(recording.pid);
    recording.pid = -1;
}

std::size_t recordedFrames(const Recording& recording)
{
    std::error_code absent;
    const std::uintmax_t bytes = std::filesystem::file_size(recording.path, absent);
    // A frame is two sides of two bytes. The division drops a frame still being written: 10 bytes
    // count as 2 frames.
    return absent ? 0 : std::size_t(bytes / 4);
}

std::vector<float> recordedMono(const Recording& recording, std::size_t first)
{
    std::string bytes;
    std::ifstream file(recording.path, std::ios::binary);
    // If the file cannot be opened the seek fails too, and the result is empty.
    if (file.seekg(std::streamoff(4 * first)))
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    std::vector<float> mono(bytes.size() / 4);
    for (std::size_t frame = 0; frame < mono.size(); ++frame) {
        float sum = 0.0f;
        for (std::size_t side = 0; side < 2; ++side) {
            const std::size_t at = 4 * frame + 2 * side;
            // Low byte first. Going through uint8_t stops a signed char from spreading its sign:
            // bytes 00 C0 make 0xC000, which is -16384, or -0.5 of full scale.
            const auto value = std::int16_t(std::uint16_t(std::uint8_t(bytes[at])) |
                                            std::uint16_t(std::uint8_t(bytes[at + 1]) << 8));
            sum += float(value) / 32768.0f;
        }
        mono[frame] = sum / 2.0f;
    }
    return mono;
}

std::optional<std::vector<float>> recordFromFirstSound(const Recording& recording, double seconds, double patience)
{
    // the sink plays exact zeros until something plays on it
    std::optional<std::size_t> started;
    if (!waitUntil([&] { return (started = firstSound(recordedMono(recording))).has_value(); }, patience))
        return std::nullopt;
    // Counted from the recording's start, not from the first sound, so it compares directly with
    // recordedFrames.
    const std::size_t until = *started + frames(seconds);
    // With a patience of 30 and 5.5 seconds wanted, this waits up to 52 seconds.
    if (!waitUntil([&] { return recordedFrames(recording) >= until; }, patience + 4.0 * seconds))
        return std::nullopt;
    const std::vector<float> heard = recordedMono(recording);
    // The min keeps the unsigned subtraction from wrapping when the sound came early: a start at
    // frame 44100 gives 0, one at 100000 gives 11800.
    const std::size_t from = *started - std::min(*started, frames(2.0));
    return std::vector<float>(heard.begin() + std::ptrdiff_t(from), heard.begin() + std::ptrdiff_t(until));
}
