// The model decoded from scratch at a time is the model that playing the
// stream forward from the track's first chunk gives at that time: on every
// corpus file and on generated files of every mode, for the 608 streams
// CC1-CC4 and T1 and the 708 services, at every frame of a short track and at
// a few thousand random times and every change of the screen of a long one;
// and again after SetTimeOffset, SetData and SerializeInFromString change the
// track, whose checkpoints must then describe the new chunks.
#include "support/Files.h"
#include "support/ModelDump.h"
#include "support/Tracks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace kro_test;
using kromediatypes::kTime_Max;
using kromediatypes::kTime_Min;
using kromediatypes::kTime_Zero;

// A track is short when its chunks span at most this: it is checked at every frame.
const TickTime kShortSpan = Seconds(5 * 60);
// 29.97 frames per second: the frames of every rate a caption file has lie
// within one of these of a chunk, and chunk times are checked too.
const kromediatypes::FrameRate kCheckRate = kromediatypes::kFrameRate_NTSC2997;

// Everything a decode leaves: the hash (windows, cells, pens, time offset),
// the revision a host redraws by, and every editing state the dump shows.
std::string Everything(const CaptioningModelPtr& inModel) {
    if (!inModel) return "<null>";
    const krocore::Guid hash = inModel->CalculateHash(krocore::geom::RectT<long>{}, krocore::geom::PointT<float>{});
    return krocore::UTF16to8(hash.AsString()) + " revision " + std::to_string(inModel->GetRevision()) + " wide " +
           std::to_string(inModel->GetWideAspectRatio()) + "\n" + DumpModel(inModel);
}

bool Decodes608(const Data& inTrack, const DecodeStream& inStream) {
    return inTrack.GetFormat() == Data::kDataFormat_608 ||
           inTrack.Get708Flavor() == Data::kDataFormat708Flavor_608Only ||
           inStream.GetDecode708Stream() == DecodeStream::kDecode708Stream_None;
}

// The model a decoder starts a stream from; null for a track no decoder reads.
CaptioningModelPtr NewModel(const Data& inTrack, const DecodeStream& inStream) {
    const bool read = inTrack.GetFormat() == Data::kDataFormat_608 ||
                      (inTrack.GetFormat() == Data::kDataFormat_708 &&
                       inTrack.Get708Flavor() != Data::kDataFormat708Flavor_None);
    if (!read) return nullptr;
    return Decodes608(inTrack, inStream) ? Create608Model() : CaptioningModelPtr(new CaptioningModel());
}

// CC1-CC4 and T1 of the 608 pairs, and every 708 service that carries
// captions (service 1 at least) of a track with caption channel data.
std::vector<DecodeStream> StreamsToCheck(const Data& inTrack) {
    std::vector<DecodeStream> streams;
    const bool pairs = inTrack.GetFormat() == Data::kDataFormat_608 ||
                       inTrack.Get708Flavor() != Data::kDataFormat708Flavor_708Only;
    const bool services = inTrack.GetFormat() == Data::kDataFormat_708 &&
                          inTrack.Get708Flavor() != Data::kDataFormat708Flavor_608Only;
    // Beside 708 data the pairs are asked for with the 708 stream "none".
    const DecodeStream::Decode708Stream beside =
        services ? DecodeStream::kDecode708Stream_None : DecodeStream::kDecode708Stream_Service1;
    if (pairs) {
        for (const DecodeStream::Decode608Stream s608 :
             {DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode608Stream_CC2, DecodeStream::kDecode608Stream_CC3,
              DecodeStream::kDecode608Stream_CC4, DecodeStream::kDecode608Stream_T1}) {
            streams.emplace_back(s608, beside);
        }
    }
    if (services) {
        std::set<std::int32_t> numbers = {DecodeStream::kDecode708Stream_Service1};
        std::vector<DecodeStream> carrying;
        GetStreamsWithCaptions(inTrack, carrying);
        for (const DecodeStream& stream : carrying) {
            if (stream.GetDecode708Stream() != DecodeStream::kDecode708Stream_None) numbers.insert(stream.GetDecode708Stream());
        }
        for (const std::int32_t number : numbers) {
            streams.emplace_back(DecodeStream::kDecode608Stream_None, static_cast<DecodeStream::Decode708Stream>(number));
        }
    }
    return streams;
}

// A copy of the track read back from its text: same chunks and offset, no
// caches, so that its forward decode walks the chunks themselves.
DataPtr Uncached(const Data& inTrack) {
    std::u16string text;
    inTrack.SerializeOutToString(text);
    DataPtr copy(new Data);
    copy->SerializeInFromString(text);
    copy->SetTimeOffset(inTrack.GetTimeOffset());
    return copy;
}

