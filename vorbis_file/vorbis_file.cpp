// Ogg Vorbis files of the project's own sound: written frame-exact, read back in floats.
#include "vorbis_file/vorbis_file.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

bool writePage(std::FILE* file, const ogg_page& page)
{
    return std::fwrite(page.header, 1, std::size_t(page.header_len), file) == std::size_t(page.header_len)
        && std::fwrite(page.body, 1, std::size_t(page.body_len), file) == std::size_t(page.body_len);
}

// Everything the encoder holds, set up for 44.1 kHz stereo at a modest quality.
struct Encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
};

void openEncoder(Encoder& encoder)
{
    vorbis_info_init(&encoder.info);
    // about 0.3 keeps the file small, and square waves still sound square
    if (vorbis_encode_init_vbr(&encoder.info, kOggVorbisChannels, kOggVorbisRate, 0.3f) != 0) {
        vorbis_info_clear(&encoder.info);
        throw std::runtime_error("the Vorbis encoder refused 44.1 kHz stereo");
    }
    vorbis_comment_init(&encoder.comment);
    vorbis_comment_add_tag(&encoder.comment, "TITLE", "Lattice_Spin anthem");
    vorbis_analysis_init(&encoder.dsp, &encoder.info);
    vorbis_block_init(&encoder.dsp, &encoder.block);
    // a fixed serial number: the same piece gives the same bytes
    ogg_stream_init(&encoder.stream, 0x4C5370);
}

void closeEncoder(Encoder& encoder)
{
    ogg_stream_clear(&encoder.stream);
    vorbis_block_clear(&encoder.block);
    vorbis_dsp_clear(&encoder.dsp);
    vorbis_comment_clear(&encoder.comment);
    vorbis_info_clear(&encoder.info);
}

// Writes out every page the stream holds, full or not.
bool flushPages(Encoder& encoder, std::FILE* file)
{
    ogg_page page;
    while (ogg_stream_flush(&encoder.stream, &page))
        if (!writePage(file, page))
            return false;
    return true;
}

bool writeHeaders(Encoder& encoder, std::FILE* file)
{
    ogg_packet identification, comment, codebooks;
    vorbis_analysis_headerout(&encoder.dsp, &encoder.comment, &identification, &comment, &codebooks);
    ogg_stream_packetin(&encoder.stream, &identification);
    ogg_stream_packetin(&encoder.stream, &comment);
    ogg_stream_packetin(&encoder.stream, &codebooks);
    // the audio starts on a page of its own, as decoders expect
    return flushPages(encoder, file);
}

// Encodes whatever audio the encoder has enough of and writes the full pages.
bool drainEncoder(Encoder& encoder, std::FILE* file)
{
    while (vorbis_analysis_blockout(&encoder.dsp, &encoder.block) == 1) {
        vorbis_analysis(&encoder.block, nullptr);
        vorbis_bitrate_addblock(&encoder.block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&encoder.dsp, &packet)) {
            ogg_stream_packetin(&encoder.stream, &packet);
            ogg_page page;
            while (ogg_stream_pageout(&encoder.stream, &page))
                if (!writePage(file, page))
                    return false;
        }
    }
    return true;
}

// Hands the encoder exactly the given frames, then the end of stream: the
// last page's position then tells decoders to stop at the last real frame.
bool encodeFrames(Encoder& encoder, const std::vector<float>& left, const std::vector<float>& right,
                  std::FILE* file)
{
    constexpr std::size_t kChunk = 4096; // frames handed over at a time
    for (std::size_t at = 0; at < left.size(); at += kChunk) {
        const std::size_t count = std::min(kChunk, left.size() - at);
        float** buffer = vorbis_analysis_buffer(&encoder.dsp, int(count));
        std::copy_n(left.begin() + std::ptrdiff_t(at), count, buffer[0]);
        std::copy_n(right.begin() + std::ptrdiff_t(at), count, buffer[1]);
        vorbis_analysis_wrote(&encoder.dsp, int(count));
        if (!drainEncoder(encoder, file))
            return false;
    }
    vorbis_analysis_wrote(&encoder.dsp, 0);
    return drainEncoder(encoder, file) && flushPages(encoder, file);
}

} // namespace

void writeOggVorbis(const std::string& path, const std::vector<float>& left, const std::vector<float>& right)
{
    Encoder encoder;
    openEncoder(encoder);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const bool written = file && writeHeaders(encoder, file) && encodeFrames(encoder, left, right, file);
    closeEncoder(encoder);
    const bool closed = file && std::fclose(file) == 0;
    if (!written || !closed)
        throw std::runtime_error("cannot write " + path);
}

DecodedSound readOggVorbis(const std::string& path)
{
    DecodedSound decoded;
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0)
        return decoded;
    decoded.channels = ov_info(&file, -1)->channels;
    decoded.rate = ov_info(&file, -1)->rate;
    decoded.reportedFrames = ov_pcm_total(&file, -1);
    decoded.sides.resize(std::size_t(decoded.channels));
    float** pcm = nullptr;
    int section = 0;
    long count = 0;
    while ((count = ov_read_float(&file, &pcm, 4096, &section)) > 0)
        for (std::size_t side = 0; side < decoded.sides.size(); ++side)
            decoded.sides[side].insert(decoded.sides[side].end(), pcm[side], pcm[side] + count);
    ov_clear(&file);
    return decoded;
}
