// The platform mixer mixing 32 resampled voices into one second of 44.1 kHz stereo output (the
// real-time factor is how many seconds of sound one second of mixing makes), and the sound
// manager's Ogg loader against a plain Tremor ov_read loop (a peer used only here) on the same
// file, with the time ratio printed at the end.
#include "framework/sound/dsound_manager.h"
#include "platform/audio.h"

#include <benchmark/benchmark.h>
#include <tremor/ivorbisfile.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ratio_reporter.h"
#include "support/test_paths.h"

namespace {

const std::string kOggFile = testsupport::test_data_dir() + "/sound/tone_stereo.ogg";

void BM_Mix32ResampledVoices(benchmark::State& state)
{
    auto mixer = platform::audio::Mixer::create_offline();
    const double pi = std::acos(-1.0);
    for (int v = 0; v < 32; ++v) {
        // Half a second of a mono 22050 Hz tone, played looping at a pitch of its own.
        auto pcm = std::make_shared<platform::audio::PcmBuffer>();
        pcm->format = {1, 22050, 16};
        for (int i = 0; i < 11025; ++i) {
            const auto s = static_cast<std::int16_t>(1000 * std::sin(2 * pi * (200 + 37 * v) * i / 22050.0));
            pcm->bytes.push_back(static_cast<std::uint8_t>(s & 0xFF));
            pcm->bytes.push_back(static_cast<std::uint8_t>((static_cast<std::uint16_t>(s) >> 8) & 0xFF));
        }
        platform::audio::VoiceHandle voice = mixer->add_voice(pcm);
        mixer->set_frequency(voice, 22050 + 731 * static_cast<std::uint32_t>(v));
        mixer->set_volume(voice, -300 * (v % 5));
        mixer->set_pan(voice, -8000 + 500 * v);
        mixer->play(voice, true);
    }
    std::vector<std::int16_t> block(1024 * 2);
    for (auto _ : state) {
        for (int done = 0; done < platform::audio::kOutputRate; done += 1024) {
            mixer->mix(block.data(), std::min(1024, platform::audio::kOutputRate - done));
            benchmark::DoNotOptimize(block.data());
        }
    }
    // Seconds of output made per second of mixing.
    state.counters["realtime_factor"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_LoadOggFile(benchmark::State& state)
{
    Wren::DSoundManager manager(platform::audio::Mixer::create_offline());
    for (auto _ : state) {
        if (!manager.LoadOggFile(0, kOggFile)) {
            state.SkipWithError("the Ogg file does not load");
            return;
        }
    }
}

// The peer: Tremor reading the file itself, decoded into one preallocated block.
void BM_PlainOvRead(benchmark::State& state)
{
    for (auto _ : state) {
        std::FILE* file = std::fopen(kOggFile.c_str(), "rb");
        OggVorbis_File vf;
        if (file == nullptr || ov_open(file, &vf, nullptr, 0) < 0) {
            if (file != nullptr)
                std::fclose(file);
            state.SkipWithError("the Ogg file does not open");
            return;
        }
        const vorbis_info* info = ov_info(&vf, -1);
        std::vector<char> pcm(static_cast<std::size_t>(ov_pcm_total(&vf, -1)) * info->channels * 2);
        std::size_t done = 0;
        int link = 0;
        while (done < pcm.size()) {
            const long n = ov_read(&vf, pcm.data() + done,
                                   static_cast<int>(std::min<std::size_t>(pcm.size() - done, 65536)), &link);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        benchmark::DoNotOptimize(pcm.data());
        ov_clear(&vf); // closes the file
    }
}

} // namespace

// Timed by the wall clock, as the closing line reads it, so that the realtime_factor counter is its
// figure (a rate counter divides by the CPU time otherwise); the run's name ends in "/real_time".
BENCHMARK(BM_Mix32ResampledVoices)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadOggFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainOvRead)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    RatioReporter reporter;
    const int status =
        benchratio::RunAndPrintRatios(argc, argv, "LoadOggFile / plain ov_read time ratio, 2 s stereo Ogg file",
                                      {{"LoadOggFile / ov_read", "BM_LoadOggFile", "BM_PlainOvRead"}}, &reporter);
    // One iteration mixes a second of output: seconds of sound a second of mixing.
    if (const double factor = reporter.PerSecond("BM_Mix32ResampledVoices/real_time", 1.0); factor > 0)
        std::printf("Mixer, 32 resampled voices: real-time factor %.1f (1 s of 44.1 kHz stereo)\n", factor);
    return status;
}
