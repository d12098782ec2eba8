// PNG and .ico writing for the icon tool, on zlib alone.
#include "tools/icon/icon_files.h"

#include <zlib.h>

#include <cstdint>
#include <stdexcept>

namespace {

void putBigEndian(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char((value >> shift) & 0xFF));
}

void putLittleEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

std::uint32_t readBigEndian(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | std::uint8_t(bytes.at(at + i));
    return value;
}

// A chunk: its length, its type and data, and the CRC of type and data.
void putChunk(std::string& png, const char* type, const std::string& data)
{
    putBigEndian(png, std::uint32_t(data.size()));
    const std::string typed = std::string(type, 4) + data;
    png += typed;
    putBigEndian(png, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

} // namespace

std::string pngBytes(const IconImage& image)
{
    std::string header;
    putBigEndian(header, std::uint32_t(image.width));
    putBigEndian(header, std::uint32_t(image.height));
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA, deflate, no filter method, not interlaced

    // each row behind its filter type, 0: the rows as they are
    const std::size_t rowBytes = std::size_t(image.width) * 4;
    std::string raw;
    for (int row = 0; row < image.height; ++row) {
        raw.push_back('\0');
        raw.append(reinterpret_cast<const char*>(&image.rgba[row * rowBytes]), rowBytes);
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                  uLong(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("zlib could not deflate the pixels");
    packed.resize(packedSize);

    std::string png = "\x89PNG\r\n\x1a\n";
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", "");
    return png;
}

std::string icoBytes(const std::vector<std::string>& pngs)
{
    std::string ico;
    putLittleEndian(ico, 0, 2);                        // reserved
    putLittleEndian(ico, 1, 2);                        // an icon, not a cursor
    putLittleEndian(ico, std::uint32_t(pngs.size()), 2);
    std::uint32_t offset = std::uint32_t(6 + 16 * pngs.size());
    for (const std::string& png : pngs) {
        // IHDR's width and height stand 16 and 20 bytes into the file
        const std::uint32_t width = readBigEndian(png, 16);
        const std::uint32_t height = readBigEndian(png, 20);
        if (width > 256 || height > 256)
            throw std::runtime_error("an icon holds images of 256 x 256 at most");
        putLittleEndian(ico, width % 256, 1);
        putLittleEndian(ico, height % 256, 1);
        putLittleEndian(ico, 0, 1);  // no palette
        putLittleEndian(ico, 0, 1);  // reserved
        putLittleEndian(ico, 1, 2);  // colour planes
        putLittleEndian(ico, 32, 2); // bits a pixel
        putLittleEndian(ico, std::uint32_t(png.size()), 4);
        putLittleEndian(ico, offset, 4);
        offset += std::uint32_t(png.size());
    }
    for (const std::string& png : pngs)
        ico += png;
    return ico;
}
