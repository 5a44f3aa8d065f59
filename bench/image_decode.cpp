// image_decode.cpp -- decoding throughput of a 2048 x 2048 bitmap at 24 and at
// 8 bits per pixel, in megapixels per second: DecodeDibFile beside SDL's own
// SDL_LoadBMP followed by conversion to packed 24-bit RGB. Both deliver the
// same thing (red, green, blue bytes, rows packed).
//
// Each benchmark runs 9 times (--benchmark_repetitions), the runs of all four
// shuffled together so that a busy machine slows both sides alike. Prints the
// median throughputs and ours / SDL for each depth at the end, by real time
// and by processor time (which a machine shared with other work disturbs
// less); the goal is a ratio of at least 1.5 at 24 bits and 1.2 at 8 bits.
#include "image/image.h"

#include "platform/platform_test.h"
#include "tools/byte_write.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

constexpr int BENCH_SIDE = 2048;
constexpr double BENCH_MEGAPIXELS = BENCH_SIDE * BENCH_SIDE / 1e6;

static std::string g_dir;
static std::string g_paths[33];  // by bits per pixel

// A bitmap with a file header and an info header whose pixels vary across
// the picture, so that no shortcut for uniform data can help.
static std::string WriteBitmap(int bitCount) {
    int tableSize = bitCount == 8 ? 256 : 0;
    std::size_t stride = (static_cast<std::size_t>(BENCH_SIDE) * bitCount / 8 + 3) & ~std::size_t{3};
    std::uint32_t offset = 14 + 40 + 4 * tableSize;
    std::vector<std::uint8_t> out = {'B', 'M'};
    Put32(&out, static_cast<std::uint32_t>(offset + stride * BENCH_SIDE));
    Put32(&out, 0);
    Put32(&out, offset);
    Put32(&out, 40);
    Put32(&out, BENCH_SIDE);
    Put32(&out, BENCH_SIDE);
    Put16(&out, 1);
    Put16(&out, static_cast<std::uint32_t>(bitCount));
    Put32(&out, 0);
    Put32(&out, static_cast<std::uint32_t>(stride * BENCH_SIDE));
    Put32(&out, 2835);
    Put32(&out, 2835);
    Put32(&out, 0);
    Put32(&out, 0);
    for (int i = 0; i < tableSize; i++) {
        out.push_back(static_cast<unsigned char>(i * 3 + 1));
        out.push_back(static_cast<unsigned char>(255 - i));
        out.push_back(static_cast<unsigned char>(i * 37 + 5));
        out.push_back(0);
    }
    std::uint32_t state = 1;
    for (int y = 0; y < BENCH_SIDE; y++) {
        for (std::size_t x = 0; x < stride; x++) {
            state = state * 1103515245u + 12345u;
            out.push_back(static_cast<unsigned char>((x + y) ^ (state >> 24)));
        }
    }
    std::string path = g_dir + "/bench" + std::to_string(bitCount) + ".bmp";
    if (!WriteFileBytes(path, out)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    return path;
}

static void BM_OursDecodeDibFile(benchmark::State& state) {
    const char* path = g_paths[state.range(0)].c_str();
    for (auto _ : state) {
        RgbImage* image = DecodeDibFile(path);
        if (image == nullptr) {
            state.SkipWithError("DecodeDibFile failed");
            break;
        }
        benchmark::DoNotOptimize(image->pixels[0]);
        std::free(image->pixels);
        std::free(image);
    }
    state.counters["Mpix/s"] =
        benchmark::Counter(BENCH_MEGAPIXELS, benchmark::Counter::kIsIterationInvariantRate);
}

static void BM_SdlLoadBmpToRgb24(benchmark::State& state) {
    const char* path = g_paths[state.range(0)].c_str();
    for (auto _ : state) {
        SDL_Surface* loaded = SDL_LoadBMP(path);
        SDL_Surface* rgb =
            loaded != nullptr ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0) : nullptr;
        if (rgb == nullptr) {
            state.SkipWithError(SDL_GetError());
            SDL_FreeSurface(loaded);
            break;
        }
        benchmark::DoNotOptimize(static_cast<unsigned char*>(rgb->pixels)[0]);
        SDL_FreeSurface(rgb);
        SDL_FreeSurface(loaded);
    }
    state.counters["Mpix/s"] =
        benchmark::Counter(BENCH_MEGAPIXELS, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_OursDecodeDibFile)->Arg(24)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SdlLoadBmpToRgb24)->Arg(24)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// Passes everything on to the console and keeps the median throughput of
// each benchmark, by real time and by processor time.
class ThroughputReporter : public benchmark::ConsoleReporter {
  public:
    struct Throughput {
        double real;       // megapixels per second of real time
        double processor;  // megapixels per second of processor time
    };
    std::map<std::string, Throughput> median;
    int repetitions = 0;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            bool isMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // A single run is its own median.
            bool isSingle = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (!isMedian && !isSingle) continue;
            double toSeconds = benchmark::GetTimeUnitMultiplier(run.time_unit);
            median[run.run_name.str()] = {BENCH_MEGAPIXELS / (run.GetAdjustedRealTime() / toSeconds),
                                          BENCH_MEGAPIXELS / (run.GetAdjustedCPUTime() / toSeconds)};
            repetitions = isMedian ? static_cast<int>(run.repetitions) : 1;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

int main(int argc, char** argv) {
    char dir[] = "/tmp/tessavine-bench-XXXXXX";
    if (mkdtemp(dir) == nullptr) return 1;
    g_dir = dir;
    g_paths[24] = WriteBitmap(24);
    g_paths[8] = WriteBitmap(8);
    TestingRecordMessageBoxes(true);

    // Our defaults first: flags given on the command line come later and win.
    std::vector<char*> args = {argv[0]};
    char repetitions[] = "--benchmark_repetitions=9";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char aggregatesOnly[] = "--benchmark_display_aggregates_only=true";
    args.insert(args.end(), {repetitions, interleaving, aggregatesOnly});
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    char** arguments = args.data();
    benchmark::Initialize(&count, arguments);
    ThroughputReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    for (int bits : {24, 8}) {
        std::string suffix = "/" + std::to_string(bits) + "/real_time";
        auto ours = reporter.median.find("BM_OursDecodeDibFile" + suffix);
        auto sdl = reporter.median.find("BM_SdlLoadBmpToRgb24" + suffix);
        if (ours == reporter.median.end() || sdl == reporter.median.end()) continue;
        std::printf(
            "%2d bits: ours %.1f Mpix/s, SDL %.1f Mpix/s, ours/SDL %.2f (medians of %d runs; "
            "by processor time %.1f / %.1f = %.2f)\n",
            bits, ours->second.real, sdl->second.real, ours->second.real / sdl->second.real,
            reporter.repetitions, ours->second.processor, sdl->second.processor,
            ours->second.processor / sdl->second.processor);
    }

    unlink(g_paths[24].c_str());
    unlink(g_paths[8].c_str());
    rmdir(dir);
    return 0;
}
