// tool-uses: vorbisenc
// Writes an Ogg Vorbis file holding a sine tone: the project's own Ogg test
// and seed files are made with it.
//
//   ogg_tone <out.ogg> <rate> <channels> <seconds> <frequency>
#include "vorbis_writer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Exactly five arguments must follow the program name. Any other count prints the usage line and
// exits with status 2, which is also the status for values that parse but fall out of range.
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
    // atol and atof give 0 for text they cannot parse, so non-numeric arguments fail these range
    // checks. The negated comparisons also reject a NaN duration or frequency.
    if (rate < 8000 || rate > 192000 || channels < 1 || channels > 2 || !(seconds > 0) || !(frequency > 0)) {
        std::fprintf(stderr, "ogg_tone: bad arguments\n");
        return 2;
    }
    // The frame count truncates toward zero: 1.5 seconds at 44100 Hz gives 66150 samples per
    // channel.
    const long total = static_cast<long>(seconds * static_cast<double>(rate));
    const double pi = std::acos(-1.0);
    std::vector<std::vector<float>> samples(static_cast<std::size_t>(channels),
                                            std::vector<float>(static_cast<std::size_t>(total)));
    for (long i = 0; i < total; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(rate);
        // Channel c plays frequency times (c + 1), so in stereo the second channel sounds an
        // octave above the first. The 0.5 factor keeps every sample within [-0.5, 0.5].
        for (int c = 0; c < channels; ++c)
            samples[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] =
                static_cast<float>(0.5 * std::sin(2 * pi * frequency * (c + 1) * t));
    }
    // The samples go in as one vector per channel. An empty returned string means the file was
    // written; any other text is printed as the error.
    const std::string error = vorbis_writer::Write(argv[1], rate, samples, 0.1f);
    if (!error.empty()) {
        std::fprintf(stderr, "ogg_tone: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