std::vector<TickTime> ChunkTimes(const Data& inTrack) {
    std::vector<TickTime> times;
    for (const auto& entry : kro_test::ChunkBytesOf(inTrack)) times.push_back(entry.first - inTrack.GetTimeOffset());
    return times;
}

// The caller times at which the visible screen changes in a forward decode,
// and the tick before each (the last moment of what was shown before).
std::vector<TickTime> ScreenChanges(const Data& inReference, const DecodeStream& inStream) {
    std::vector<TickTime> changes;
    CaptioningModelPtr model = NewModel(inReference, inStream);
    if (!model) return changes;
    std::uint64_t shown = model->GetRevision();
    DecodeModelForward(inReference, kTime_Min, kTime_Max, inStream, model,
                       [&](const TickTime& inTime, const ChunkView&, bool inDecoded) {
                           if (!inDecoded || model->GetRevision() == shown) return;
                           shown = model->GetRevision();
                           changes.push_back(inTime - Ticks(1));
                           changes.push_back(inTime);
                       });
    return changes;
}

// The times to check: every frame and chunk of a short track; else
// inRandom random times and chunk times, and the screen changes (at most
// inRandom of them, spread over the track).
std::vector<TickTime> TimesToCheck(const Data& inReference, const DecodeStream& inStream, std::size_t inRandom,
                                   std::mt19937_64& ioRandom) {
    const std::vector<TickTime> chunks = ChunkTimes(inReference);
    std::vector<TickTime> times = {kTime_Min, kTime_Zero, kTime_Max};
    if (chunks.empty()) return times;
    const TickTime first = chunks.front() - Seconds(1);
    const TickTime last = chunks.back() + Seconds(1);
    if (!(kShortSpan < chunks.back() - chunks.front())) {
        for (TickTime time = first; time < last; time.AddFrames(1, kCheckRate)) times.push_back(time);
        times.insert(times.end(), chunks.begin(), chunks.end());
        return times;
    }
    std::uniform_int_distribution<std::int64_t> anyTime(first.GetTicks(), last.GetTicks());
    for (std::size_t i = 0; i < inRandom; ++i) {
        times.push_back(i % 2 == 0 ? Ticks(anyTime(ioRandom)) : chunks[ioRandom() % chunks.size()]);
    }
    const std::vector<TickTime> changes = ScreenChanges(inReference, inStream);
    const std::size_t step = std::max<std::size_t>(1, changes.size() / std::max<std::size_t>(inRandom, 1));
    for (std::size_t i = 0; i < changes.size(); i += step) times.push_back(changes[i]);
    return times;
}

// Decodes inTrack from scratch at every time to check and compares each model
// with the one the forward decode of an uncached copy has there. Returns how
// many of the models showed anything.
std::size_t ExpectScratchEqualsForward(const Data& inTrack, const DecodeStream& inStream, std::size_t inRandom,
                                       std::uint32_t inSeed) {
    SCOPED_TRACE(::testing::Message() << "stream " << inStream.GetDecode608Stream() << "/"
                                      << inStream.GetDecode708Stream() << " seed " << inSeed);
    const DataPtr reference = Uncached(inTrack);
    std::mt19937_64 random(inSeed);
    std::vector<TickTime> times = TimesToCheck(*reference, inStream, inRandom, random);
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());

    std::size_t mismatches = 0;
    std::size_t showing = 0;
    const auto compare = [&](const TickTime& inTime, const std::string& inForward) {
        CaptioningModelPtr scratch;
        GetModelFromData(inTrack, kTime_Zero, inTime, inStream, scratch);
        showing += VisibleText(scratch).empty() ? 0 : 1;
        if (Everything(scratch) != inForward && ++mismatches <= 3) {
            ADD_FAILURE() << "at ticks " << inTime.GetTicks() << "\nforward:\n" << inForward << "from scratch:\n"
                          << Everything(scratch);
        }
    };
    // Times before the first chunk: the new model with the track's values.
    const std::vector<TickTime> chunks = ChunkTimes(*reference);
    auto next = times.begin();
    for (; next != times.end() && (chunks.empty() || *next < chunks.front()); ++next) {
        CaptioningModelPtr empty = NewModel(*reference, inStream);
        GetModelFromData(*reference, kTime_Max, kTime_Min, inStream, empty);
        compare(*next, Everything(empty));
    }
    // The others, each with the model after the last chunk at or before it.
    CaptioningModelPtr forward = NewModel(*reference, inStream);
    std::size_t index = 0;
    DecodeModelForward(*reference, kTime_Min, kTime_Max, inStream, forward,
                       [&](const TickTime&, const ChunkView&, bool) {
                           ++index;
                           const TickTime until = index < chunks.size() ? chunks[index] : kTime_Max;
                           if (next == times.end() || !(*next < until)) return;
                           const std::string state = Everything(forward);
                           for (; next != times.end() && *next < until; ++next) compare(*next, state);
                       });
    for (; next != times.end(); ++next) compare(*next, Everything(forward));
    EXPECT_EQ(mismatches, 0u);

    // The checkpoints of a stream hold at most a third of the chunks' bytes
    // and 40 bytes a chunk.
    const Data::MemoryUse use = inTrack.GetMemoryUse(inStream);
    EXPECT_LE(use.mCheckpointBytes, use.mChunkBytes / 3 + 40 * inTrack.GetChunkCount());
    return showing;
}

