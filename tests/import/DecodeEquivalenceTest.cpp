// A decode from scratch shows what a decode from the start shows: the model
// decoded from scratch at a time and the model reached by decoding forward
// one frame per call show a viewer the same windows and cells; the stream
// index and the walk over the chunks give the same models; and the forward
// decode of a range gives what GetModelFromData gives.
#include "support/CaptionPackets.h"
#include "support/Files.h"
#include "support/ModelDump.h"
#include "support/Pairs608.h"
#include "support/Tracks.h"

#include "track/StreamChunkFilter.h"
#include "track/StreamIndex.h"
#include "payload/PayloadReaders.h"
#include "support/ReadersForTests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kro_test;
using kromediatypes::FrameRate;
using kromediatypes::kTime_Zero;
using krocaptioning::StreamIndexAccess;

// Decodes forward one frame per call over the whole track and compares, at
// every frame where the screen changes, the frame before it, and every
// inSampleEvery-th frame, with a decode from scratch. Returns the number of
// frames compared.
std::int32_t ExpectScratchMatchesForward(const Data& inData, const DecodeStream& inStream, const FrameRate& inRate,
                                         std::int32_t inSampleEvery) {
    const kro_test::ChunkBytes& chunks = kro_test::ChunkBytesOf(inData);
    if (chunks.empty()) {
        ADD_FAILURE() << "empty track";
        return 0;
    }
    const TickTime end = std::prev(chunks.end())->first + TickTime::SecondsToTime(1.0);
    CaptioningModelPtr forward;
    std::string previous = VisibleContent(forward);
    TickTime previousTime = TickTime::TicksToTime(-1);
    std::int32_t compared = 0;
    std::int32_t mismatches = 0;
    auto compare = [&](const TickTime& inTime, const std::string& inForward) {
        ++compared;
        CaptioningModelPtr scratch;
        GetModelFromData(inData, kTime_Zero, inTime, inStream, scratch);
        const std::string fromScratch = VisibleContent(scratch);
        if (fromScratch != inForward && ++mismatches <= 3) {
            ADD_FAILURE() << "at " << inTime.GetSeconds() << " s (ticks " << inTime.GetTicks()
                          << ")\nforward:\n" << inForward << "from scratch:\n" << fromScratch;
        }
    };
    std::int64_t frame = 0;
    for (TickTime time = kTime_Zero; time < end; ++frame) {
        GetModelFromData(inData, previousTime + TickTime::TicksToTime(1), time, inStream, forward);
        const std::string now = VisibleContent(forward);
        if (now != previous) {
            if (frame > 0) compare(previousTime, previous);
            compare(time, now);
        } else if (frame % inSampleEvery == 0) {
            compare(time, now);
        }
        previous = now;
        previousTime = time;
        time.AddFrames(1, inRate);
    }
    EXPECT_EQ(mismatches, 0);
    return compared;
}

class GeneratedFile : public ::testing::Test {
protected:
    void SetUp() override {
        mScript = kro_test::SharedPath("tools/gencc.py");
        KRO_SKIP_WITHOUT(mScript);
    }

    // Runs the generator and imports its file into a track.
    DataPtr Generate(const std::string& inArguments, const std::string& inName) {
        const std::filesystem::path file = mDirectory.File(inName);
        const std::string command =
            "python3 '" + mScript.string() + "' " + inArguments + " -q -o '" + file.string() + "'";
        if (std::system(command.c_str()) != 0 || !std::filesystem::exists(file)) {
            ADD_FAILURE() << "generator failed: " << command;
            return nullptr;
        }
        FileData fileData;
        if (!ImportCaptionFile(krocore::UTF8to16(file.string()), fileData)) {
            ADD_FAILURE() << "cannot import " << file;
            return nullptr;
        }
        DataPtr data(new Data);
        ConvertFileDataToCaptionData(fileData, *data, kTime_Zero);
        return data;
    }

    std::filesystem::path mScript;
    kro_test::TemporaryDirectory mDirectory;
};

TEST_F(GeneratedFile, PopOn608) {
    const DataPtr data = Generate("scc --minutes 3 --mode popon --channel CC1 --seed 1", "popon.scc");
    ASSERT_TRUE(data);
    ASSERT_EQ(data->GetFormat(), Data::kDataFormat_608);
    EXPECT_GT(ExpectScratchMatchesForward(*data, DecodeStream(), kromediatypes::kFrameRate_NTSC2997, 5), 500);
}

