// The recording's temporary place beside the result, and how it is kept or thrown away.
#include "record/output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// ffmpeg reads a frame pattern's other percent signs as its own, unless doubled.
std::string escapePercent(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        escaped += c;
        if (c == '%')
            escaped += '%';
    }
    return escaped;
}

std::string reason(int error)
{
    return std::strerror(error);
}

std::string cannotWrite(const RecordOptions& options, const std::string& why)
{
    return "cannot write '" + options.output + "': " + why;
}

std::string pathIn(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// mkstemp makes files for the owner alone; a result gets what any new file would.
void giveUsualPermissions(int file)
{
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(file, 0666 & ~mask);
}

// A hidden name that says what it is, short enough for any file system.
std::string temporaryName(const std::string& name, const char* what)
{
    return "." + name.substr(0, 180) + what + "XXXXXX";
}

bool prepareVideo(const RecordOptions& options, const std::string& absoluteFolder, PendingOutput& pending,
                  std::string& error)
{
    struct stat status {};
    if (stat(options.output.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        error = cannotWrite(options, "it is a folder");
        return false;
    }
    std::string path = pathIn(absoluteFolder, temporaryName(pending.name, ".partial-"));
    const int file = mkstemp(path.data());
    if (file < 0) {
        error = cannotWrite(options, reason(errno));
        return false;
    }
    giveUsualPermissions(file);
    close(file);
    pending.temporaryPath = path;
    pending.encoderTarget = "file:" + path;
    return true;
}

bool prepareFrames(const RecordOptions& options, const std::string& absoluteFolder, PendingOutput& pending,
                   std::string& error)
{
    std::string path = pathIn(absoluteFolder, ".lattice_record-frames-XXXXXX");
    if (!mkdtemp(path.data())) {
        error = cannotWrite(options, reason(errno));
        return false;
    }
    const std::size_t number = pending.name.find("%06d");
    pending.temporaryPath = path;
    pending.encoderTarget = "file:" + escapePercent(path + "/" + pending.name.substr(0, number)) + "%06d" +
                            escapePercent(pending.name.substr(number + 4));
    return true;
}

void removeQuietly(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

// A frame moved into place, and the user's file it replaced, if there was one.
struct MovedFrame {
    std::string target;
    std::string keptAside;
    bool replaced;
};

// Undoes the moves, last first: each frame leaves, and the file it replaced comes back.
void putBack(const std::vector<MovedFrame>& moved)
{
    for (auto frame = moved.rbegin(); frame != moved.rend(); ++frame) {
        if (frame->replaced)
            std::rename(frame->keptAside.c_str(), frame->target.c_str());
        else
            std::remove(frame->target.c_str());
    }
}

// Moves a finished frame to its target, keeping aside the file it replaces;
// what was done goes into `moved`. Empty, or why it could not.
std::string moveIntoPlace(const std::string& made, MovedFrame& frame, std::vector<MovedFrame>& moved)
{
    struct stat status {};
    const bool exists = lstat(frame.target.c_str(), &status) == 0;
    // a folder of a frame's name is the user's, and stays where it is
    if (exists && S_ISDIR(status.st_mode))
        return "it is a folder";
    if (exists && std::rename(frame.target.c_str(), frame.keptAside.c_str()) != 0)
        return reason(errno);
    frame.replaced = exists;
    moved.push_back(frame);
    if (std::rename(made.c_str(), frame.target.c_str()) != 0)
        return reason(errno);
    return "";
}

bool commitFrames(const PendingOutput& pending, long frames, std::string& error)
{
    for (long number = 0; number < frames; ++number) {
        const std::string made = pathIn(pending.temporaryPath, frameFileName(pending.name, number));
        if (access(made.c_str(), F_OK) != 0) {
            error = "ffmpeg wrote " + std::to_string(number) + " of " + std::to_string(frames) + " frames";
            return false;
        }
    }
    // A file that a frame replaces is kept aside in the hidden folder until
    // every frame is in place, so that a frame that cannot move puts all of
    // them back: the user's files stay as they were.
    const std::string aside = pathIn(pending.temporaryPath, "replaced");
    if (mkdir(aside.c_str(), 0700) != 0) {
        error = "cannot move the frames into place: " + aside + ": " + reason(errno);
        return false;
    }
    std::vector<MovedFrame> moved;
    for (long number = 0; number < frames; ++number) {
        const std::string name = frameFileName(pending.name, number);
        MovedFrame frame{pathIn(pending.folder, name), pathIn(aside, name), false};
        const std::string why = moveIntoPlace(pathIn(pending.temporaryPath, name), frame, moved);
        if (!why.empty()) {
            putBack(moved);
            error = "cannot move the frames into place: " + frame.target + ": " + why;
            return false;
        }
    }
    removeQuietly(pending.temporaryPath);
    return true;
}

} // namespace

bool preparePendingOutput(const RecordOptions& options, PendingOutput& pending, std::string& error)
{
    const std::size_t slash = options.output.rfind('/');
    pending.kind = options.kind;
    pending.folder = slash == std::string::npos ? "." : slash == 0 ? "/" : options.output.substr(0, slash);
    pending.name = slash == std::string::npos ? options.output : options.output.substr(slash + 1);

    // ffmpeg is handed an absolute path, so nothing in it can read as an option or a protocol
    char absolute[PATH_MAX];
    if (!realpath(pending.folder.c_str(), absolute)) {
        error = cannotWrite(options, pending.folder + ": " + reason(errno));
        return false;
    }
    if (options.kind == OutputKind::pngSequence)
        return prepareFrames(options, absolute, pending, error);
    return prepareVideo(options, absolute, pending, error);
}

bool commitOutput(const PendingOutput& pending, long frames, std::string& error)
{
    if (pending.kind == OutputKind::pngSequence)
        return commitFrames(pending, frames, error);
    const std::string target = pathIn(pending.folder, pending.name);
    if (std::rename(pending.temporaryPath.c_str(), target.c_str()) != 0) {
        error = "cannot move the recording into place: " + target + ": " + reason(errno);
        return false;
    }
    return true;
}

void discardOutput(const PendingOutput& pending)
{
    if (!pending.temporaryPath.empty())
        removeQuietly(pending.temporaryPath);
}

std::string frameFileName(const std::string& pattern, long number)
{
    char digits[32];
    std::snprintf(digits, sizeof digits, "%06ld", number);
    std::string name = pattern;
    const std::size_t at = name.find("%06d");
    if (at != std::string::npos)
        name.replace(at, 4, digits);
    return name;
}
