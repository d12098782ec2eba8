// Medians and spreads of repeated measurements, and the rows of the printed table.
#pragma once

#include "scene/steady_clock.h"

#include <string>
#include <vector>

// The median of the runs, with the lowest and highest run as its spread.
struct Spread {
    double median = 0.0;
    double low = 0.0;
    double high = 0.0;
    int runs = 0;
};

Spread spreadOf(std::vector<double> samples);

// How the benchmark was compiled, which the figures depend on: optimised or
// not, and with AddressSanitizer, which makes them unrepresentative.
const char* buildKind();

// A process's resident memory, in megabytes: `process` is a process id, or
// "self" for the benchmark's own.
double residentMegabytes(const std::string& process);

// The column names of the rows below.
void printColumns();

// One figure: its label, then median, min and max, each with `decimals` places.
void printRow(const char* label, const Spread& spread, int decimals);
