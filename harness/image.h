// Pixels read back from the screen or a framebuffer, rows counted from the bottom as OpenGL counts them.
#pragma once

#include <cstddef>
#include <vector>

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb; // bottom row first

    const unsigned char* at(int x, int row) const
    {
        return &rgb[3 * (std::size_t(row) * width + x)];
    }
    bool isGreen(int x, int row) const
    {
        const unsigned char* p = at(x, row);
        return p[0] == 0 && p[1] > 0 && p[2] == 0;
    }
    bool isBlack(int x, int row) const
    {
        const unsigned char* p = at(x, row);
        return p[0] == 0 && p[1] == 0 && p[2] == 0;
    }
    // green pixels in the columns [firstX, lastX] of the rows [firstRow, lastRow]
    int countGreen(int firstX, int lastX, int firstRow, int lastRow) const
    {
        int count = 0;
        for (int row = firstRow; row <= lastRow; ++row)
            for (int x = firstX; x <= lastX; ++x)
                count += isGreen(x, row);
        return count;
    }
    // the highest row in [firstRow, lastRow] holding green, or -1
    int highestGreenRow(int firstRow, int lastRow) const
    {
        for (int row = lastRow; row >= firstRow; --row)
            if (countGreen(0, width - 1, row, row) > 0)
                return row;
        return -1;
    }
};