// Every stream of the track; the streams that carry captions must show some.
void ExpectEveryStreamEqualsForward(const Data& inTrack, std::size_t inRandom, std::uint32_t inSeed) {
    std::vector<DecodeStream> carrying;
    GetStreamsWithCaptions(inTrack, carrying);
    for (const DecodeStream& stream : StreamsToCheck(inTrack)) {
        const std::size_t showing = ExpectScratchEqualsForward(inTrack, stream, inRandom, inSeed++);
        const bool carries = std::any_of(carrying.begin(), carrying.end(), [&](const DecodeStream& inCarrying) {
            return !(inCarrying < stream) && !(stream < inCarrying);
        });
        if (carries) {
            EXPECT_GT(showing, 0u) << "stream " << stream.GetDecode608Stream() << "/" << stream.GetDecode708Stream();
        }
    }
}

// Fresh chunks with the payloads of inChunks, at their times plus inShift.
DataChunkList Shifted(const Data& inTrack, const TickTime& inShift, std::size_t inFrom) {
    DataChunkList copies;
    std::size_t index = 0;
    for (const auto& entry : kro_test::ChunkBytesOf(inTrack)) {
        if (index++ >= inFrom) copies.push_back(MakeChunk(entry.first + inShift, entry.second));
    }
    return copies;
}

// The track as imported, checked; then with a time offset, checked; then
// with its chunks again after its end (SetData), checked; then replaced by
// the text of its last quarter (SerializeInFromString), checked.
void ExpectFileEqualsForward(const std::string& inPath, std::uint32_t inSeed) {
    SCOPED_TRACE(inPath);
    FileData file;
    ASSERT_TRUE(ImportCaptionFile(krocore::UTF8to16(inPath), file));
    DataPtr track(new Data);
    ConvertFileDataToCaptionData(file, *track, kTime_Zero);
    ExpectEveryStreamEqualsForward(*track, 3000, inSeed);
    if (track->GetChunkCount() < 2) return;

    // Checkpoints stand at track times: an offset moves them with the chunks.
    track->SetTimeOffset(Seconds(2) - Ticks(1));
    {
        SCOPED_TRACE("after SetTimeOffset");
        ExpectEveryStreamEqualsForward(*track, 200, inSeed + 50);
    }

    const kro_test::ChunkBytes& chunks = kro_test::ChunkBytesOf(*track);
    const TickTime span = std::prev(chunks.end())->first - chunks.begin()->first;
    track->SetData(track->GetFormat(), Shifted(*track, span + Seconds(10), 0));
    {
        SCOPED_TRACE("after SetData");
        ExpectEveryStreamEqualsForward(*track, 400, inSeed + 100);
    }

    DataPtr half(new Data);
    half->SetData(track->GetFormat(), Shifted(*track, Ticks(0), track->GetChunkCount() * 3 / 4));
    std::u16string text;
    half->SerializeOutToString(text);
    track->SerializeInFromString(text);
    {
        SCOPED_TRACE("after SerializeInFromString");
        ExpectEveryStreamEqualsForward(*track, 400, inSeed + 200);
    }
}

// ---- the corpus ----------------------------------------------------------------

const char* const kCorpusFiles[] = {
    "FFmpeg/sub-mcc-remux-eia608-bsf.mcc", "FFmpeg/sub-mcc-remux-eia608.mcc", "FFmpeg/sub-mcc-remux.mcc",
    "FFmpeg/sub-scc-remux.scc", "PRONOM_Research/MCC_V1.mcc", "PRONOM_Research/MCC_V2.mcc",
    "cea608.js/allchars.scc", "cea608.js/backgrounds.scc", "cea608.js/rollup.scc", "cea608.js/strange_stuff.scc",
    "dvrescue/many_attributes.dv.dvrescue.scc", "gst-plugins-rs/608-all-features.scc",
    "gst-plugins-rs/dn2018-1217.scc", "gst-plugins-rs/timecodes-cut-down-sample.scc", "libcaption/tos.scc",
    "node-captions/rollup.scc", "node-captions/test.scc", "node-captions/time-test.scc", "pycaption/example.scc",
    "subtitleConverter/sccTest.scc", "subtitleConverter/test2.scc", "subtitleConverter/test4.scc",
    "subtitleConverter/test5.scc", "ttconv/mix-rows-roll-up.scc", "ttconv/paint-on.scc", "ttconv/pop-on.scc",
};