TEST_F(GeneratedFile, PopOn608OnField2) {
    const DataPtr data = Generate("scc --minutes 3 --mode popon --channel CC3 --seed 2", "popon3.scc");
    ASSERT_TRUE(data);
    const DecodeStream cc3(DecodeStream::kDecode608Stream_CC3, DecodeStream::kDecode708Stream_Service1);
    EXPECT_GT(ExpectScratchMatchesForward(*data, cc3, kromediatypes::kFrameRate_NTSC2997, 5), 500);
}

// The generator's 708 windows outlive their captions, so its track is no case
// for the property above; it is one for packets as an encoder splits them.
// Each chunk filtered on its own gets exactly the blocks a pass over the whole
// track gives it, and many chunks need the reassembly to get them.
TEST_F(GeneratedFile, Mcc708ChunksFilteredAloneMatchOnePass) {
    const DataPtr data = Generate("mcc --minutes 3 --rate 30DF --content both --services 1,2 --seed 1", "both.mcc");
    ASSERT_TRUE(data);
    ASSERT_EQ(data->Get708Flavor(), Data::kDataFormat708Flavor_Both);
    for (const DecodeStream stream : {DecodeStream(), DecodeStream(DecodeStream::kDecode608Stream_CC1,
                                                                   DecodeStream::kDecode708Stream_Service2)}) {
        StreamChunkFilter pass(*data, stream);
        std::int32_t withBlocks = 0;
        std::int32_t differentAlone = 0;
        std::int32_t mismatches = 0;
        for (const ChunkView chunk : data->GetChunks()) {
            const TickTime& time = chunk.mTime;
            BinaryData expected;
            const bool found = pass.Append(chunk, expected);
            DataChunk alone;
            const bool foundAlone = FilterChunkForStream(*data, stream, kro_test::MakeChunk(time, chunk.CopyBytes()), alone);
            if (found != foundAlone || expected != alone.mData) {
                if (++mismatches <= 3) ADD_FAILURE() << "chunk at " << time.GetSeconds() << " s";
            }
            BinaryData single;
            const bool singleFound = Extract708ServiceBlock(chunk.CopyBytes(), stream, single);
            withBlocks += found ? 1 : 0;
            differentAlone += (singleFound != found || single != expected) ? 1 : 0;
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_GT(withBlocks, 100);
        EXPECT_GT(differentAlone, 20) << "packets spanning frames";
    }
}

// A 708 track of service 1 captions: each deletes all windows, defines a
// window, writes one to three rows and shows it, and is deleted again within
// ten seconds. The commands travel in packets of one block each, and every
// frame carries 2 to 10 triplets of 708 data, so most packets span frames.
DataPtr MakeRandom708Track(std::uint32_t inSeed, std::int64_t inFrames) {
    std::mt19937 random(inSeed);
    auto uniform = [&random](int inLow, int inHigh) { return std::uniform_int_distribution<int>(inLow, inHigh)(random); };

    std::vector<std::vector<Bytes>> jobs(static_cast<std::size_t>(inFrames));  // commands queued at a frame
    for (std::int64_t frame = 10; frame + 400 < inFrames;) {
        const int window = uniform(0, 7);
        std::vector<Bytes>& load = jobs[static_cast<std::size_t>(frame)];
        load.push_back({0x8C, 0xFF});  // DLW all
        const int rows = uniform(1, 3);
        load.push_back({static_cast<std::uint8_t>(0x98 + window), static_cast<std::uint8_t>(uniform(0, 7)),
                        static_cast<std::uint8_t>(uniform(0, 74)), static_cast<std::uint8_t>(uniform(0, 200)),
                        static_cast<std::uint8_t>(rows - 1), 0x1F, 0x09});  // DFx hidden
        for (int row = 0; row < rows; ++row) {
            if (row > 0) load.push_back({0x0D});  // CR
            const int length = uniform(3, 30);
            for (int i = 0; i < length; ++i) load.push_back({static_cast<std::uint8_t>(uniform(0x20, 0x7E))});
        }
        const std::int64_t shown = frame + uniform(15, 60);
        jobs[static_cast<std::size_t>(shown)].push_back({0x89, static_cast<std::uint8_t>(1 << window)});  // DSW
        const std::int64_t gone = shown + uniform(30, 200);
        jobs[static_cast<std::size_t>(gone)].push_back({0x8C, 0xFF});
        frame = gone + uniform(5, 60);
    }

    // Whole commands into blocks of at most 31 bytes, one block per packet.
    Triplets queue;
    std::size_t next = 0;
    std::uint8_t sequence = 0;
    std::vector<std::pair<std::int64_t, BinaryData>> payloads;
    for (std::int64_t frame = 0; frame < inFrames; ++frame) {
        Bytes block;
        auto flush = [&]() {
            if (block.empty()) return;
            const Triplets packet = PacketTriplets(MakePacket({{1, block}}, sequence++));
            queue.insert(queue.end(), packet.begin(), packet.end());
            block.clear();
        };
        for (const Bytes& command : jobs[static_cast<std::size_t>(frame)]) {
            if (block.size() + command.size() > 31) flush();
            block.insert(block.end(), command.begin(), command.end());
        }
        flush();
        Triplets triplets = {{kMarkerField1, 0x80, 0x80}, {kMarkerField2, 0x80, 0x80}};
        const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(uniform(2, 10)), queue.size() - next);
        triplets.insert(triplets.end(), queue.begin() + static_cast<std::ptrdiff_t>(next),
                        queue.begin() + static_cast<std::ptrdiff_t>(next + take));
        next += take;
        while (triplets.size() < 12) triplets.push_back({kMarkerPadding, 0x00, 0x00});
        payloads.emplace_back(frame, MakeCdpPayload(triplets, static_cast<std::uint16_t>(frame)));
    }
    return MakeTrack(Data::kDataFormat_708, payloads);
}

