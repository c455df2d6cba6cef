// Thread scaling: the same total work done by one thread and split over
// several threads, on tracks shared by all of them, as an editing host with a
// render thread, a UI thread and background jobs uses the library.
//
//   kro_thread_scaling --mcc=FILE [--threads=8] [--scrubs=80000] [--jobs=16] [--runs=3]
//
// Workloads:
//   scrub  GetModelFromData from scratch at random times of one shared track
//          (its reset maps built before timing), for service 1 and CC1 in turn;
//   track  whole-track work: reading the track text into a new track,
//          building its reset map and writing the text again.
// Prints one line per workload: "NAME THREADS SECONDS_1 SECONDS_N SPEEDUP",
// the times being the best of the runs (wall clock).
#include <krocaptioning/Captioning>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace krocaptioning;
using kromediatypes::kTime_Zero;
using kromediatypes::TickTime;

DataPtr LoadTrack(const std::string& inPath) {
    FileData fileData;
    if (!ImportCaptionFile(krocore::UTF8to16(inPath), fileData)) return nullptr;
    DataPtr track(new Data);
    ConvertFileDataToCaptionData(fileData, *track, kTime_Zero);
    return track;
}

// Runs inWork(unit) for units 0 .. inUnits-1 on inThreads threads, each
// thread taking the next unit as it gets free, as a host's worker pool does
// (a fixed split would hand a thread only the dearer units of a mix); the
// best wall time of inRuns runs, in seconds.
double BestTime(int inThreads, int inUnits, int inRuns, const std::function<void(int)>& inWork) {
    double best = 0.0;
    for (int run = 0; run < inRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        std::atomic<int> next{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < inThreads; ++t) {
            threads.emplace_back([&] {
                for (int unit = next++; unit < inUnits; unit = next++) inWork(unit);
            });
        }
        for (std::thread& thread : threads) thread.join();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (run == 0 || seconds < best) best = seconds;
    }
    return best;
}

void Report(const char* inName, int inThreads, double inOne, double inMany) {
    std::printf("%s %d %.4f %.4f %.2f\n", inName, inThreads, inOne, inMany, inMany > 0 ? inOne / inMany : 0.0);
}

int ArgumentValue(const std::string& inArgument, int inMinimum) {
    return std::max(inMinimum, std::atoi(inArgument.c_str()));
}

}  // namespace

int main(int argc, char** argv) {
    std::string path;
    int threads = 8;
    int scrubs = 80000;
    int jobs = 16;
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const std::size_t equals = argument.find('=');
        const std::string key = equals == std::string::npos ? argument : argument.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : argument.substr(equals + 1);
        if (key == "--mcc") path = value;
        else if (key == "--threads") threads = ArgumentValue(value, 1);
        else if (key == "--scrubs") scrubs = ArgumentValue(value, 1);
        else if (key == "--jobs") jobs = ArgumentValue(value, 1);
        else if (key == "--runs") runs = ArgumentValue(value, 1);
        else {
            std::fprintf(stderr, "kro_thread_scaling: unknown argument: %s\n", argv[i]);
            return 64;
        }
    }
    const DataPtr track = path.empty() ? nullptr : LoadTrack(path);
    if (!track || track->GetChunkCount() == 0) {
        std::fprintf(stderr, "usage: kro_thread_scaling --mcc=FILE [--threads=N] [--scrubs=N] [--jobs=N] [--runs=N]\n");
        return 64;
    }

    const DecodeStream streams[] = {
        DecodeStream(DecodeStream::kDecode608Stream_None, DecodeStream::kDecode708Stream_Service1),
        DecodeStream(DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode708Stream_None),
    };
    const TickTime first = track->GetChunks().begin().Time() - track->GetTimeOffset();
    const TickTime last = (--track->GetChunks().end()).Time() - track->GetTimeOffset();
    // Every stream's caches and checkpoints are built before the timing.
    for (const DecodeStream& stream : streams) {
        CaptioningModelPtr model;
        GetModelFromData(*track, kTime_Zero, last, stream, model);
    }
    std::mt19937_64 random(20261225);
    std::uniform_int_distribution<std::int64_t> pick(first.GetTicks(), last.GetTicks());
    std::vector<TickTime> times(static_cast<std::size_t>(scrubs));
    for (TickTime& time : times) time = TickTime::TicksToTime(pick(random));
    const auto scrub = [&](int inUnit) {
        CaptioningModelPtr model;
        GetModelFromData(*track, kTime_Zero, times[static_cast<std::size_t>(inUnit)], streams[inUnit % 2], model);
        if (!model) std::abort();
    };
    Report("scrub", threads, BestTime(1, scrubs, runs, scrub), BestTime(threads, scrubs, runs, scrub));

    std::u16string text;
    track->SerializeOutToString(text);
    const auto wholeTrack = [&](int) {
        DataPtr copy(new Data);
        copy->SerializeInFromString(text);
        copy->FindResetPoint(kTime_Zero, streams[0]);  // builds the reset map and index
        std::u16string again;
        copy->SerializeOutToString(again);
        if (again.size() != text.size()) std::abort();
    };
    Report("track", threads, BestTime(1, jobs, runs, wholeTrack), BestTime(threads, jobs, runs, wholeTrack));
    return 0;
}