class CorpusFile : public ::testing::TestWithParam<const char*> {};

TEST_P(CorpusFile, FromScratchEqualsForward) {
    const std::filesystem::path path = SharedPath(std::string("corpus/") + GetParam());
    KRO_SKIP_WITHOUT(path);
    ExpectFileEqualsForward(path.string(), 1);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusFile, ::testing::ValuesIn(kCorpusFiles),
                         [](const ::testing::TestParamInfo<const char*>& inInfo) {
                             std::string name = inInfo.param;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// Every caption file of the corpus is in the list above.
TEST(CorpusFiles, EveryOneIsChecked) {
    const std::filesystem::path corpus = SharedPath("corpus");
    KRO_SKIP_WITHOUT(corpus);
    const std::set<std::string> listed(std::begin(kCorpusFiles), std::end(kCorpusFiles));
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".scc" || extension == ".mcc")) {
            found.insert(std::filesystem::relative(entry.path(), corpus).generic_string());
        }
    }
    EXPECT_EQ(found, listed);
}

// ---- generated files -----------------------------------------------------------

struct Generated {
    const char* mName;
    const char* mArguments;
};

void PrintTo(const Generated& inGenerated, std::ostream* outStream) { *outStream << inGenerated.mArguments; }

class GeneratedFile : public ::testing::TestWithParam<Generated> {};

TEST_P(GeneratedFile, FromScratchEqualsForward) {
    KRO_SKIP_WITHOUT(SharedPath("tools/gencc.py"));
    const TemporaryDirectory directory;
    const std::string path = directory.File(GetParam().mName);
    ASSERT_TRUE(GenerateCaptionFile(GetParam().mArguments, path)) << GetParam().mArguments;
    ExpectFileEqualsForward(path, 7);
}

INSTANTIATE_TEST_SUITE_P(
    Gencc, GeneratedFile,
    ::testing::Values(
        Generated{"popon.scc", "scc --minutes 3 --mode popon --channel CC1 --seed 1"},
        Generated{"rollup2.scc", "scc --minutes 3 --mode rollup2 --channel CC2 --seed 2"},
        Generated{"rollup3.scc", "scc --minutes 3 --mode rollup3 --channel CC3 --seed 3"},
        Generated{"rollup4.scc", "scc --minutes 3 --mode rollup4 --channel CC4 --seed 4"},
        Generated{"painton.scc", "scc --minutes 3 --mode painton --channel CC1 --seed 5"},
        Generated{"text.scc", "scc --minutes 3 --mode text --channel CC1 --seed 6"},
        Generated{"mixed.scc", "scc --minutes 4 --mode mixed --channel CC3 --seed 7"},
        Generated{"pairs.mcc", "mcc --minutes 3 --rate 30DF --content 608 --cc608 CC2,CC3 --mode mixed --seed 8"},
        Generated{"popon708.mcc", "mcc --minutes 3 --rate 30DF --content 708 --services 1,2 --seed 9"},
        Generated{"rollup708.mcc", "mcc --minutes 3 --rate 24 --content 708 --services 1,3 --style708 rollup --seed 10"},
        Generated{"both60.mcc", "mcc --minutes 3 --rate 60DF --content both --services 1,2 --style708 alternate "
                                "--cc608 CC1,CC4 --mode mixed --seed 11"},
        Generated{"both25.mcc", "mcc --minutes 3 --rate 25 --content both --services 1 --mode rollup3 --seed 12"},
        // Long: a roll-up with no reset point, and 708 windows kept for minutes.
        Generated{"long-rollup.scc", "scc --minutes 20 --mode rollup3 --channel CC1 --seed 13"},
        Generated{"long-both.mcc", "mcc --minutes 15 --rate 30DF --content both --services 1,2 --style708 alternate "
                                   "--seed 14"}),
    [](const ::testing::TestParamInfo<Generated>& inInfo) {
        std::string name = inInfo.param.mName;
        std::replace_if(name.begin(), name.end(), [](char inC) { return !std::isalnum(static_cast<unsigned char>(inC)); }, '_');
        return name;
    });

}  // namespace
