// tool-uses: mp3lame
// Writes an MP3 file holding a sine tone: the project's own MP3 test and seed
// files are made with it.
//
//   mp3_tone <out.mp3> <rate> <channels> <seconds> <frequency>
//
// The second channel of a stereo file carries twice the frequency, so that a
// reader that swaps or drops a channel is caught.
#include <lame/lame.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: mp3_tone <out.mp3> <rate> <channels> <seconds> <frequency>\n");
        return 2;
    }
    const int rate = std::atoi(argv[2]);
    const int channels = std::atoi(argv[3]);
    const double seconds = std::atof(argv[4]);
    const double frequency = std::atof(argv[5]);
    if (rate < 8000 || rate > 48000 || channels < 1 || channels > 2 || !(seconds > 0) || !(frequency > 0)) {
        std::fprintf(stderr, "mp3_tone: bad arguments\n");
        return 2;
    }
    const int total = static_cast<int>(seconds * rate);
    const double pi = std::acos(-1.0);
    std::vector<short> left(static_cast<std::size_t>(total)), right(static_cast<std::size_t>(total));
    for (int i = 0; i < total; ++i) {
        const double t = static_cast<double>(i) / rate;
        left[static_cast<std::size_t>(i)] = static_cast<short>(16000 * std::sin(2 * pi * frequency * t));
        right[static_cast<std::size_t>(i)] = static_cast<short>(16000 * std::sin(2 * pi * frequency * 2 * t));
    }

    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 1 ? MONO : STEREO);
    lame_set_brate(lame, 64);
    lame_set_quality(lame, 5);
    // No ID3 tags: the file holds only the encoder's own header frame and the audio.
    id3tag_init(lame);
    lame_set_write_id3tag_automatic(lame, 0);
    if (lame_init_params(lame) < 0) {
        std::fprintf(stderr, "mp3_tone: the encoder refused the settings\n");
        lame_close(lame);
        return 1;
    }
    std::vector<unsigned char> out(static_cast<std::size_t>(1.25 * total + 7200));
    int size = lame_encode_buffer(lame, left.data(), channels == 2 ? right.data() : left.data(), total, out.data(),
                                  static_cast<int>(out.size()));
    if (size >= 0) {
        const int tail = lame_encode_flush(lame, out.data() + size, static_cast<int>(out.size()) - size);
        size = tail >= 0 ? size + tail : -1;
    }
    if (size < 0) {
        std::fprintf(stderr, "mp3_tone: encoding failed\n");
        lame_close(lame);
        return 1;
    }
    out.resize(static_cast<std::size_t>(size));
    // The header frame at the start gets the final frame count and the encoder delay, so that the
    // decoder gives back the tone's exact length.
    std::vector<unsigned char> header(2880);
    const std::size_t header_size = lame_get_lametag_frame(lame, header.data(), header.size());
    lame_close(lame);
    if (header_size > 0 && header_size <= out.size())
        std::copy(header.begin(), header.begin() + static_cast<long>(header_size), out.begin());
    std::FILE* f = std::fopen(argv[1], "wb");
    if (f == nullptr || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "mp3_tone: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
