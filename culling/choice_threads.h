// The culling's inside: threads of their own for the choice, each choosing one strip of the
// sponge's box after the first while the calling thread chooses the first.
#pragma once

#include "culling/culling.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

struct Blocks;
struct Strip;

// The contract, checked at every call; a breach ends the program with a line
// on standard error saying which:
// - one choice at a time: chooseOtherStrips only once the last choice has
//   been waited for, and waitForOtherStrips only after chooseOtherStrips;
// - one thread for each strip after the first: as many strips as the threads
//   were made for;
// - between the two calls the strips after the first are the threads' own,
//   and the caller touches only the first; the blocks and the cubes are read
//   by both sides and written by neither, and must last until the wait
//   returns; the view is copied. All three are handed over under the lock,
//   and nothing of them is kept past the wait.
// chooseShownCubes (choice.cpp) keeps it by making the request and the wait
// within one call of its own.
class ChoiceThreads {
public:
    // Starts a thread for each strip after the first: `strips` - 1 of them.
    explicit ChoiceThreads(int strips);
    // Waits for a choice still running, then ends the threads.
    ~ChoiceThreads();
    ChoiceThreads(const ChoiceThreads&) = delete;
    ChoiceThreads& operator=(const ChoiceThreads&) = delete;

    // Has each thread choose its strip, strips[1] onwards, of a started choice.
    void chooseOtherStrips(std::vector<Strip>& strips, const Blocks& blocks, const CubeList& cubes, const View& view);

    // Waits until every one has.
    void waitForOtherStrips();

    // Seconds of processor the threads have spent choosing, since they started.
    double processorSeconds();

private:
    // The choice asked for, as each thread takes it.
    struct Request {
        Strip* strips = nullptr;
        const Blocks* blocks = nullptr;
        const CubeList* cubes = nullptr;
        View view{};
    };

    void serve(std::size_t strip);

    // The threads start in the constructor's body, once every member is
    // made, and are joined in the destructor's body, before any is undone:
    // the members may stand in any order.
    std::mutex mutex_;
    std::condition_variable asked_; // a request made, or the threads asked to end
    std::condition_variable done_;  // a thread done with its strip
    Request request_;
    std::uint64_t requests_ = 0; // made so far: each thread serves each once
    std::size_t running_ = 0;    // threads still choosing the last request
    bool requested_ = false;     // a request made and not yet waited for
    bool ending_ = false;
    double processorSeconds_ = 0.0; // every thread's choosing, added as each finishes a strip
    std::vector<std::thread> threads_;
};
