// tool-uses: vorbisenc
// Writes an Ogg Vorbis file holding a sine tone: the project's own Ogg test
// and seed files are made with it.
//
//   ogg_tone <out.ogg> <rate> <channels> <seconds> <frequency>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool WritePages(ogg_stream_state& stream, std::FILE* out, bool flush)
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

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: ogg_tone <out.ogg> <rate> <channels> <seconds> <frequency>\n");
        return 2;
    }
    const long rate = std::atol(argv[2]);
    const int channels = std::atoi(argv[3]);
    const double seconds = std::atof(argv[4]);
    const double frequency = std::atof(argv[5]);
    if (rate < 8000 || rate > 192000 || channels < 1 || channels > 2 || !(seconds > 0) || !(frequency > 0)) {
        std::fprintf(stderr, "ogg_tone: bad arguments\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.1f) != 0) {
        std::fprintf(stderr, "ogg_tone: the encoder refuses this format\n");
        std::fclose(out);
        return 1;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1); // a fixed serial number: the same arguments give the same file
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    bool ok = WritePages(stream, out, true);

    const long total = static_cast<long>(seconds * static_cast<double>(rate));
    long done = 0;
    const double pi = std::acos(-1.0);
    bool ended = false;
    while (ok && !ended) {
        const long count = std::min(1024L, total - done);
        if (count <= 0) {
            vorbis_analysis_wrote(&dsp, 0); // the end: what follows flushes the last packets
            ended = true;
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (long i = 0; i < count; ++i) {
                const double t = static_cast<double>(done + i) / static_cast<double>(rate);
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = static_cast<float>(0.5 * std::sin(2 * pi * frequency * (c + 1) * t));
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            done += count;
        }
        while (ok && vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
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
    if (!ok)
        std::fprintf(stderr, "ogg_tone: could not write %s\n", argv[1]);
    return ok ? 0 : 1;
}
