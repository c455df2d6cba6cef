// 608 streams up-converted to a 708 service: at every change of the 608
// screen, the service decoded by our 708 decoder shows the same cells on the
// caption grid (characters, colours, italics, underline and the rest), and
// the 608 pairs of the track are carried as they were.
#include <krocaptioning/Captioning>

#include "support/CaptionGrid.h"
#include "support/Tracks.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace krocaptioning {
namespace {

using kromediatypes::kTime_Max;
using kromediatypes::kTime_Min;

struct Comparison {
    std::int32_t mChanges = 0;
    bool mShowedText = false;
    std::int32_t mMismatches = 0;
    std::string mFirstMismatch;
    // The 608 stream of the up-converted track against the original's.
    std::int32_t m608Mismatches = 0;
};

// Decodes the 608 stream forward and, at each chunk where what it shows
// moved, the service up to the same time, handing the 708 model on.
Comparison CompareScreens(const Data& in608, DecodeStream::Decode608Stream inStream, const Data& in708,
                          DecodeStream::Decode708Stream inService) {
    Comparison comparison;
    const DecodeStream stream608(inStream, DecodeStream::kDecode708Stream_None);
    const DecodeStream stream708(DecodeStream::kDecode608Stream_None, inService);
    TickTime first = kTime_Min;
    DataChunkPtr chunk;
    if (!in608.GetNextDataChunk(first, chunk)) return comparison;
    CaptioningModelPtr model608;
    CaptioningModelPtr model708;
    CaptioningModelPtr carried608;
    TickTime decoded708 = kTime_Min;
    bool seen = false;
    std::uint64_t revision = 0;
    DecodeModelForward(in608, first, kTime_Max, stream608, model608, [&](const TickTime& inTime, const ChunkView&, bool) {
        const std::uint64_t now = model608->GetRevision();
        if (seen && now == revision) return;
        seen = true;
        revision = now;
        GetModelFromData(in708, decoded708 + TickTime::TicksToTime(1), inTime, stream708, model708);
        GetModelFromData(in708, decoded708 + TickTime::TicksToTime(1), inTime, stream608, carried608);
        decoded708 = inTime;
        const std::int32_t channel = stream608.Get608DataChannel();
        if (!carried608 || !(kro_test::Grid608(*carried608, channel) == kro_test::Grid608(*model608, channel))) {
            ++comparison.m608Mismatches;
        }
        ++comparison.mChanges;
        const kro_test::CaptionGrid shown608 = kro_test::Grid608(*model608, stream608.Get608DataChannel());
        const kro_test::CaptionGrid shown708 = model708 ? kro_test::Grid708(*model708) : kro_test::CaptionGrid();
        if (kro_test::GridText(shown608).find_first_not_of(" \n") != std::string::npos) comparison.mShowedText = true;
        if (shown608 == shown708) return;
        if (comparison.mMismatches++ == 0) {
            comparison.mFirstMismatch = "at " + std::to_string(inTime.GetTicks() / 900900.0) + " frames\n608:\n" +
                                        kro_test::GridText(shown608) + "708:\n" + kro_test::GridText(shown708);
        }
    });
    return comparison;
}

// The stream's 608 bytes of every chunk of inBefore are in inAfter at the same time.
void ExpectSamePairs(const Data& inBefore, const Data& inAfter, DecodeStream::Decode608Stream inStream) {
    const DecodeStream stream(inStream, DecodeStream::kDecode708Stream_None);
    for (const auto& [trackTime, chunk] : kro_test::ChunkBytesOf(inBefore)) {
        const TickTime time = trackTime - inBefore.GetTimeOffset();
        BinaryData before;
        BinaryData after;
        const bool had = GetStreamDataAt(inBefore, stream, time, before);
        EXPECT_EQ(had, GetStreamDataAt(inAfter, stream, time, after)) << time.GetTicks();
        if (before != after) {
            ADD_FAILURE() << "the 608 bytes differ at tick " << time.GetTicks();
            return;
        }
    }
}

struct UpConversionCase {
    const char* mName;
    std::string mPath;     // samples/ or the shared folder
    bool mShared;
    DecodeStream::Decode608Stream mStream;
    // Frames a change may come late: a roll-up caption moved near the top of
    // the screen needs a window of fewer rows, whose rows take more than a
    // frame's room to write again.
    std::int32_t mLag = 0;
};

std::vector<UpConversionCase> Cases() {
    using S = DecodeStream;
    std::vector<UpConversionCase> cases = {
        {"samples_pop_on", "pop-on.scc", false, S::kDecode608Stream_CC1},
        {"samples_roll_up", "roll-up.scc", false, S::kDecode608Stream_CC1},
        {"samples_paint_on", "paint-on.scc", false, S::kDecode608Stream_CC1},
        {"samples_colours", "colours.scc", false, S::kDecode608Stream_CC1},
        {"samples_extended_characters", "extended-characters.scc", false, S::kDecode608Stream_CC1},
        {"all_features_cc2", "corpus/gst-plugins-rs/608-all-features.scc", true, S::kDecode608Stream_CC2},
        {"all_features", "corpus/gst-plugins-rs/608-all-features.scc", true, S::kDecode608Stream_CC1, 2},
        {"node_rollup", "corpus/node-captions/rollup.scc", true, S::kDecode608Stream_CC1, 2},
    };
    const char* corpus[][2] = {
        {"ffmpeg_remux", "FFmpeg/sub-scc-remux.scc"},
        {"allchars", "cea608.js/allchars.scc"},
        {"backgrounds", "cea608.js/backgrounds.scc"},
        {"cea608js_rollup", "cea608.js/rollup.scc"},
        {"strange_stuff", "cea608.js/strange_stuff.scc"},
        {"dvrescue", "dvrescue/many_attributes.dv.dvrescue.scc"},
        {"news_hour", "gst-plugins-rs/dn2018-1217.scc"},
        {"news_cut_down", "gst-plugins-rs/timecodes-cut-down-sample.scc"},
        {"tears_of_steel", "libcaption/tos.scc"},
        {"node_test", "node-captions/test.scc"},
        {"node_time_test", "node-captions/time-test.scc"},
        {"pycaption", "pycaption/example.scc"},
        {"sccTest", "subtitleConverter/sccTest.scc"},
        {"test2", "subtitleConverter/test2.scc"},
        {"test4", "subtitleConverter/test4.scc"},
        {"test5", "subtitleConverter/test5.scc"},
        {"mix_rows_roll_up", "ttconv/mix-rows-roll-up.scc"},
        {"ttconv_paint_on", "ttconv/paint-on.scc"},
        {"ttconv_pop_on", "ttconv/pop-on.scc"},
    };
    for (const auto& file : corpus) {
        cases.push_back({file[0], std::string("corpus/") + file[1], true, S::kDecode608Stream_CC1});
    }
    return cases;
}

class UpConversionFiles : public ::testing::TestWithParam<UpConversionCase> {};

TEST_P(UpConversionFiles, ServiceShowsThe608ScreenAtEveryChange) {
    const UpConversionCase& c = GetParam();
    std::string path;
    if (c.mShared) {
        if (!kro_test::SharedDirPresent()) GTEST_SKIP() << "no " << kro_test::SharedDir();
        path = kro_test::SharedPath(c.mPath);
    } else {
        path = kro_test::SamplePath(c.mPath);
    }
    FileData headers;
    Data track;
    ASSERT_TRUE(ImportCaptionFileToTrack(krocore::UTF8to16(path), kromediatypes::kTime_Zero, headers, track)) << path;

    Caption708EncodeOptions options;
    Data converted;
    CaptionEncodeReport report;
    ASSERT_TRUE(UpConvert608To708(track, c.mStream, options, converted, report)) << report.mError;
    EXPECT_EQ(report.mReplacedCharacters, 0);
    EXPECT_LE(report.mLargestDelayFrames, c.mLag);

    const Comparison comparison =
        CompareScreens(track, c.mStream, converted, DecodeStream::kDecode708Stream_Service1);
    EXPECT_GT(comparison.mChanges, 0);
    // A stream that never shows a character gives a service without data.
    EXPECT_EQ(converted.GetFormat(), Data::kDataFormat_708);
    EXPECT_EQ(converted.Get708Flavor(), comparison.mShowedText ? Data::kDataFormat708Flavor_Both
                                                               : Data::kDataFormat708Flavor_608Only);
    // Only a change the report counts as late may be seen late.
    EXPECT_LE(comparison.mMismatches, c.mLag == 0 ? 0 : report.mDelayedCaptions)
        << "of " << comparison.mChanges << " changes; first " << comparison.mFirstMismatch;
    EXPECT_EQ(comparison.m608Mismatches, 0);
    ExpectSamePairs(track, converted, c.mStream);
}

INSTANTIATE_TEST_SUITE_P(Files, UpConversionFiles, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<UpConversionCase>& inInfo) {
                             return std::string(inInfo.param.mName);
                         });

}  // namespace
}  // namespace krocaptioning
