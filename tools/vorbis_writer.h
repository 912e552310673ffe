#pragma once
// Encodes planar float samples (-1..1) as an Ogg Vorbis file with libvorbisenc. Used by the tools
// marked "// tool-uses: vorbisenc" only; the game decodes with Tremor.
//
// The output depends on the samples and the arguments alone: the stream's serial number is fixed
// and the comment holds nothing but the encoder's vendor string, so the same input gives the same
// bytes on every run.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace vorbis_writer {

inline bool WritePages(ogg_stream_state& stream, std::FILE* out, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        if (std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), out) !=
                static_cast<std::size_t>(page.header_len) ||
            std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), out) !=
                static_cast<std::size_t>(page.body_len))
            return false;
    }
    return true;
}

// Writes `channels` (one vector per channel, all of one length) at `rate` samples per second with
// the variable-bit-rate quality (-0.1 .. 1). Returns an error text, empty on success.
inline std::string Write(const std::string& path, long rate, const std::vector<std::vector<float>>& channels,
                         float quality)
{
    if (channels.empty() || channels.size() > 2)
        return "one or two channels";
    const long total = static_cast<long>(channels[0].size());
    for (const auto& c : channels)
        if (static_cast<long>(c.size()) != total)
            return "channels of different lengths";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return "cannot create " + path;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, static_cast<long>(channels.size()), rate, quality) != 0) {
        vorbis_info_clear(&info);
        std::fclose(out);
        return "the encoder refuses this format";
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1); // a fixed serial number: the same input gives the same file
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    bool ok = WritePages(stream, out, true);

    long done = 0;
    bool ended = false;
    while (ok && !ended) {
        const long count = std::min(1024L, total - done);
        if (count <= 0) {
            vorbis_analysis_wrote(&dsp, 0); // the end: what follows flushes the last packets
            ended = true;
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (std::size_t c = 0; c < channels.size(); ++c)
                std::copy_n(channels[c].begin() + done, count, buffer[c]);
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            done += count;
        }
        vorbis_block* b = &block;
        while (ok && vorbis_analysis_blockout(&dsp, b) == 1) {
            vorbis_analysis(b, nullptr);
            vorbis_bitrate_addblock(b);
            ogg_packet packet;
            while (ok && vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                ok = WritePages(stream, out, false);
            }
        }
    }
    ok = ok && WritePages(stream, out, true);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    ok = std::fclose(out) == 0 && ok;
    return ok ? std::string() : "could not write " + path;
}

} // namespace vorbis_writer
