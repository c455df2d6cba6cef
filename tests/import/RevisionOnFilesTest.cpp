// The model's revision changes exactly when what its visible windows
// show changes: decoding real and generated tracks forward chunk by chunk,
// the revision changes on a chunk if and only if the hash of the visible windows
// (with where their rows and cells stand, which the hash leaves out) changes.
#include "support/Files.h"
#include "support/Tracks.h"

#include <krocaptioning/CaptionImport>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kro_test;
using kromediatypes::kTime_Zero;

// Every visible window in slot order: its id, its hash and the slots of its
// present cells.
std::string VisibleWindowsState(const CaptioningModelPtr& inModel) {
    // Differs from the empty string that a model without visible windows gives, so the two states
    // cannot be confused.
    if (!inModel) return "<null>";
    std::ostringstream out;
    for (std::int32_t id = 0; id < krocaptioning::kWindowSlots; ++id) {
        const CaptioningModelWindowPtr window = inModel->GetWindow(id);
        // Empty slots and hidden windows add nothing to the text. A change inside a hidden window
        // therefore counts as no change, and the revision is expected to stay put as well.
        if (!window || !window->GetVisible()) continue;
        krocore::MixHashGuid hash("window");
        window->CalculateHash(hash);
        // The slot number is part of the text, so equal content showing up in another slot still
        // counts as a change.
        out << id << ' ' << krocore::UTF16to8(hash.Finish().AsString()) << ':';
        for (std::int32_t row = 0; row < krocaptioning::kRowSlots; ++row) {
            const auto rowPtr = window->GetRow(row);
            if (!rowPtr) continue;
            for (std::int32_t column = 0; column < krocaptioning::kCellSlots; ++column) {
                // Positions are written in row, column order. A window in slot 0 with two cells on
                // row 14 reads "0 <hash>: 14,0 14,1".
                if (rowPtr->GetCell(column)) out << ' ' << row << ',' << column;
            }
        }
        out << '\n';
    }
    return out.str();
}

struct RevisionTally {
    std::int32_t mChanges = 0;   // chunks whose decode changed the visible windows
    // Chunks where text and revision disagreed, in either direction: a change without a new
    // revision, or a new revision without a change.
    std::int32_t mMismatches = 0;
};

// Decodes forward chunk by chunk with the model handed back, as a player does.
RevisionTally ExpectRevisionFollowsVisibleWindows(const Data& inData, const DecodeStream& inStream,
                                                  const std::string& inName) {
    RevisionTally tally;
    // Lives outside the loop so that each decode continues from the model of the chunk before. It
    // is null for the first one.
    CaptioningModelPtr model;
    // The starting point for the first model: nothing visible and revision 0. A first model that
    // shows nothing is thus expected to have revision 0 still.
    std::string before;
    std::uint64_t revision = 0;
    for (const auto& entry : kro_test::ChunkBytesOf(inData)) {
        const TickTime time = entry.first - inData.GetTimeOffset();
        GetModelFromData(inData, time, time, inStream, model);
        // Skipping leaves the last state and revision alone, so the next model is compared with
        // the last one actually seen.
        if (!model) continue;
        const std::string now = VisibleWindowsState(model);
        const std::uint64_t nowRevision = model->GetRevision();
        const bool changed = now != before;
        const bool moved = nowRevision != revision;
        tally.mChanges += changed ? 1 : 0;
        // The increment runs only on a mismatch, and it counts every one, while details are
        // printed for the first three. Callers must therefore also check the tally.
        if (changed != moved && ++tally.mMismatches <= 3) {
            std::ostringstream bytes;
            for (const std::uint8_t byte : entry.second) bytes << std::hex << int(byte) << ' ';
            ADD_FAILURE() << inName << " at " << time.GetSeconds() << " s (" << bytes.str() << "): visible windows "
                          << (changed ? "changed" : "unchanged") << ", revision " << revision << " -> "
                          << nowRevision << "\nbefore:\n" << before << "now:\n" << now;
        }
        // Updated after a mismatch too, so one missed revision is counted once and not again on
        // every following chunk.
        before = now;
        revision = nowRevision;
    }
    return tally;
}

// Returns null when the file cannot be imported. The generated-file test treats that as a failure,
// the folder walk passes over the file.
DataPtr ImportTrack(const std::filesystem::path& inFile) {
    FileData fileData;
    if (!ImportCaptionFile(krocore::UTF8to16(inFile.string()), fileData)) return nullptr;
    DataPtr data(new Data);
    ConvertFileDataToCaptionData(fileData, *data, kTime_Zero);
    return data;
}

const DecodeStream kCC1(DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode708Stream_Service1);
const DecodeStream kT1(DecodeStream::kDecode608Stream_T1, DecodeStream::kDecode708Stream_Service1);
const DecodeStream kService2(DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode708Stream_Service2);

