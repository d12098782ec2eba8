// A thread of its own for the choice of cubes: it chooses the strips of the sponge's box after the
// first while the drawing thread chooses the first and has the GL draw its cores.
#pragma once

#include "culling/visibility.h"

#include <condition_variable>
#include <mutex>
#include <thread>

struct ChoiceThread {
    std::mutex mutex;
    std::condition_variable wake;
    bool working = false;  // a choice is asked for and not yet made
    bool quitting = false;
    // the choice asked for
    Visibility* visibility = nullptr;
    const CubeList* cubes = nullptr;
    View view{};
    std::thread thread;

    ChoiceThread();
    ~ChoiceThread();
    ChoiceThread(const ChoiceThread&) = delete;
    ChoiceThread& operator=(const ChoiceThread&) = delete;
};

// Has the thread choose every strip of a started choice but the first.
void chooseOtherStrips(ChoiceThread& helper, Visibility& visibility, const CubeList& cubes, const View& view);

// Waits until it has.
void waitForOtherStrips(ChoiceThread& helper);
