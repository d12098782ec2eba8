// The icon's files as bytes: a PNG of straight-alpha RGBA pixels, and a Windows .ico of PNGs.
#pragma once

#include <string>
#include <vector>

// Width × height pixels, four bytes each (red, green, blue, alpha), top row first.
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

// The image as a PNG file's bytes: 8 bits a channel, no filter, deflated at
// the highest level, and no time or text chunk, so the same pixels give the same bytes.
std::string pngBytes(const IconImage& image);

// A .ico holding each PNG as it is, as Windows reads icons from Vista on: the
// directory's sizes are read from the PNGs' own headers (256 is written as 0).
std::string icoBytes(const std::vector<std::string>& pngs);
