// Speed figures a host depends on: import, reset-map and checkpoint build,
// scrubbing, playing and the track text, over long caption files given on the
// command line (--NAME=FILE, e.g. --scc=FILE --mcc30=FILE).
#include <krocaptioning/Captioning>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace krocaptioning;
using kromediatypes::kTime_Zero;
using kromediatypes::TickTime;

// Filled by main before RegisterAll runs. The benchmarks look paths up with names taken from this
// same map, so operator[] finds an existing entry and adds none. Being a sorted map, it registers
// the inputs in name order, not command line order.
std::map<std::string, std::string> gInputs;  // name -> path

// Opening with ios::ate puts the read position at the end, so tellg gives the size without reading
// the content. A file that cannot be opened counts as 0 bytes.
std::uint64_t FileSize(const std::string& inPath) {
    std::ifstream file(inPath, std::ios::binary | std::ios::ate);
    return file ? static_cast<std::uint64_t>(file.tellg()) : 0;
}

// Imports in two steps, through a FileData holding the whole file, where ImportTrack goes straight
// into the track. This one feeds CachedTrack, so its cost does not enter the ImportConvert
// figures.
DataPtr LoadTrack(const std::string& inPath) {
    FileData fileData;
    ImportCaptionFile(krocore::UTF8to16(inPath), fileData);
    DataPtr track(new Data);
    ConvertFileDataToCaptionData(fileData, *track, kTime_Zero);
    return track;
}

// The stream a viewer would pick: service 1 for 708 caption data, CC1 otherwise.
DecodeStream DefaultStream() {
    DecodeStream stream;
    stream.SetDecode608Stream(DecodeStream::kDecode608Stream_CC1);
    stream.SetDecode708Stream(DecodeStream::kDecode708Stream_Service1);
    return stream;
}

// Tracks are loaded once per input and shared by the benchmarks.
const Data& CachedTrack(const std::string& inName) {
    static std::map<std::string, DataPtr> sTracks;
    // The first request for a name creates a null pointer here, which the next line takes as the
    // sign to load. Entries are never removed and map nodes do not move, so the returned reference
    // stays valid while other tracks are added.
    DataPtr& track = sTracks[inName];
    if (!track) track = LoadTrack(gInputs[inName]);
    return *track;
}

// Gives the times of the first and last chunk with the track's time offset taken off, the form in
// which the benchmarks pass times to the decoder. An empty track has no last chunk to step back to
// from end(), so it yields zero for both.
std::pair<TickTime, TickTime> TrackSpan(const Data& inTrack) {
    const TrackChunks& chunks = inTrack.GetChunks();
    if (chunks.empty()) return {kTime_Zero, kTime_Zero};
    return {chunks.begin().Time() - inTrack.GetTimeOffset(), (--chunks.end()).Time() - inTrack.GetTimeOffset()};
}

// Import and conversion as a host does it in one go: straight into the track.
DataPtr ImportTrack(const std::string& inPath) {
    FileData headers;
    DataPtr track(new Data);
    ImportCaptionFileToTrack(krocore::UTF8to16(inPath), kTime_Zero, headers, *track);
    return track;
}

