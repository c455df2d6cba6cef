// End to end on a long generated MCC file with 708 services 1 and 2: at the
// frame of every change listed in the generator's truth file, the visible
// windows decoded from the track hold exactly the truth's rows. The file
// defines its windows once at the start, so each service's model is carried
// forward from change to change, as a host playing the track does.
#include "support/Decoding.h"
#include "support/Files.h"
#include "support/ModelDump.h"
#include "support/Tracks.h"

#include <krocaptioning/CaptionImport>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace krocaptioning {
namespace {

using namespace kro_test;

// Turns the truth's JSON lines into "frame<TAB>service<TAB>rows" lines, the
// rows as window:row:col:text joined by 0x1F, so that the test needs no JSON
// reader of its own.
const char kTruthToText[] =
    "import json,sys\n"
    "for line in open(sys.argv[1], encoding='utf-8'):\n"
    "    d = json.loads(line)\n"
    "    if d.get('type') != 'cue' or not d['channel'].startswith('S'): continue\n"
    "    rows = ['%d:%d:%d:%s' % (r['window'], r['row'], r['col'], r['text']) for r in d['rows']]\n"
    "    print('%d\\t%s\\t%s' % (d['frame'], d['channel'][1:], '\\x1f'.join(sorted(rows))))\n";

// The library draws the G2 box-drawing codes with substitutes.
std::u16string LibraryGlyphs(std::u16string inText) {
    const std::map<char16_t, char16_t> substitutes = {
        {u'\u2502', u'|'}, {u'\u2510', u'\u2309'}, {u'\u2514', u'\u230A'},
        {u'\u2500', u'\u2014'}, {u'\u2518', u'\u230B'}, {u'\u250C', u'\u2308'},
    };
    for (char16_t& unit : inText) {
        const auto found = substitutes.find(unit);
        if (found != substitutes.end()) unit = found->second;
    }
    return inText;
}

// The visible rows of a model in the truth's form, sorted like the truth.
std::string VisibleRows(const CaptioningModel& inModel) {
    std::vector<std::string> rows;
    for (std::int32_t id = 0; id < kWindowSlots; ++id) {
        const CaptioningModelWindowPtr window = inModel.GetWindow(id);
        if (!window || !window->GetVisible()) continue;
        for (std::int32_t rowIndex = 0; rowIndex < kRowSlots; ++rowIndex) {
            const CaptioningModelRowPtr row = window->GetRow(rowIndex);
            if (!row) continue;
            std::int32_t first = -1;
            std::u16string text;
            for (std::int32_t column = 0; column < kCellSlots; ++column) {
                const CaptioningModelCellPtr cell = row->GetCell(column);
                if (!cell) continue;
                if (first < 0) first = column;
                text.resize(static_cast<std::size_t>(column - first), u' ');
                text += cell->GetCharacter();
            }
            while (!text.empty() && text.back() == u' ') text.pop_back();
            if (text.empty()) continue;
            rows.push_back(std::to_string(id) + ":" + std::to_string(rowIndex) + ":" + std::to_string(first) + ":" +
                           krocore::UTF16to8(text));
        }
    }
    std::sort(rows.begin(), rows.end());
    std::string joined;
    for (const std::string& row : rows) joined += (joined.empty() ? "" : "\x1f") + row;
    return joined;
}

TEST(GeneratedTrackTest, EveryTruthChangeOfBothServices) {
    const std::string generator = SharedPath("tools/gencc.py");
    KRO_SKIP_WITHOUT(generator);
    const TemporaryDirectory directory;  // removed with the generated files however the test ends
    const std::string mcc = directory.File("generated.mcc");
    const std::string truth = directory.File("generated.jsonl");
    const std::string truthText = directory.File("generated.txt");
    const std::string script = directory.File("truth-to-text.py");
    std::ofstream(script) << kTruthToText;
    const std::string generate = "python3 '" + generator +
                                 "' mcc --minutes 3 --rate 30DF --content 708 --services 1,2 --style708 alternate"
                                 " --seed 7 -q -o '" + mcc + "' --truth '" + truth + "'";
    const std::string convert = "python3 '" + script + "' '" + truth + "' > '" + truthText + "'";
    if (std::system(generate.c_str()) != 0 || std::system(convert.c_str()) != 0) {
        GTEST_SKIP() << "python3 could not run the generator";
    }

    FileData file;
    ASSERT_TRUE(ImportCaptionFile(krocore::UTF8to16(mcc), file));
    DataPtr track(new Data());
    ConvertFileDataToCaptionData(file, *track, kromediatypes::kTime_Zero);
    ASSERT_GT(track->GetChunkCount(), 5000u);

    std::ifstream lines(truthText);
    std::string line;
    std::map<std::string, CaptioningModelPtr> models;
    std::map<std::string, TickTime> starts;
    int checked = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string frame;
        std::string service;
        std::string rows;
        std::getline(fields, frame, '\t');
        std::getline(fields, service, '\t');
        std::getline(fields, rows);
        SCOPED_TRACE("service " + service + " frame " + frame);
        // 29.97 frames per second.
        const TickTime time = TickTime::TicksToTime(std::stoll(frame) * kNtscFrameTicks);
        const DecodeStream stream(DecodeStream::kDecode608Stream_None,
                                  static_cast<DecodeStream::Decode708Stream>(std::stoi(service) - 1));
        CaptioningModelPtr& model = models[service];
        TickTime& start = starts[service];
        GetModelFromData(*track, start, time, stream, model);
        ASSERT_TRUE(model);
        start = time + TickTime::TicksToTime(1);
        EXPECT_EQ(VisibleRows(*model), krocore::UTF16to8(LibraryGlyphs(krocore::UTF8to16(rows))));
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

// Our 708 sample at every change of service 1, in the same form, played on
// from the frame before and decoded from scratch: both windows are filled
// hidden and shown together at 00:00:01;04, hidden and cleared at 4 s, the
// lower one filled and shown alone at 5 s and cleared at 8 s.
TEST(GeneratedTrackTest, SampleTwoWindowsAtEveryChange) {
    FileData file;
    ASSERT_TRUE(ImportCaptionFile(krocore::UTF8to16(SamplePath("two-windows.mcc")), file));
    DataPtr track(new Data());
    ConvertFileDataToCaptionData(file, *track, kromediatypes::kTime_Zero);
    const std::string both = "0:0:0:The upper window\x1f" "1:0:0:The lower window,\x1f" "1:1:0:in yellow.";
    const std::string lower = "1:0:0:Only the lower one.";
    const struct {
        std::int64_t mFrame;
        std::string mRows;
    } changes[] = {{33, ""}, {34, both}, {119, both}, {120, ""}, {149, ""}, {150, lower}, {239, lower}, {240, ""}};
    const DecodeStream service1(DecodeStream::kDecode608Stream_None, DecodeStream::kDecode708Stream_Service1);
    for (const auto& change : changes) {
        SCOPED_TRACE("frame " + std::to_string(change.mFrame));
        CaptioningModelPtr scratch;
        GetModelFromData(*track, kromediatypes::kTime_Zero, NtscFrame(change.mFrame), service1, scratch);
        ASSERT_TRUE(scratch);
        EXPECT_EQ(VisibleRows(*scratch), change.mRows) << "from scratch";
        CaptioningModelPtr played;
        GetModelFromData(*track, kromediatypes::kTime_Zero, NtscFrame(change.mFrame - 1), service1, played);
        GetModelFromData(*track, NtscFrame(change.mFrame - 1) + TickTime::TicksToTime(1), NtscFrame(change.mFrame),
                         service1, played);
        ASSERT_TRUE(played);
        EXPECT_EQ(VisibleRows(*played), change.mRows) << "played on";
    }
}

}  // namespace
}  // namespace krocaptioning