// Everything a decode leaves in a model: the content hash (windows, pens,
// cells, current attributes, time offset) and the editing state kept beside it.
std::string ModelState(const CaptioningModelPtr& inModel) {
    if (!inModel) return "<null>";
    const krocore::Guid hash = inModel->CalculateHash(krocore::geom::RectT<long>{}, krocore::geom::PointT<float>{});
    CaptioningModelEditorPtr editor(new CaptioningModelEditor(inModel));
    std::ostringstream out;
    out << krocore::UTF16to8(hash.AsString()) << " wide " << inModel->GetWideAspectRatio() << " valid "
        << editor->GetPaintingStyleValid() << " last " << editor->GetLast608Pair() << " current "
        << (editor->GetCurrentWindow() ? editor->GetCurrentWindow()->GetWindowID() : -1) << " cached";
    for (std::int32_t id = 0; id < kWindowSlots; ++id) out << ' ' << editor->GetCachedWindowVisible(id);
    return out.str();
}

// What a decoder makes for a null handle, handed in instead.
CaptioningModelPtr EmptyModelFor(const Data& inData) {
    const bool uses608 = inData.GetFormat() == Data::kDataFormat_608 ||
                         inData.Get708Flavor() == Data::kDataFormat708Flavor_608Only;
    return uses608 ? Create608Model() : CaptioningModelPtr(new CaptioningModel());
}