void BM_ImportConvert(benchmark::State& state, const std::string& inName) {
    const std::string& path = gInputs[inName];
    // The size is read once, ahead of the loop, so that this file access stays out of the timing.
    // Each iteration imports the whole file, hence size times iterations as the bytes processed.
    const std::uint64_t bytes = FileSize(path);
    for (auto _ : state) {
        DataPtr track = ImportTrack(path);
        benchmark::DoNotOptimize(track->GetChunkCount());
        // A host keeps the track it imported, so dropping it is not timed.
        state.PauseTiming();
        track.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}

// Every iteration needs a new copy, since the first search of a track builds the map and a second
// search would find it ready. Copying and destroying happen with the timer paused. The items are
// chunks, so the rate reads as chunks per second.
void BM_ResetMapBuild(benchmark::State& state, const std::string& inName) {
    const Data& master = CachedTrack(inName);
    const DecodeStream stream = DefaultStream();
    for (auto _ : state) {
        state.PauseTiming();
        DataPtr fresh(new Data(master));  // the master is never searched, so the copy has no reset map
        state.ResumeTiming();
        // At time zero no look-back applies: only the map and index are built.
        benchmark::DoNotOptimize(fresh->FindResetPoint(kTime_Zero, stream));
        state.PauseTiming();
        fresh.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(master.GetChunkCount()) * state.iterations());
}

// The stream's decoded checkpoints, built by its first decode from scratch on
// a copy whose reset map and index are already built (so that only the
// checkpoints are timed), beside the reset map build above.
void BM_CheckpointBuild(benchmark::State& state, const std::string& inName) {
    const Data& master = CachedTrack(inName);
    const DecodeStream stream = DefaultStream();
    // Halfway between the first and last chunk, worked out in ticks: a track running from tick
    // 1000 to tick 5000 is decoded up to tick 3000.
    const TickTime middle = TickTime::TicksToTime((TrackSpan(master).first.GetTicks() + TrackSpan(master).second.GetTicks()) / 2);
    for (auto _ : state) {
        state.PauseTiming();
        DataPtr fresh(new Data(master));
        // Builds the reset map and index while the timer is still paused. Without this call the
        // decode below would have to build them, and their cost would be counted as checkpoint
        // time.
        fresh->FindResetPoint(kTime_Zero, stream);
        state.ResumeTiming();
        // An empty model makes the call decode from scratch instead of continuing an earlier
        // result.
        CaptioningModelPtr model;
        GetModelFromData(*fresh, kTime_Zero, middle, stream, model);
        benchmark::DoNotOptimize(model.get());
        state.PauseTiming();
        model.reset();
        fresh.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(master.GetChunkCount()) * state.iterations());
}

// Sorts the caller's vector in place, so the order of the samples is lost. The index is the
// fraction of the count, rounded down: with 4 values, 0.5 picks index 2 and 0.99 picks index 3. A
// fraction of 1.0 would land one past the end, which the min prevents. The empty check must come
// before the index, because size() - 1 wraps around at zero.
double Percentile(std::vector<double>& ioValues, double inFraction) {
    std::sort(ioValues.begin(), ioValues.end());
    if (ioValues.empty()) return 0.0;
    const std::size_t index = std::min(ioValues.size() - 1, static_cast<std::size_t>(inFraction * ioValues.size()));
    return ioValues[index];
}

// GetModelFromData from scratch at random times; the stream's caches and
// checkpoints are built first. Reports the checkpoints' bytes beside the
// bytes of the track's chunks.
void BM_Scrub(benchmark::State& state, const std::string& inName) {
    const Data& track = CachedTrack(inName);
    const DecodeStream stream = DefaultStream();
    const auto span = TrackSpan(track);
    {
        // An untimed decode up to the last chunk, its model thrown away, so that the first timed
        // call does not pay for building the caches.
        CaptioningModelPtr first;
        GetModelFromData(track, kTime_Zero, span.second, stream, first);
    }
    const int calls = static_cast<int>(state.range(0));
    // The fixed seed makes successive runs with the same library build and track scrub to the same
    // times, which keeps their figures comparable. The distribution includes both ends, so the
    // first and last chunk can be picked, and an empty track simply gives zero every time.
    std::mt19937_64 random(20261222);
    std::uniform_int_distribution<std::int64_t> pick(span.first.GetTicks(), span.second.GetTicks());
    std::vector<TickTime> times(calls);
    for (TickTime& time : times) time = TickTime::TicksToTime(pick(random));
    std::vector<double> micros;
    micros.reserve(calls);
    for (auto _ : state) {
        // Cleared on each pass, so the percentiles describe the last pass only. RegisterAll asks
        // for a single iteration, which makes that the whole run. The space reserved above keeps
        // reallocation from happening between samples.
        micros.clear();
        for (const TickTime& time : times) {
            const auto start = std::chrono::steady_clock::now();
            // A new empty model per call keeps each scrub independent of the one before. It is
            // destroyed after the stop time is taken, so its destruction is not part of the
            // sample.
            CaptioningModelPtr model;
            GetModelFromData(track, kTime_Zero, time, stream, model);
            benchmark::DoNotOptimize(model.get());
            const auto stop = std::chrono::steady_clock::now();
            micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
        }
    }
    state.counters["median_us"] = Percentile(micros, 0.5);
    state.counters["p99_us"] = Percentile(micros, 0.99);
    const Data::MemoryUse use = track.GetMemoryUse(stream);
    state.counters["chunk_bytes"] = static_cast<double>(use.mChunkBytes);
    state.counters["checkpoint_bytes"] = static_cast<double>(use.mCheckpointBytes);
    state.counters["checkpoints"] = static_cast<double>(use.mCheckpointCount);
}

// GetModelFromData continuing with the handed-back model, one frame per call.
void BM_Play(benchmark::State& state, const std::string& inName) {
    const Data& track = CachedTrack(inName);
    const DecodeStream stream = DefaultStream();
    std::vector<TickTime> times;
    times.reserve(track.GetChunkCount());
    // Chunk times carry the track's offset. Taking it off here, outside the timing, gives one
    // decode time per chunk.
    for (const ChunkView chunk : track.GetChunks()) times.push_back(chunk.mTime - track.GetTimeOffset());
    double totalMicros = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CaptioningModelPtr model;
        // The first frame is decoded from time zero to set up the model, which is why the loop
        // below starts at index 1. An empty track decodes once at time zero and skips the loop.
        TickTime previous = times.empty() ? kTime_Zero : times.front();
        GetModelFromData(track, kTime_Zero, previous, stream, model);
        for (std::size_t i = 1; i < times.size(); ++i) {
            // The range starts one tick after the previous end, so a chunk already decoded is not
            // fed to the same model twice. The model is passed back in on each call and carries
            // the caption state forward.
            GetModelFromData(track, previous + TickTime::TicksToTime(1), times[i], stream, model);
            previous = times[i];
        }
        benchmark::DoNotOptimize(model.get());
        totalMicros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }
    const double frames = static_cast<double>(times.size()) * static_cast<double>(state.iterations());
    // Microseconds over all passes divided by chunks times passes: 5000 us for one pass over 1000
    // chunks gives 5. An empty track reports 0 instead of dividing by zero.
    state.counters["us_per_frame"] = frames > 0 ? totalMicros / frames : 0.0;
}

