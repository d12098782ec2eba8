// Seconds on a steady clock, for the programs that time themselves: the recorder's progress and
// frame times, the benchmark's figures and the tests' deadlines. Here, below them all, so that none
// builds on another for it. The desktop reads its window library's clock, the page the browser's.
#pragma once

#include <chrono>

// Seconds since some fixed moment, never going back.
inline double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double secondsSince(double start)
{
    return steadySeconds() - start;
}

inline double millisecondsSince(double start)
{
    return 1000.0 * secondsSince(start);
}
