// Children that die with their test, waits with deadlines, scratch folders and files.
#include "harness/harness.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

std::string makeScratchFolder()
{
    // `mkdtemp` writes the chosen name over the six X's in place, so the string must be writable
    // and holds the folder's real path afterwards.
    std::string pattern = (fs::temp_directory_path() / "lattice_spin_XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

void removeFolder(const std::string& path)
{
    // With an error code, `remove_all` reports failure there instead of throwing, so a cleanup
    // that fails does not fail the test.
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

void writeFile(const std::string& path, const std::string& contents)
{
    // The temporary stream closes at the end of the statement, so the contents are flushed before
    // the function returns.
    std::ofstream(path, std::ios::binary) << contents;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

std::string randomBytes(std::size_t count, unsigned seed)
{
    // The standard fixes this generator's sequence for a given seed, and each byte takes the low
    // eight bits of one output.
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = char(generator() & 0xFF);
    return bytes;
}

namespace {

// In a child just forked from `parent`: killed as soon as the parent ends. The
// parent may have ended before the request took effect.
void dieWithParent(pid_t parent)
{
    // Request first, check second: a parent that ends between the two is caught by one or the
    // other. In the reverse order it could end unnoticed in the gap.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(127);
}

// Points a standard descriptor at a file, or leaves the child without it.
void redirect(int descriptor, const std::string& path, int flags)
{
    const int file = open(path.c_str(), flags, 0644);
    if (file < 0)
        _exit(126);
    dup2(file, descriptor);
    // `open` may return the wanted number itself if that descriptor was free. `dup2` then changes
    // nothing, and closing would undo the redirection.
    if (file != descriptor)
        close(file);
}

// Everything a child needs is made before the fork; after it, only calls that are safe there.
struct Prepared {
    std::vector<std::string> words;
    // Pointers into `words`, ended by a null, so `words` must stay unchanged while they are in
    // use.
    std::vector<char*> argv;
};

[[noreturn]] void becomeChild(const Launch& launch, Prepared& prepared, pid_t parent)
{
    dieWithParent(parent);
    // Before the redirections, so relative output paths are resolved in the working folder.
    if (!launch.workingFolder.empty() && chdir(launch.workingFolder.c_str()) != 0)
        _exit(126);
    redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
    redirect(STDOUT_FILENO, launch.output, O_WRONLY | O_CREAT | O_TRUNC);
    // When both streams name one file, they share a single open file and its write position.
    // Opening it twice would let each stream overwrite the other.
    if (launch.errorDescriptor >= 0)
        dup2(launch.errorDescriptor, STDERR_FILENO);
    else if (launch.errors == launch.output)
        dup2(STDOUT_FILENO, STDERR_FILENO);
    else
        redirect(STDERR_FILENO, launch.errors, O_WRONLY | O_CREAT | O_TRUNC);
    // Closed only after the redirections, which would otherwise open these descriptors again.
    for (int descriptor : launch.closed)
        close(descriptor);
    for (const auto& [name, value] : launch.environment) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    // Runs after the environment is set, so a changed PATH decides where the program is found. It
    // returns only on failure, which the parent sees as exit status 127.
    execvp(prepared.argv[0], prepared.argv.data());
    _exit(127);
}

} // namespace

pid_t startChild(const Launch& launch)
{
    Prepared prepared{launch.words, {}};
    for (std::string& word : prepared.words)
        prepared.argv.push_back(word.data());
    prepared.argv.push_back(nullptr);
    // Taken before the fork, so the child can compare it with its current parent.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0)
        becomeChild(launch, prepared, parent);
    if (pid < 0)
        throw std::runtime_error("fork failed");
    return pid;
}

std::optional<Ending> waitForEnd(pid_t pid, double seconds)
{
    const double start = steadySeconds();
    for (;;) {
        int status = 0;
        // `WNOHANG` returns 0 at once while the child is running. The deadline is checked after
        // this, so even a wait of 0 seconds polls once.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (WIFEXITED(status))
                return Ending{WEXITSTATUS(status), 0};
            return Ending{-1, WTERMSIG(status)};
        }
        if (done < 0 && errno != EINTR)
            return Ending{-1, -1}; // not ours to wait for: lost
        if (secondsSince(start) > seconds)
            return std::nullopt;
        timespec pause{0, 10'000'000};
        nanosleep(&pause, nullptr);
    }
}

void killAndReap(pid_t pid)
{
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

std::optional<Ending> runToEnd(const Launch& launch, double seconds)
{
    const pid_t pid = startChild(launch);
    const std::optional<Ending> ending = waitForEnd(pid, seconds);
    // Without this, a program past its deadline would keep running and then stay a zombie.
    if (!ending)
        killAndReap(pid);
    return ending;
}

std::string outputOf(const std::vector<std::string>& words)
{
    const std::string folder = makeScratchFolder();
    Launch launch;
    launch.words = words;
    launch.output = folder + "/output";
    launch.errorDescriptor = STDERR_FILENO;
    // The ending is not looked at: a program that fails or runs out of time still yields whatever
    // it had written.
    runToEnd(launch, patience);
    const std::string output = readFile(launch.output);
    removeFolder(folder);
    return output;
}

namespace {

// The state and the parent's pid from /proc/PID/stat, where they follow the name in brackets.
bool readStat(pid_t pid, char& state, pid_t& parent)
{
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    // The name may itself hold brackets and spaces, so the last bracket is the one that ends it:
    // "42 (a) b) S 7" gives state S and parent 7.
    const std::size_t nameEnd = stat.rfind(')');
    int parentPid = 0;
    if (nameEnd == std::string::npos || std::sscanf(stat.c_str() + nameEnd + 1, " %c %d", &state, &parentPid) != 2)
        return false;
    parent = pid_t(parentPid);
    return true;
}

} // namespace

bool hasEnded(pid_t pid)
{
    char state = 0;
    pid_t parent = 0;
    // gone altogether, or a zombie: dead, waiting only for its parent to hear of it
    return !readStat(pid, state, parent) || state == 'Z' || state == 'X';
}

double processorSeconds(pid_t pid)
{
    // after the name: state (field 3) ... utime and stime (fields 14 and 15), in clock ticks
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return -1.0;
    // Skips the bracket and the space after it, so the first word read is field 3.
    std::istringstream fields(stat.substr(nameEnd + 2));
    std::string field;
    unsigned long long ticks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number)
        if (number >= 14)
            ticks += std::stoull(field);
    // At 100 ticks a second, a utime of 150 and an stime of 50 give 2.0 seconds.
    return double(ticks) / double(sysconf(_SC_CLK_TCK));
}

std::vector<LivingProcess> livingProcesses()
{
    std::vector<LivingProcess> living;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = pid_t(std::stol(name));
        char state = 0;
        pid_t parent = 0;
        // A process may end between the listing and this read. Its stat then reads as empty and it
        // is left out.
        if (readStat(pid, state, parent) && state != 'Z' && state != 'X')
            living.push_back({pid, parent});
    }
    return living;
}

std::vector<pid_t> childrenOf(pid_t parent)
{
    std::vector<pid_t> children;
    // Direct children only; a grandchild is listed under its own parent.
    for (const LivingProcess& process : livingProcesses())
        if (process.parent == parent)
            children.push_back(process.pid);
    return children;
}