// The stream index built with a reset map and the walk over the chunk map
// (with its packet look-back) give the same models: from scratch at random
// times, continuing from random starts (many inside a packet), and playing on
// from a handed-back model. Both copies of inMaster sit 2 s away from track
// time; only the first is ever searched, so the second has no index.
void ExpectIndexedMatchesWalked(const Data& inMaster, const DecodeStream& inStream, std::uint32_t inSeed,
                                std::int32_t inTimes) {
    SCOPED_TRACE(::testing::Message() << "seed " << inSeed);
    const kro_test::ChunkBytes& chunks = kro_test::ChunkBytesOf(inMaster);
    ASSERT_FALSE(chunks.empty());
    DataPtr indexed(new Data(inMaster));
    DataPtr walked(new Data(inMaster));
    const TickTime offset = Seconds(2);
    indexed->SetTimeOffset(offset);
    walked->SetTimeOffset(offset);
    indexed->FindResetPoint(kTime_Zero, inStream);
    ASSERT_TRUE(StreamIndexAccess::Find(*indexed, inStream));

    std::mt19937_64 random(inSeed);
    const std::int64_t last = (std::prev(chunks.end())->first - offset + Seconds(1)).GetTicks();
    std::uniform_int_distribution<std::int64_t> anyTime(-Seconds(3).GetTicks(), last);
    std::uniform_int_distribution<std::int64_t> lookBack(0, Seconds(20).GetTicks());
    std::uniform_int_distribution<std::int64_t> playOn(0, Seconds(3).GetTicks());
    std::int32_t mismatches = 0;
    std::int32_t nonEmpty = 0;
    auto expectSame = [&](const char* inWhat, const TickTime& inTime, const CaptioningModelPtr& inIndexed,
                          const CaptioningModelPtr& inWalked) {
        const std::string state = ModelState(inIndexed);
        nonEmpty += VisibleText(inIndexed).empty() ? 0 : 1;
        if (state != ModelState(inWalked) && ++mismatches <= 3) {
            ADD_FAILURE() << inWhat << " at ticks " << inTime.GetTicks() << "\nindexed:\n"
                          << VisibleContent(inIndexed) << "walked:\n" << VisibleContent(inWalked);
        }
    };
    for (std::int32_t i = 0; i < inTimes; ++i) {
        // Times on a chunk and between chunks alike.
        const TickTime time = i % 2 == 0 ? TickTime::TicksToTime(anyTime(random))
                                         : std::next(chunks.begin(), static_cast<std::ptrdiff_t>(
                                                                         random() % chunks.size()))->first - offset;

        // From scratch on the indexed copy, against the walk over every chunk
        // from the track's start.
        CaptioningModelPtr scratch;
        GetModelFromData(*indexed, kTime_Zero, time, inStream, scratch);
        CaptioningModelPtr fromStart = EmptyModelFor(inMaster);
        GetModelFromData(*walked, kromediatypes::kTime_Min, time, inStream, fromStart);
        expectSame("scratch", time, scratch, fromStart);

        const TickTime start = time - TickTime::TicksToTime(lookBack(random));
        CaptioningModelPtr indexedPart = EmptyModelFor(inMaster);
        GetModelFromData(*indexed, start, time, inStream, indexedPart);
        CaptioningModelPtr walkedPart = EmptyModelFor(inMaster);
        GetModelFromData(*walked, start, time, inStream, walkedPart);
        expectSame("continued from a random start", time, indexedPart, walkedPart);

        const TickTime later = time + TickTime::TicksToTime(playOn(random));
        GetModelFromData(*indexed, time + Ticks(1), later, inStream, scratch);
        GetModelFromData(*walked, time + Ticks(1), later, inStream, fromStart);
        expectSame("played on", later, scratch, fromStart);
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(nonEmpty, inTimes / 4) << "most models should show captions";
    EXPECT_FALSE(StreamIndexAccess::Find(*walked, inStream)) << "the walked copy was searched";
}

const DecodeStream kService2(DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode708Stream_Service2);
const DecodeStream kCC3(DecodeStream::kDecode608Stream_CC3, DecodeStream::kDecode708Stream_Service1);
const DecodeStream kCC4(DecodeStream::kDecode608Stream_CC4, DecodeStream::kDecode708Stream_Service1);

TEST_F(GeneratedFile, IndexedDecodeMatchesChunkWalkOn608Tracks) {
    const DataPtr cc1 = Generate("scc --minutes 3 --mode mixed --channel CC1 --seed 3", "mixed1.scc");
    const DataPtr cc4 = Generate("scc --minutes 3 --mode mixed --channel CC4 --seed 4", "mixed4.scc");
    const DataPtr pairs =
        Generate("mcc --minutes 3 --rate 30DF --content 608 --cc608 CC1,CC3 --mode mixed --seed 5", "pairs.mcc");
    ASSERT_TRUE(cc1 && cc4 && pairs);
    ASSERT_EQ(pairs->Get708Flavor(), Data::kDataFormat708Flavor_608Only);
    ExpectIndexedMatchesWalked(*cc1, DecodeStream(), 1, 150);
    ExpectIndexedMatchesWalked(*cc4, kCC4, 2, 150);
    ExpectIndexedMatchesWalked(*pairs, DecodeStream(), 3, 150);
    ExpectIndexedMatchesWalked(*pairs, kCC3, 4, 150);
}

TEST_F(GeneratedFile, IndexedDecodeMatchesChunkWalkOn708Tracks) {
    const DataPtr both = Generate("mcc --minutes 3 --rate 60DF --content both --services 1,2 --style708 alternate "
                                  "--seed 6",
                                  "both60.mcc");
    ASSERT_TRUE(both);
    ASSERT_EQ(both->Get708Flavor(), Data::kDataFormat708Flavor_Both);
    ExpectIndexedMatchesWalked(*both, DecodeStream(), 5, 150);
    ExpectIndexedMatchesWalked(*both, kService2, 6, 150);
    const DataPtr random = MakeRandom708Track(3, 3 * 60 * 30);
    ExpectIndexedMatchesWalked(*random, DecodeStream(), 7, 150);
}

TEST(DecodeEquivalence, Random708PacketsSpanningFrames) {
    for (const std::uint32_t seed : {1u, 2u}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        const DataPtr data = MakeRandom708Track(seed, 3 * 60 * 30);
        ASSERT_EQ(data->Get708Flavor(), Data::kDataFormat708Flavor_Both);
        EXPECT_GT(ExpectScratchMatchesForward(*data, DecodeStream(), FrameRate(30, 1), 7), 500);
    }
}

// The caption file imported, decoded from scratch and forward on CC1 and CC2
// (services 1 and 2 of a 708 track).
void ExpectFileFromScratchMatchesForward(const std::string& inPath) {
    FileData fileData;
    ASSERT_TRUE(ImportCaptionFile(krocore::UTF8to16(inPath), fileData));
    Data data;
    ConvertFileDataToCaptionData(fileData, data, kTime_Zero);
    for (const DecodeStream stream : {DecodeStream(), DecodeStream(DecodeStream::kDecode608Stream_CC2,
                                                                   DecodeStream::kDecode708Stream_Service1)}) {
        ExpectScratchMatchesForward(data, stream, kromediatypes::kFrameRate_NTSC2997, 15);
    }
}

// Corpus files: the decode from scratch at any frame shows what the forward
// decode one frame per call shows, on CC1 and CC2 (608-all-features mixes
// them). FromScratchEqualsForwardTest checks every corpus file and stream.
TEST(DecodeEquivalence, CorpusFilesFromScratchMatchForward) {
    const std::filesystem::path corpus = kro_test::SharedPath("corpus");
    KRO_SKIP_WITHOUT(corpus);
    const char* const kFiles[] = {
        "FFmpeg/sub-scc-remux.scc",
        "cea608.js/rollup.scc",
        "dvrescue/many_attributes.dv.dvrescue.scc",
        "gst-plugins-rs/608-all-features.scc",
        "gst-plugins-rs/dn2018-1217.scc",
        "node-captions/time-test.scc",
        "pycaption/example.scc",
        "subtitleConverter/sccTest.scc",
        "subtitleConverter/test2.scc",
        "subtitleConverter/test4.scc",
        "subtitleConverter/test5.scc",
        "ttconv/paint-on.scc",
    };
    for (const char* name : kFiles) {
        SCOPED_TRACE(name);
        ExpectFileFromScratchMatchesForward((corpus / name).string());
    }
}

// Our samples, each caption started with its own mode code, on CC1 and CC2
// (or services 1 and 2).
TEST(DecodeEquivalence, SampleFilesFromScratchMatchForward) {
    for (const char* name : {"pop-on.scc", "roll-up.scc", "paint-on.scc", "colours.scc", "extended-characters.scc",
                             "two-windows.mcc"}) {
        SCOPED_TRACE(name);
        ExpectFileFromScratchMatchesForward(kro_test::SamplePath(name));
    }
}

// The stream index and the chunk walk agree on our samples too.
TEST(DecodeEquivalence, IndexedDecodeMatchesChunkWalkOnSampleFiles) {
    std::uint32_t seed = 10;
    for (const char* name : {"pop-on.scc", "roll-up.scc", "two-windows.mcc"}) {
        SCOPED_TRACE(name);
        FileData fileData;
        ASSERT_TRUE(ImportCaptionFile(krocore::UTF8to16(kro_test::SamplePath(name)), fileData));
        Data data;
        ConvertFileDataToCaptionData(fileData, data, kTime_Zero);
        ExpectIndexedMatchesWalked(data, DecodeStream(), seed++, 60);
    }
}


// ---- the forward decode --------------------------------------------------------

// What a decoder makes for a null handle on the stream: the 608 pairs of a
// track with 708 data too go to the 608 decoder.
CaptioningModelPtr EmptyModelFor(const Data& inData, const DecodeStream& inStream) {
    const bool pairs = inData.Get708Flavor() == Data::kDataFormat708Flavor_Both &&
                       inStream.GetDecode708Stream() == DecodeStream::kDecode708Stream_None;
    return pairs ? Create608Model() : EmptyModelFor(inData);
}

// What one DecodeModelForward run reports: every visited chunk's time, its
// decoded flag, and the model state at the chunks asked for.
struct ForwardRun {
    std::vector<TickTime> mTimes;
    std::vector<bool> mDecoded;
    std::map<std::int64_t, std::string> mStates;  // ticks -> ModelState
};

// Decodes [inFirst, inLast] in inCuts + 1 consecutive ranges, the model
// handed on, recording the states at the times in inSampled.
void RunForward(const Data& inData, const DecodeStream& inStream, const TickTime& inFirst, const TickTime& inLast,
                const std::vector<TickTime>& inCuts, const std::set<std::int64_t>& inSampled,
                CaptioningModelPtr& ioModel, ForwardRun& outRun) {
    std::vector<TickTime> bounds = {inFirst};
    bounds.insert(bounds.end(), inCuts.begin(), inCuts.end());
    for (std::size_t i = 0; i < bounds.size(); ++i) {
        const TickTime last = i + 1 < bounds.size() ? bounds[i + 1] - Ticks(1) : inLast;
        DecodeModelForward(inData, bounds[i], last, inStream, ioModel,
                           [&](const TickTime& inTime, const ChunkView& inChunk, bool inDecoded) {
                               // The stored chunk of that caller time, itself.
                               const TrackChunks& held = inData.GetChunks();
                               const auto stored = held.find(inTime + inData.GetTimeOffset());
                               EXPECT_TRUE(stored != held.end() && stored->mTime == inChunk.mTime &&
                                           stored->data() == inChunk.data() && stored->size() == inChunk.size());
                               outRun.mTimes.push_back(inTime);
                               outRun.mDecoded.push_back(inDecoded);
                               if (inSampled.count(inTime.GetTicks())) outRun.mStates[inTime.GetTicks()] = ModelState(ioModel);
                           });
    }
}

// The forward decode against GetModelFromData: it visits every chunk of the
// range in order, says "decoded" exactly for the chunks that hold bytes of the
// stream, and its model at a sampled chunk is the one GetModelFromData gives
// from the same start on a fresh model; cut into random slices, or run on a
// track whose stream index is built, it gives the same states. From a null
// model it starts from what playing from the track's start gives, as
// GetModelFromData from scratch does.
void ExpectForwardMatchesModelAtTime(const Data& inMaster, const DecodeStream& inStream, std::uint32_t inSeed,
                                     std::int32_t inSamples) {
    SCOPED_TRACE(::testing::Message() << "seed " << inSeed);
    const kro_test::ChunkBytes& chunks = kro_test::ChunkBytesOf(inMaster);
    ASSERT_GT(chunks.size(), 4u);
    // Caller time is track time less 2 s; the indexed copy has its index built.
    const TickTime offset = Seconds(2);
    DataPtr walked(new Data(inMaster));
    DataPtr indexed(new Data(inMaster));
    walked->SetTimeOffset(offset);
    indexed->SetTimeOffset(offset);
    indexed->FindResetPoint(kTime_Zero, inStream);
    ASSERT_TRUE(StreamIndexAccess::Find(*indexed, inStream));

    std::mt19937_64 random(inSeed);
    std::vector<TickTime> times;
    for (const auto& entry : chunks) times.push_back(entry.first - offset);
    // Every chunk of a short track, else random ones and the last.
    std::set<std::int64_t> sampled;
    const bool sampleAll = times.size() <= 4 * static_cast<std::size_t>(inSamples);
    for (std::size_t i = 0; i < times.size() && sampleAll; ++i) sampled.insert(times[i].GetTicks());
    for (std::int32_t i = 0; i < inSamples && !sampleAll; ++i) sampled.insert(times[random() % times.size()].GetTicks());
    sampled.insert(times.back().GetTicks());
    // The range starts at a chunk or just before one, in the first quarter of
    // a long track, at the first chunk of a short one.
    const std::size_t firstIndex = times.size() < 40 ? 0 : random() % (times.size() / 4);
    const std::int64_t before = static_cast<std::int64_t>(random() % 2);
    const TickTime first = times[firstIndex] - Ticks(before);
    const TickTime last = times.back() + Seconds(1);
    std::vector<TickTime> cuts;
    const auto span = static_cast<std::uint64_t>((last - first).GetTicks());
    for (std::int32_t i = 0; i < 6; ++i) cuts.push_back(first + Ticks(static_cast<std::int64_t>(random() % span)));
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    ForwardRun whole;
    CaptioningModelPtr wholeModel = EmptyModelFor(inMaster, inStream);
    RunForward(*walked, inStream, first, last, {}, sampled, wholeModel, whole);
    ASSERT_FALSE(whole.mTimes.empty());

    // Every chunk of the range, in order, flagged as the stream's bytes say.
    std::vector<TickTime> expectedTimes;
    for (const TickTime& time : times) {
        if (!(time < first)) expectedTimes.push_back(time);
    }
    EXPECT_EQ(whole.mTimes, expectedTimes);
    std::int32_t flagMismatches = 0;
    std::int32_t decodedCount = 0;
    for (std::size_t i = 0; i < whole.mTimes.size() && i < whole.mDecoded.size(); ++i) {
        BinaryData bytes;
        const bool has = GetStreamDataAt(*walked, inStream, whole.mTimes[i], bytes);
        decodedCount += whole.mDecoded[i] ? 1 : 0;
        if (has != whole.mDecoded[i] && ++flagMismatches <= 3) {
            ADD_FAILURE() << "decoded flag at ticks " << whole.mTimes[i].GetTicks();
        }
    }
    EXPECT_EQ(flagMismatches, 0);
    EXPECT_GT(decodedCount, 2);

    // The model at each sampled chunk, as GetModelFromData gives it.
    std::int32_t mismatches = 0;
    std::int32_t nonEmpty = 0;
    for (const auto& [ticks, state] : whole.mStates) {
        CaptioningModelPtr reference = EmptyModelFor(inMaster, inStream);
        GetModelFromData(*walked, first, Ticks(ticks), inStream, reference);
        nonEmpty += VisibleText(reference).empty() ? 0 : 1;
        if (ModelState(reference) != state && ++mismatches <= 3) {
            ADD_FAILURE() << "at ticks " << ticks << "\nreference:\n" << VisibleContent(reference);
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(nonEmpty, 0);

    // Slices with the model handed on, on either copy, give the same run.
    for (const DataPtr& data : {walked, indexed}) {
        ForwardRun sliced;
        CaptioningModelPtr model = EmptyModelFor(inMaster, inStream);
        RunForward(*data, inStream, first, last, cuts, sampled, model, sliced);
        EXPECT_EQ(sliced.mTimes, whole.mTimes);
        EXPECT_EQ(sliced.mDecoded, whole.mDecoded);
        EXPECT_EQ(sliced.mStates, whole.mStates) << (data == indexed ? "indexed" : "walked");
        EXPECT_EQ(ModelState(model), ModelState(wholeModel));
    }

    // A null model starts from what playing from the track's start gives
    // just before the range's first time.
    const TickTime middle = times[times.size() / 2];
    ForwardRun fromNull;
    CaptioningModelPtr nullModel;
    RunForward(*indexed, inStream, middle, last, {}, sampled, nullModel, fromNull);
    ASSERT_TRUE(nullModel);
    ASSERT_FALSE(fromNull.mTimes.empty());
    EXPECT_EQ(fromNull.mTimes.front(), middle);
    for (const auto& [ticks, state] : fromNull.mStates) {
        CaptioningModelPtr reference = EmptyModelFor(inMaster, inStream);
        GetModelFromData(*walked, kromediatypes::kTime_Min, Ticks(ticks), inStream, reference);
        EXPECT_EQ(ModelState(reference), state) << "from null at ticks " << ticks;
    }
}

TEST_F(GeneratedFile, ForwardDecodeMatchesModelAtTimeOn608Tracks) {
    const DataPtr popon = Generate("scc --minutes 3 --mode popon --channel CC1 --seed 11", "fpopon.scc");
    const DataPtr mixed = Generate("scc --minutes 3 --mode mixed --channel CC4 --seed 12", "fmixed4.scc");
    const DataPtr pairs =
        Generate("mcc --minutes 3 --rate 30DF --content 608 --cc608 CC1,CC3 --mode mixed --seed 13", "fpairs.mcc");
    ASSERT_TRUE(popon && mixed && pairs);
    ExpectForwardMatchesModelAtTime(*popon, DecodeStream(), 21, 60);
    ExpectForwardMatchesModelAtTime(*mixed, kCC4, 22, 60);
    ExpectForwardMatchesModelAtTime(*pairs, DecodeStream(), 23, 60);
    ExpectForwardMatchesModelAtTime(*pairs, kCC3, 24, 60);
}

TEST_F(GeneratedFile, ForwardDecodeMatchesModelAtTimeOn708Tracks) {
    const DataPtr both = Generate("mcc --minutes 3 --rate 60DF --content both --services 1,2 --style708 alternate "
                                  "--seed 14",
                                  "fboth60.mcc");
    ASSERT_TRUE(both);
    ExpectForwardMatchesModelAtTime(*both, DecodeStream(), 25, 60);
    ExpectForwardMatchesModelAtTime(*both, kService2, 26, 60);
    // The 608 pairs beside the 708 data.
    ExpectForwardMatchesModelAtTime(*both, DecodeStream(DecodeStream::kDecode608Stream_CC1,
                                                        DecodeStream::kDecode708Stream_None),
                                    27, 60);
    ExpectForwardMatchesModelAtTime(*MakeRandom708Track(4, 3 * 60 * 30), DecodeStream(), 28, 60);
}

TEST(DecodeEquivalence, ForwardDecodeMatchesModelAtTimeOnCorpusAndSamples) {
    std::vector<std::string> paths;
    for (const char* name : {"pop-on.scc", "roll-up.scc", "paint-on.scc", "two-windows.mcc"}) {
        paths.push_back(kro_test::SamplePath(name));
    }
    const std::filesystem::path corpus = kro_test::SharedPath("corpus");
    if (std::filesystem::exists(corpus)) {
        for (const char* name : {"gst-plugins-rs/608-all-features.scc", "cea608.js/rollup.scc", "ttconv/paint-on.scc",
                                 "gst-plugins-rs/dn2018-1217.scc", "pycaption/example.scc",
                                 "subtitleConverter/sccTest.scc"}) {
            paths.push_back((corpus / name).string());
        }
    }
    std::uint32_t seed = 30;
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        FileData fileData;
        ASSERT_TRUE(ImportCaptionFile(krocore::UTF8to16(path), fileData));
        Data data;
        ConvertFileDataToCaptionData(fileData, data, kTime_Zero);
        ExpectForwardMatchesModelAtTime(data, DecodeStream(), seed++, 40);
    }
    if (!std::filesystem::exists(corpus)) GTEST_SKIP() << "no " << corpus.string() << " (samples checked)";
}

// A track no decoder reads visits every chunk, undecoded, and leaves the
// model alone; a range that ends before it starts visits nothing.
TEST(DecodeEquivalence, ForwardDecodeWithoutDecoderAndEmptyRange) {
    DataPtr data(new Data);
    DataChunkList list;
    for (std::int64_t frame = 0; frame < 5; ++frame) list.push_back(MakeChunk(Frame(frame), BinaryData{0x94, 0x20}));
    data->SetData(static_cast<Data::DataFormat>(0), list);
    CaptioningModelPtr model;
    std::vector<TickTime> times;
    bool anyDecoded = false;
    DecodeModelForward(*data, Frame(1), Frame(3), DecodeStream(), model,
                       [&](const TickTime& inTime, const ChunkView&, bool inDecoded) {
                           times.push_back(inTime);
                           anyDecoded = anyDecoded || inDecoded;
                       });
    EXPECT_EQ(times, (std::vector<TickTime>{Frame(1), Frame(2), Frame(3)}));
    EXPECT_FALSE(anyDecoded);
    EXPECT_FALSE(model);

    const DataPtr track = MakeTrack(Data::kDataFormat_608, {{0, BinaryData{0x94, 0x20}}, {1, BinaryData{0xC1, 0xC2}}});
    CaptioningModelPtr kept = Create608Model();
    const std::string before = ModelState(kept);
    times.clear();
    DecodeModelForward(*track, Frame(1), Frame(0), DecodeStream(), kept,
                       [&](const TickTime& inTime, const ChunkView&, bool) { times.push_back(inTime); });
    EXPECT_TRUE(times.empty());
    EXPECT_EQ(ModelState(kept), before);
}

}  // namespace