// The parameter is the argument string handed to tools/gencc.py. The test also reads it to choose
// the file extension and the stream to decode.
class RevisionOnGeneratedFile : public ::testing::TestWithParam<const char*> {};

TEST_P(RevisionOnGeneratedFile, MovesExactlyWhenVisibleWindowsChange) {
    const std::filesystem::path script = SharedPath("tools/gencc.py");
    KRO_SKIP_WITHOUT(script);
    const TemporaryDirectory directory;
    const std::string arguments = GetParam();
    // The rfind call with position 0 is a starts-with test: arguments beginning with "scc" give an
    // .scc file, others an .mcc file.
    const std::filesystem::path file = directory.File(arguments.rfind("scc", 0) == 0 ? "track.scc" : "track.mcc");
    // The paths are quoted for the shell, while the arguments are left bare so that the shell
    // splits them into separate options.
    const std::string command = "python3 '" + script.string() + "' " + arguments + " -q -o '" + file.string() + "'";
    const int status = std::system(command.c_str());
    // A failed script and a failed import both end in null, and the assertion then prints the
    // command so that it can be run by hand.
    const DataPtr data = status == 0 ? ImportTrack(file) : nullptr;
    ASSERT_TRUE(data) << command;
    // Text mode shows on T1 only; CC1 shows captions only.
    const bool text = arguments.find("--mode text") != std::string::npos;
    const RevisionTally tally = ExpectRevisionFollowsVisibleWindows(*data, text ? kT1 : kCC1, arguments);
    EXPECT_EQ(tally.mMismatches, 0);
    // Guards against an empty pass: a track that never shows anything would have no mismatches
    // either.
    EXPECT_GT(tally.mChanges, 20);
    // A second full decode of the same track, starting again from a null model, with the 708 side
    // on service 2.
    if (data->Get708Flavor() == Data::kDataFormat708Flavor_Both) {
        EXPECT_EQ(ExpectRevisionFollowsVisibleWindows(*data, kService2, arguments).mMismatches, 0);
    }
}

// The test searches these strings for a leading "scc" and for "--mode text", so new entries have
// to keep that spelling and spacing.
INSTANTIATE_TEST_SUITE_P(Modes, RevisionOnGeneratedFile,
                         ::testing::Values("scc --minutes 2 --mode popon --seed 3",
                                           "scc --minutes 2 --mode rollup3 --seed 3",
                                           "scc --minutes 2 --mode painton --seed 3",
                                           "scc --minutes 2 --mode text --seed 3",
                                           "scc --minutes 2 --mode mixed --channel CC1 --seed 4",
                                           "mcc --minutes 2 --rate 30DF --content both --services 1,2 --seed 3",
                                           "mcc --minutes 2 --rate 60DF --content both --services 1 "
                                           "--style708 alternate --seed 5"));

// Every SCC and MCC file below inFolder, on CC1; outFiles and outChanges
// count the files and the chunks that changed what is visible.
void ExpectRevisionInEveryFile(const std::filesystem::path& inFolder, std::int32_t& outFiles,
                               std::int32_t& outChanges) {
    std::int32_t& files = outFiles;
    std::int32_t& changes = outChanges;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(inFolder)) {
        if (!entry.is_regular_file()) continue;
        std::string extension = entry.path().extension().string();
        // The cast to unsigned char is needed because tolower is undefined for negative values.
        // Lowercasing lets "A.SCC" through as well.
        for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (extension != ".scc" && extension != ".mcc") continue;
        const DataPtr data = ImportTrack(entry.path());
        // A file that does not import is neither counted nor reported here; only the callers'
        // minimum file counts would notice if too many dropped out.
        if (!data) continue;
        ++files;
        const RevisionTally tally = ExpectRevisionFollowsVisibleWindows(*data, kCC1, entry.path().string());
        EXPECT_EQ(tally.mMismatches, 0) << entry.path();
        // Adds to the caller's counters without resetting them, so they have to start at zero.
        changes += tally.mChanges;
    }
}

// Skipped where the corpus folder is absent. The lower bounds make sure that the walk found files
// and that their captions changed something on CC1, since an empty folder would pass otherwise.
TEST(RevisionOnCorpus, MovesExactlyWhenVisibleWindowsChange) {
    const std::filesystem::path corpus = SharedPath("corpus");
    KRO_SKIP_WITHOUT(corpus);
    std::int32_t files = 0;
    std::int32_t changes = 0;
    ExpectRevisionInEveryFile(corpus, files, changes);
    EXPECT_GT(files, 10);
    EXPECT_GT(changes, 100);
}

// Unlike the corpus test this one has no skip: without at least six importable samples it fails.
TEST(RevisionOnSamples, MovesExactlyWhenVisibleWindowsChange) {
    std::int32_t files = 0;
    std::int32_t changes = 0;
    ExpectRevisionInEveryFile(SamplesDir(), files, changes);
    EXPECT_GE(files, 6);
    EXPECT_GT(changes, 20);
}

}  // namespace
