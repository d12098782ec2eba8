// The choice's threads: asked, each chooses its strip; done, it says so and sleeps.
#include "culling/choice_threads.h"

#include "culling/choice.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// A breach of the contract: a caller's mistake that would otherwise be a race.
[[noreturn]] void breach(const char* what)
{
    std::fprintf(stderr, "the choice's threads: %s\n", what);
    std::abort();
}

// Seconds of processor the calling thread has used: what a host weighs a
// frame's choice by, on whichever core it ran.
double threadSeconds()
{
    timespec used{};
    // Counts only this thread's own processor time, so waiting for a lock or for a core adds
    // nothing.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return double(used.tv_sec) + double(used.tv_nsec) / 1e9;
}

} // namespace

ChoiceThreads::ChoiceThreads(int strips)
{
    // From 1, since strip 0 is the calling thread's: 4 strips start threads for 1, 2 and 3, and 1
    // strip starts none.
    for (int k = 1; k < strips; ++k)
        threads_.emplace_back([this, k] { serve(std::size_t(k)); });
}

ChoiceThreads::~ChoiceThreads()
{
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // A thread that wakes to `ending_` returns without choosing, so the flag is set only once
        // no strip is outstanding.
        done_.wait(lock, [&] { return running_ == 0; });
        ending_ = true;
    }
    asked_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void ChoiceThreads::chooseOtherStrips(std::vector<Strip>& strips, const Blocks& blocks, const CubeList& cubes,
                                      const View& view)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Still set when every thread has finished but no wait has followed, so a second request
        // is refused then too.
        if (requested_)
            breach("a choice asked for before the last one was waited for");
        if (strips.size() != threads_.size() + 1)
            breach("a choice of another number of strips than the threads were made for");
        request_ = {strips.data(), &blocks, &cubes, view};
        ++requests_;
        // Set under the same lock as the new request number, so no thread can count itself done
        // before the count is full.
        running_ = threads_.size();
        requested_ = true;
    }
    asked_.notify_all();
}

void ChoiceThreads::waitForOtherStrips()
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (!requested_)
        breach("a wait with no choice asked for");
    done_.wait(lock, [&] { return running_ == 0; });
    requested_ = false;
    request_ = {};
}

void ChoiceThreads::serve(std::size_t strip)
{
    // Compared with `requests_`, this lets a thread that starts late still find its first request,
    // and sends one woken for nothing back to sleep.
    std::uint64_t served = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        asked_.wait(lock, [&] { return requests_ != served || ending_; });
        if (ending_)
            return;
        served = requests_;
        // Copied under the lock, then chosen from without it, so that the strips run at once.
        const Request request = request_;
        lock.unlock();
        const double before = threadSeconds();
        chooseUpTo(request.strips[strip], *request.blocks, *request.cubes, request.view, request.cubes->size());
        const double spent = threadSeconds() - before;
        lock.lock();
        // Added before `running_` falls, so a caller back from the wait reads a total that
        // includes this strip.
        processorSeconds_ += spent;
        if (--running_ == 0)
            done_.notify_all();
    }
}

double ChoiceThreads::processorSeconds()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return processorSeconds_;
}
