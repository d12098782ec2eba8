// What every test and the bench use to run programs and wait on them: children that die with their
// test, waits with deadlines, scratch folders and files.
#pragma once

#include "scene/steady_clock.h"

#include <sys/types.h>

#include <ctime>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// How long a test waits for what must come: long enough for a machine busy
// with other builds and tests, and reached only when something is wrong.
constexpr double patience = 60.0;

// Polls until the predicate holds or the time runs out; true if it held.
template <class Predicate>
bool waitUntil(Predicate holds, double seconds)
{
    const double start = steadySeconds();
    while (secondsSince(start) < seconds) {
        if (holds())
            return true;
        struct timespec pause {0, 20'000'000};
        nanosleep(&pause, nullptr);
    }
    return holds();
}

// A folder of the test's own, removed with everything in it.
std::string makeScratchFolder();
void removeFolder(const std::string& path);

void writeFile(const std::string& path, const std::string& contents);
// The whole file, or nothing if it cannot be read.
std::string readFile(const std::string& path);
// The same bytes for the same seed, every run.
std::string randomBytes(std::size_t count, unsigned seed);

// A program to start, and the world it starts in.
struct Launch {
    std::vector<std::string> words;     // the program, looked for along PATH, and its arguments
    std::string workingFolder;          // empty: the test's own
    std::string output = "/dev/null";   // where standard output goes
    std::string errors = "/dev/null";   // where standard error goes, unless errorDescriptor is set; may be `output`
    int errorDescriptor = -1;           // standard error on this descriptor instead, such as a terminal
    std::vector<int> closed;            // standard descriptors it finds closed
    // variables set, or removed where the value is empty
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
};

// Starts the program with standard input on /dev/null. It is killed as soon
// as the test ends, however the test ends, so nothing it starts outlives it.
pid_t startChild(const Launch& launch);

// How a child ended: its exit status, or the signal that ended it.
struct Ending {
    int status = -1; // -1 when a signal ended it
    int signal = 0;  // 0 when it exited

    bool exitedWith(int expected) const { return signal == 0 && status == expected; }
};

// Waits for the child to end and reaps it; nothing if it is still running after `seconds`.
std::optional<Ending> waitForEnd(pid_t pid, double seconds);
void killAndReap(pid_t pid);

// Runs the program to its end; nothing if it was still running after `seconds` (it is killed then).
std::optional<Ending> runToEnd(const Launch& launch, double seconds);

// What a program writes on standard output, run to its end; its standard error goes to the test's.
std::string outputOf(const std::vector<std::string>& words);

// True once a process has ended, whether or not whoever started it has reaped it yet.
bool hasEnded(pid_t pid);

// The processor time a process has used so far, all its threads together, in
// seconds; below 0 when there is no such process.
double processorSeconds(pid_t pid);

// The processes that have not ended, with the parent each one has now.
struct LivingProcess {
    pid_t pid;
    pid_t parent;
};
std::vector<LivingProcess> livingProcesses();

// The children of `parent` that have not ended.
std::vector<pid_t> childrenOf(pid_t parent);