// DecodeModelForward over the whole track, the revision read after every
// chunk the decoder took, as a whole-file reader does.
void BM_DecodeForward(benchmark::State& state, const std::string& inName) {
    const Data& track = CachedTrack(inName);
    const DecodeStream stream = DefaultStream();
    const auto span = TrackSpan(track);
    double totalMicros = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CaptioningModelPtr model;
        std::uint64_t changes = 0;
        std::uint64_t revision = 0;
        DecodeModelForward(track, span.first, span.second, stream, model,
                           [&](const TickTime&, const ChunkView&, bool inDecoded) {
                               if (!inDecoded) return;
                               const std::uint64_t now = model->GetRevision();
                               // Counts the chunks after which the revision differs from the last
                               // one seen. The count starts from revision 0, and handing it to
                               // DoNotOptimize keeps the reads from being optimised away.
                               changes += now != revision ? 1 : 0;
                               revision = now;
                           });
        benchmark::DoNotOptimize(changes);
        totalMicros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }
    const double frames = static_cast<double>(track.GetChunkCount()) * static_cast<double>(state.iterations());
    state.counters["us_per_frame"] = frames > 0 ? totalMicros / frames : 0.0;
}

// The text lives outside the loop because its length after the last pass is needed for the
// throughput figure.
void BM_SerializeOut(benchmark::State& state, const std::string& inName) {
    const Data& track = CachedTrack(inName);
    std::u16string text;
    for (auto _ : state) {
        track.SerializeOutToString(text);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(text.size()) * state.iterations());
}

// The text is written once before the timing. Unlike in ImportConvert, the new track is destroyed
// inside the timed iteration, so each figure covers creating, reading and dropping a track.
void BM_SerializeIn(benchmark::State& state, const std::string& inName) {
    std::u16string text;
    CachedTrack(inName).SerializeOutToString(text);
    for (auto _ : state) {
        DataPtr track(new Data);
        track->SerializeInFromString(text);
        benchmark::DoNotOptimize(track->GetChunkCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(text.size()) * state.iterations());
}

// The order matters for one input: ResetMapBuild and CheckpointBuild copy the shared track and
// count on it not having been searched, so they are registered ahead of Scrub, Play and
// DecodeForward, which decode from that track. Those three run a single iteration, as one pass
// already covers many calls or the whole track and they keep their own clock.
void RegisterAll(int inScrubCalls) {
    for (const auto& input : gInputs) {
        const std::string& name = input.first;
        benchmark::RegisterBenchmark(("ImportConvert/" + name).c_str(), BM_ImportConvert, name)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ResetMapBuild/" + name).c_str(), BM_ResetMapBuild, name)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("CheckpointBuild/" + name).c_str(), BM_CheckpointBuild, name)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Scrub/" + name).c_str(), BM_Scrub, name)->Arg(inScrubCalls)->Iterations(1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Play/" + name).c_str(), BM_Play, name)->Iterations(1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("DecodeForward/" + name).c_str(), BM_DecodeForward, name)->Iterations(1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("SerializeOut/" + name).c_str(), BM_SerializeOut, name)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("SerializeIn/" + name).c_str(), BM_SerializeIn, name)->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Must run before the loop below: it removes the benchmark library's own flags from argv.
    // Otherwise a flag such as --benchmark_filter=X would be taken for an input name.
    benchmark::Initialize(&argc, argv);
    int scrubCalls = 10000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::size_t equals = arg.find('=');
        // The rfind from position 0 tests for a leading "--". Once both tests pass, the equals
        // sign is at index 2 or later, so equals - 2 cannot wrap.
        if (arg.rfind("--", 0) != 0 || equals == std::string::npos) {
            std::fprintf(stderr, "kro_bench: unknown argument: %s\n", argv[i]);
            return 64;
        }
        // For --scc=a.scc the equals sign is at index 5, so the key is the 3 characters "scc" and
        // the value "a.scc". Only the first equals sign splits, so a path may contain more of
        // them. A name given twice keeps the last path.
        const std::string key = arg.substr(2, equals - 2);
        const std::string value = arg.substr(equals + 1);
        if (key == "scrub_calls") {
            // atoi gives 0 for text that is not a number, which is raised to 1, so Scrub has at
            // least one sample.
            scrubCalls = std::max(1, std::atoi(value.c_str()));
        } else {
            gInputs[key] = value;
        }
    }
    if (gInputs.empty()) {
        std::fprintf(stderr, "usage: kro_bench [benchmark flags] --NAME=FILE ... [--scrub_calls=N]\n");
        return 64;
    }
    RegisterAll(scrubCalls);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
