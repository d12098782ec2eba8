// Medians and spreads of repeated measurements, and the rows of the printed table.
#include "bench/figures.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

// Reduces repeated samples to a Spread and prints it as one table row; printColumns and printRow
// use the same column widths, so a change to one format needs the same change in the other.
const char* buildKind()
{
#if defined(__SANITIZE_ADDRESS__)
    return "with AddressSanitizer: figures not representative";
#elif defined(__OPTIMIZE__)
    return "optimised";
#else
    return "NOT optimised";
#endif
}

double residentMegabytes(const std::string& process)
{
    // The kernel gives VmRSS in kB, hence the division by 1024. If the file or the line is absent,
    // the result is 0.0.
    std::ifstream status("/proc/" + process + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

Spread spreadOf(std::vector<double> samples)
{
    Spread spread;
    if (samples.empty())
        return spread;
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    // Of 5 samples the median is index 2; of 4 it is the mean of indexes 1 and 2.
    spread.median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2.0;
    spread.low = samples.front();
    spread.high = samples.back();
    spread.runs = int(n);
    return spread;
}

void printColumns()
{
    std::printf("  %-52s %10s %10s %10s %5s\n", "", "median", "min", "max", "n");
}

void printRow(const char* label, const Spread& spread, int decimals)
{
    std::printf("  %-52s %10.*f %10.*f %10.*f %5d\n", label, decimals, spread.median, decimals, spread.low,
                decimals, spread.high, spread.runs);
    std::fflush(stdout);
}
