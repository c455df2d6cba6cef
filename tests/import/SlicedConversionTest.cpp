// The sliced conversion and the sliced import give the whole track, slice
// after slice, and the import straight into a track gives it at once: the slices'
// own chunks are the whole track's chunks (bytes after the 608 clean-up
// included), every slice has the whole track's format and flavour, the notes
// are the same, and decoding the slices one after the other with the model
// handed on gives the same model after every chunk as decoding the whole
// track. Checked with small and odd slice sizes on generated and corpus files.
#include <krocaptioning/CaptionImport>
#include <krocaptioning/Captioning>

#include "support/CaptionPackets.h"
#include "support/Tracks.h"
#include "support/Files.h"
#include "support/ModelDump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace krocaptioning;
using kromediatypes::kTime_Zero;
using kromediatypes::TickTime;

// Text that stands for the state of a model: its hash drawn on a 720 by 480 area, then its
// revision. With the revision in it, two models of equal hash still differ when their revisions
// do. A null model gives a text of its own, so a comparison of null with a real model fails
// instead of crashing.
std::string Hash(const CaptioningModelPtr& inModel) {
    if (!inModel) return "<null>";
    const krocore::Guid hash =
        inModel->CalculateHash(krocore::geom::RectT<long>{0, 0, 720, 480}, krocore::geom::PointT<float>{});
    return krocore::UTF16to8(hash.AsString()) + " " + std::to_string(inModel->GetRevision());
}

// The model hash after each chunk, decoding forward with the model handed on
// from inFrom on (earlier chunks only prime the decoder).
void DecodeForward(const Data& inData, const TickTime& inFrom, const DecodeStream& inStream,
                   CaptioningModelPtr& ioModel, std::vector<std::string>& ioHashes) {
    const TrackChunks& chunks = inData.GetChunks();
    // lower_bound starts at the first chunk not before inFrom, so chunks before it are in inData
    // for the decoder but add no hash. The count of hashes added is therefore the count of chunks
    // from inFrom on.
    for (auto entry = chunks.lower_bound(inFrom); entry != chunks.end(); ++entry) {
        // Start and end are the same time, so a call goes one chunk further on from the model the
        // last call left. Calling out of time order, or with a new model, would break the chain.
        GetModelFromData(inData, entry.Time(), entry.Time(), inStream, ioModel);
        ioHashes.push_back(Hash(ioModel));
    }
}

// The streams to decode for a track of this format. Their order matters: the callers use the index
// in this list for the models and the hashes too.
std::vector<DecodeStream> StreamsOf(const Data& inData) {
    using S = DecodeStream;
    if (inData.GetFormat() == Data::kDataFormat_608) {
        return {S(S::kDecode608Stream_CC1, S::kDecode708Stream_None), S(S::kDecode608Stream_T1, S::kDecode708Stream_None),
                S(S::kDecode608Stream_CC3, S::kDecode708Stream_None)};
    }
    // In a 708 track the first stream asks for no service and so decodes the 608 pairs inside the
    // 708 data; the other two ask for a service.
    return {S(S::kDecode608Stream_CC1, S::kDecode708Stream_None), S(S::kDecode608Stream_CC1, S::kDecode708Stream_Service1),
            S(S::kDecode608Stream_CC1, S::kDecode708Stream_Service2)};
}

// The model a decode starts from: a 608 model for a 608 track or a stream without a 708 service,
// otherwise an empty CaptioningModel. The whole track and the slices must both start from this
// one, since their hashes and revisions are compared from the first chunk on.
CaptioningModelPtr FreshModel(const Data& inData, const DecodeStream& inStream) {
    const bool is608 = inData.GetFormat() == Data::kDataFormat_608 ||
                       inStream.GetDecode708Stream() == DecodeStream::kDecode708Stream_None;
    return is608 ? Create608Model() : CaptioningModelPtr(new CaptioningModel());
}

void ExpectSameNotes(const std::vector<ImportNote>& inNotes, const std::vector<ImportNote>& inExpected,
                     const std::string& inWhat) {
    // The sizes must agree before the loop indexes both lists. A failed ASSERT leaves this helper
    // only; the caller goes on.
    ASSERT_EQ(inNotes.size(), inExpected.size()) << inWhat;
    for (std::size_t i = 0; i < inNotes.size(); ++i) {
        EXPECT_EQ(inNotes[i].mKind, inExpected[i].mKind) << inWhat;
        EXPECT_EQ(inNotes[i].mCount, inExpected[i].mCount) << inWhat;
        EXPECT_EQ(inNotes[i].mFirstLine, inExpected[i].mFirstLine) << inWhat;
        EXPECT_EQ(inNotes[i].mLargestShift, inExpected[i].mLargestShift) << inWhat;
        EXPECT_EQ(inNotes[i].mReason, inExpected[i].mReason) << inWhat;
    }
}

// Everything of a FileData but its entries.
void ExpectSameHeaders(const FileData& inHeaders, const FileData& inExpected, const std::string& inWhat) {
    EXPECT_EQ(inHeaders.mFormat, inExpected.mFormat) << inWhat;
    EXPECT_EQ(inHeaders.mFileFormat, inExpected.mFileFormat) << inWhat;
    EXPECT_EQ(inHeaders.mUUID, inExpected.mUUID) << inWhat;
    EXPECT_EQ(inHeaders.mCreationProgram, inExpected.mCreationProgram) << inWhat;
    EXPECT_EQ(inHeaders.mCreationDate, inExpected.mCreationDate) << inWhat;
    EXPECT_EQ(inHeaders.mCreationTime, inExpected.mCreationTime) << inWhat;
    EXPECT_EQ(inHeaders.mTimeDisplay, inExpected.mTimeDisplay) << inWhat;
    // Headers must come without entries, whatever the expected file holds. Notes are not compared
    // here; callers pass them to ExpectSameNotes.
    EXPECT_TRUE(inHeaders.mEntries.empty()) << inWhat;
}

// Same times, same bytes.
bool SameChunks(const Data& inData, const Data& inExpected) {
    const kro_test::ChunkBytes& chunks = kro_test::ChunkBytesOf(inData);
    const kro_test::ChunkBytes& expected = kro_test::ChunkBytesOf(inExpected);
    // With equal sizes the loop below needs to test only one of the two iterators for the end.
    if (chunks.size() != expected.size()) return false;
    for (auto a = chunks.begin(), b = expected.begin(); a != chunks.end(); ++a, ++b) {
        if (a->first != b->first || !(a->second == b->second)) return false;
    }
    return true;
}

// The track as one plain SetData call over every entry's decoded payload
// makes it: the reference the conversions must match.
DataPtr ReferenceTrack(const FileData& inFile, const TickTime& inStart) {
    // Builds the track without the conversion code, so a fault shared by the conversion and the
    // import still shows up against it. Entries go in file order, equal times included; what
    // becomes of those is left to SetData, and the conversion has to come out the same.
    DataChunkList chunks;
    for (const CaptionFileEntry& entry : inFile.mEntries) {
        // An entry without text makes no chunk, just as a line without words makes none.
        if (entry.mText.empty()) continue;
        DataChunkPtr chunk(new DataChunk());
        chunk->mTime = entry.mTime - inStart;
        // Entries of a 608 file hold plain hex, those of other files compressed hex, so the
        // decoder has to follow the file's format.
        if (inFile.mFormat == Data::kDataFormat_608) {
            DecodeHex(entry.mText, chunk->mData);
        } else {
            DecodeCompressedHex(entry.mText, chunk->mData);
        }
        chunks.push_back(chunk);
    }
    DataPtr track(new Data);
    // A format other than 608 is stored as 708.
    track->SetData(inFile.mFormat == Data::kDataFormat_608 ? Data::kDataFormat_608 : Data::kDataFormat_708, chunks);
    return track;
}

// The import straight into a track gives the whole conversion's track,
// headers and notes (the import's, then the conversion's).
void ExpectTrackImportMatchesWhole(const std::filesystem::path& inFile, const TickTime& inStart) {
    const std::string what = inFile.filename().string() + ", into a track from " + std::to_string(inStart.GetTicks());
    const std::u16string path = krocore::UTF8to16(inFile.string());
    FileData file;
    ASSERT_TRUE(ImportCaptionFile(path, file)) << what;
    Data whole;
    // Starts with the import's notes so that the conversion adds its own behind them.
    // ImportCaptionFileToTrack does both steps in one call and must give the same list in the same
    // order.
    std::vector<ImportNote> wholeNotes = file.mNotes;
    ConvertFileDataToCaptionData(file, whole, inStart, wholeNotes);
    FileData headers;
    Data track;
    ASSERT_TRUE(ImportCaptionFileToTrack(path, inStart, headers, track)) << what;
    EXPECT_EQ(track.GetFormat(), whole.GetFormat()) << what;
    EXPECT_EQ(track.Get708Flavor(), whole.Get708Flavor()) << what;
    EXPECT_EQ(track.GetWideAspectRatio(), whole.GetWideAspectRatio()) << what;
    EXPECT_TRUE(SameChunks(track, whole)) << what;
    // The comparison above would also hold if both ways were wrong alike, so the conversion is
    // held against the plain SetData track too.
    const DataPtr reference = ReferenceTrack(file, inStart);
    EXPECT_TRUE(SameChunks(whole, *reference)) << what << ": not as one SetData call";
    EXPECT_EQ(whole.Get708Flavor(), reference->Get708Flavor()) << what;
    EXPECT_EQ(whole.GetWideAspectRatio(), reference->GetWideAspectRatio()) << what;
    ExpectSameHeaders(headers, file, what);
    ExpectSameNotes(headers.mNotes, wholeNotes, what);
}

// Slices from a FileData and slices read straight from the file.
struct FileDataSlicer {
    // Takes a path it has no use for, so that ExpectSlicesMatchWholeBy can construct either slicer
    // with the same three arguments. The caller's FileData outlives the slicer.
    FileDataSlicer(const FileData& inFile, const std::filesystem::path&, std::size_t inSize)
        : mSlices(inFile, kTime_Zero, inSize) {}
    SlicedConversion mSlices;
};
struct FileSlicer {
    // Headers and the import's notes are checked right after Open, before a slice is taken, so
    // Open alone has to supply them. EXPECT is used because a gtest ASSERT returns from the
    // function and does not compile in a constructor.
    FileSlicer(const FileData& inFile, const std::filesystem::path& inPath, std::size_t inSize) {
        EXPECT_TRUE(mSlices.Open(krocore::UTF8to16(inPath.string()), kTime_Zero, inSize));
        const std::string what = inPath.filename().string() + ", sliced import";
        ExpectSameHeaders(mSlices.GetHeaders(), inFile, what);
        ExpectSameNotes(mSlices.GetHeaders().mNotes, inFile.mNotes, what);
    }
    SlicedImport mSlices;
};

// Decodes the whole track once for its hash after each chunk, then for several slice sizes walks
// the slices and compares chunks, formats, hashes and notes. Slicer needs the three-argument
// constructor and a member mSlices with HasNextSlice, NextSlice, GetFirstTime and AddNotes.
template <class Slicer>
void ExpectSlicesMatchWholeBy(const std::filesystem::path& inFile, const char* inHow) {
    FileData file;
    ASSERT_TRUE(ImportCaptionFile(krocore::UTF8to16(inFile.string()), file)) << inFile;
    Data whole;
    // Left empty, unlike in ExpectTrackImportMatchesWhole: AddNotes is expected to give the
    // conversion's notes alone. The import's notes are checked in FileSlicer.
    std::vector<ImportNote> wholeNotes;
    ConvertFileDataToCaptionData(file, whole, kTime_Zero, wholeNotes);
    const std::vector<DecodeStream> streams = StreamsOf(whole);
    std::vector<std::vector<std::string>> wholeHashes(streams.size());
    for (std::size_t s = 0; s < streams.size(); ++s) {
        CaptioningModelPtr model = FreshModel(whole, streams[s]);
        // Starts one tick before zero, so a chunk at time zero is decoded and hashed as well.
        DecodeForward(whole, TickTime::TicksToTime(-1), streams[s], model, wholeHashes[s]);
    }
    // Size 1 asks for a cut at nearly every chunk, 3 falls out of step with words sent in pairs,
    // and 1000 is more than the small files hold, so that they come as a single slice.
    for (const std::size_t size : {std::size_t(1), std::size_t(3), std::size_t(64), std::size_t(1000)}) {
        const std::string what = inFile.filename().string() + ", " + inHow + ", slices of " + std::to_string(size);
        Slicer slicer(file, inFile, size);
        auto& slices = slicer.mSlices;
        std::vector<CaptioningModelPtr> models;
        // The models are made once per slice size, outside the slice loop: handing them from slice
        // to slice is what is being tested.
        for (const DecodeStream& stream : streams) models.push_back(FreshModel(whole, stream));
        std::vector<std::vector<std::string>> hashes(streams.size());
        const kro_test::ChunkBytes wholeChunks = kro_test::ChunkBytesOf(whole);
        // This iterator runs on through the slices and is never set back, so a chunk that is
        // missing, doubled or out of order at a slice border shows as a difference.
        auto expected = wholeChunks.begin();
        std::int32_t count = 0;
        bool identical = true;
        for (;;) {
            // A new Data for each slice, so nothing of the slice before can be left in it.
            DataPtr slice(new Data);
            // HasNextSlice says beforehand what NextSlice will do.
            const bool announced = slices.HasNextSlice();
            const bool given = slices.NextSlice(*slice);
            ASSERT_EQ(announced, given) << what << ": after slice " << count;
            if (!given) break;
            ++count;
            ASSERT_EQ(slice->GetFormat(), whole.GetFormat()) << what;
            ASSERT_EQ(slice->Get708Flavor(), whole.Get708Flavor()) << what;
            ASSERT_EQ(slice->GetWideAspectRatio(), whole.GetWideAspectRatio()) << what;
            // A slice may hold chunks from before its first time, which only prime the decoder.
            // Those belong to an earlier slice and were compared there, so only chunks from
            // GetFirstTime on are taken.
            const kro_test::ChunkBytes sliceChunks = kro_test::ChunkBytesOf(*slice, slices.GetFirstTime());
            for (auto own = sliceChunks.begin(); own != sliceChunks.end(); ++own, ++expected) {
                // The end is tested first: a slice with more chunks than the whole track has left
                // must not read past the end.
                if (expected == wholeChunks.end() || own->first != expected->first ||
                    !(own->second == expected->second)) {
                    identical = false;
                    break;
                }
            }
            // Stops here because expected no longer matches the slices after a difference, and
            // later messages would mislead.
            ASSERT_TRUE(identical) << what << ": chunks differ in slice " << count;
            for (std::size_t s = 0; s < streams.size(); ++s) {
                // Starts at the slice's own first time; hashing the priming chunks would add
                // entries the whole track's list does not have.
                DecodeForward(*slice, slices.GetFirstTime(), streams[s], models[s], hashes[s]);
            }
        }
        // The loop above only proves that the chunks given were right. This proves that none were
        // left over.
        EXPECT_TRUE(expected == wholeChunks.end()) << what << ": chunks missing";
        // A slicer that gave the whole file as one slice would pass the other checks. With size 3,
        // a file of 7 entries or more must come in at least two slices.
        if (file.mEntries.size() > size * 2) {
            EXPECT_GT(count, 1) << what;
        }
        for (std::size_t s = 0; s < streams.size(); ++s) {
            ASSERT_EQ(hashes[s].size(), wholeHashes[s].size()) << what;
            for (std::size_t i = 0; i < hashes[s].size(); ++i) {
                ASSERT_EQ(hashes[s][i], wholeHashes[s][i]) << what << ", stream " << s << ", chunk " << i;
            }
        }
        std::vector<ImportNote> notes;
        // Asked for after the last slice, when the whole file has been converted.
        slices.AddNotes(notes);
        ExpectSameNotes(notes, wholeNotes, what);
    }
}

// Runs one file through the sliced conversion, the sliced import and the import into a track. Only
// the last is also tried with a start other than zero.
void ExpectSlicesMatchWhole(const std::filesystem::path& inFile) {
    ExpectSlicesMatchWholeBy<FileDataSlicer>(inFile, "sliced conversion");
    ExpectSlicesMatchWholeBy<FileSlicer>(inFile, "sliced import");
    ExpectTrackImportMatchesWhole(inFile, kTime_Zero);
    // Times before the start saturate alike.
    ExpectTrackImportMatchesWhole(inFile, TickTime::TicksToTime(3 * TickTime::kTicksPerSecond));
}

// A 708 file whose caption packets each span four frames, so that a slice
// often begins inside a packet whose start lies in the slice before.
TEST(Sliced, PacketsSpanningSlicesDecodeAsWhole) {
    const kro_test::TemporaryDirectory directory;
    std::string text = "File Format=MacCaption_MCC V1.0\r\n\r\nTime Code Rate=30\r\n\r\n";
    std::int32_t frame = 0;
    // 40 captions of four frames make 160 lines. Slices of 1 and 3 cut inside packets, while 64 is
    // a multiple of four and would cut between them.
    for (std::int32_t caption = 0; caption < 40; ++caption) {
        // The first two letters have periods 26 and 7, so no two of the 40 captions are alike:
        // caption 0 reads "Aaxy", caption 1 "Bbxy", caption 27 "Bgxy". A caption lost or shown
        // twice thus changes the model.
        const kro_test::Bytes words = {0x98, 0x20, 0x00, 0x00, 0x00, 0x1F, 0x09, static_cast<std::uint8_t>('A' + caption % 26),
                                       static_cast<std::uint8_t>('a' + caption % 7), 'x', 'y'};
        const kro_test::Triplets packet =
            kro_test::PacketTriplets(kro_test::MakePacket({{1, words}}, static_cast<std::uint8_t>(caption)));
        // Each part of the packet goes into a payload and a line of its own, one frame after the
        // part before.
        for (const kro_test::Triplets& part : kro_test::SplitTriplets(packet, 2)) {
            std::u16string hex;
            EncodeCompressedHex(kro_test::MakeCdpPayload(part, static_cast<std::uint16_t>(frame)), hex);
            char timecode[32];
            // Splits the frame count at 30 frames per second, without drop-frame: frame 95 gives 3
            // seconds and 5 frames, "00:00:03:05".
            std::snprintf(timecode, sizeof timecode, "00:%02d:%02d:%02d", frame / 1800, frame / 30 % 60, frame % 30);
            text += std::string(timecode) + "\t" + krocore::UTF16to8(hex) + "\r\n";
            ++frame;
        }
    }
    const std::filesystem::path file = directory.File("spanning.mcc");
    directory.Write("spanning.mcc", text);
    ExpectSlicesMatchWhole(file);
    // The packets do decode: the captions show.
    FileData data;
    ASSERT_TRUE(ImportCaptionFile(krocore::UTF8to16(file.string()), data));
    Data whole;
    ConvertFileDataToCaptionData(data, whole, kTime_Zero);
    CaptioningModelPtr model;
    // Decodes from zero to the time of the last chunk, found by stepping back from the end, which
    // needs a track that is not empty.
    GetModelFromData(whole, kTime_Zero, (--whole.GetChunks().end()).Time(),
                     DecodeStream(DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode708Stream_Service1), model);
    // The hashes would also agree if nothing decoded at all, so the text of the first two captions
    // is checked as well.
    EXPECT_EQ(kro_test::VisibleText(model).substr(0, 8), "AaxyBbxy");
}

// The parameter is the argument text for the generator script; its first word names the kind of
// file to make.
class SlicedOnGeneratedFile : public ::testing::TestWithParam<const char*> {};

TEST_P(SlicedOnGeneratedFile, DecodesAsTheWholeTrack) {
    const std::filesystem::path script = kro_test::SharedPath("tools/gencc.py");
    KRO_SKIP_WITHOUT(script);
    const kro_test::TemporaryDirectory directory;
    const std::string arguments = GetParam();
    // rfind from position 0 can match only at the start, so this tests for the prefix "scc". The
    // extension follows the kind of file the script is asked for.
    const std::filesystem::path file = directory.File(arguments.rfind("scc", 0) == 0 ? "track.scc" : "track.mcc");
    // The quotes keep paths with spaces whole, while the arguments stay unquoted so that the shell
    // splits them into words.
    const std::string command = "python3 '" + script.string() + "' " + arguments + " -q -o '" + file.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ExpectSlicesMatchWhole(file);
}

// No name function is given, so gtest names the tests by index; a row put in the middle renumbers
// those after it. The service lists contain service 1, which StreamsOf decodes for 708 tracks.
INSTANTIATE_TEST_SUITE_P(Modes, SlicedOnGeneratedFile,
                         ::testing::Values("scc --minutes 1 --mode popon --seed 3",
                                           "scc --minutes 1 --mode rollup3 --seed 3",
                                           "scc --minutes 1 --mode text --seed 3",
                                           "scc --minutes 1 --mode mixed --seed 4",
                                           "mcc --minutes 1 --rate 30DF --content both --services 1,2 --seed 3",
                                           "mcc --minutes 1 --rate 60DF --content both --services 1 "
                                           "--style708 alternate --seed 5"));

// Every SCC and MCC file below inFolder.
void ExpectEveryFileSlicesAsWhole(const std::filesystem::path& inFolder) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(inFolder)) {
        if (!entry.is_regular_file()) continue;
        std::string extension = entry.path().extension().string();
        // Extensions match in either case, so ".SCC" counts as ".scc". The cast is needed because
        // tolower is undefined for negative char values.
        for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (extension != ".scc" && extension != ".mcc") continue;
        // A failed ASSERT ends only the helper it is in, so the files after a failing one are
        // still tried.
        ExpectSlicesMatchWhole(entry.path());
    }
}

TEST(SlicedOnCorpus, DecodesAsTheWholeTrack) {
    const std::filesystem::path corpus = kro_test::SharedPath("corpus");
    KRO_SKIP_WITHOUT(corpus);
    ExpectEveryFileSlicesAsWhole(corpus);
}

// Nothing is skipped here: if the folder is missing, the directory iterator throws and the test
// fails.
TEST(SlicedOnSamples, DecodesAsTheWholeTrack) { ExpectEveryFileSlicesAsWhole(kro_test::SamplesDir()); }

// A line that goes back in time keeps the slices from cutting before it: the
// words after it would otherwise land in a slice before words they precede.
TEST(Sliced, CutsOnlyWhereTimesRise) {
    FileData file;
    file.mFormat = Data::kDataFormat_608;
    const std::int64_t frame = 900900;
    for (const std::int64_t f : {10, 11, 12, 13, 2, 3, 20, 21, 22, 23}) {
        file.mEntries.push_back({TickTime::TicksToTime(f * frame), u"9420", 0});
    }
    // With size 2 the first cut would fall before 12, but 2 and 3 still follow. The first place
    // where all earlier times lie below all later ones is before 20, so six entries stay together;
    // 20 21 and 22 23 then cut as asked.
    SlicedConversion slices(file, kTime_Zero, 2);
    std::vector<std::size_t> sizes;
    for (;;) {
        DataPtr slice(new Data);
        if (!slices.NextSlice(*slice)) break;
        // Counts all chunks in the slice, so the sizes below also say that no earlier chunk is
        // carried along here.
        sizes.push_back(slice->GetChunkCount());
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{6, 2, 2}));
}

// Files whose lines go back in time: SCC lines placed 10 s or more back
// (their words skip frames already taken) and less (delayed), with empty
// words and lines without words, MCC lines out of order and at a time
// already held.
struct BackwardsFile {
    const char* mName;
    const char* mText;
};

// The SCC lines traced in frames: the first takes 600 to 611. The second asks for 605, inside it,
// and gets 612 to 618. The third, at 60, is more than 10 seconds back and starts anew. The fourth
// starts at 598, takes 599 too, finds 600 to 618 taken and goes on from 619. In the MCC file 5
// seconds comes twice, with 1 second between, and 3 seconds comes after it.
const BackwardsFile kBackwardsFiles[] = {
    {"back.scc",
     "Scenarist_SCC V1.0\n\n"
     "00:00:20:00\t9420 9420 94ae 94ae 9452 9452 97a1 97a1 c1c2 c3c4 942f 942f\n\n"
     "00:00:20:05\t9420 9420 9452 9452 c1c1 942f 942f\n\n"
     "00:00:02:00\t9420 9420 94ae 94ae 9452 9452 c4c5 942f 942f\n\n"
     "00:00:19:28\t9420 9420 94ae 94ae 9470 9470 4142 942f 942f\n\n"
     "00:00:40:00\t942c 942c\n\n"
     "00:00:21:00\t9420 9420 9452 9452 c7c8 942f 942f\n\n"
     "00:00:22:00\t942c 942c\n\n"
     // Empty words take their frames; a line without words makes no chunk.
     "00:00:50:00\t9420  9420 9452\t\t9452 c1c2   942f 942f\n\n"
     "00:00:51:00\n\n"
     "00:00:52:00\t \n"},
    {"back.mcc",
     "File Format=MacCaption_MCC V1.0\r\n\r\nUUID=1234\r\nTime Code Rate=30DF\r\n\r\n"
     "00:00:05;00\tT5303FFCE9420FC9420FC94AEFC94AEFC9452FC9452FCC1C2FC942FFC942F\r\n"
     "00:00:01;00\tT5303FFCE9420FC9420FC94AEFC94AEFC9452FC9452FCC1C2FC942FFC942F\r\n"
     "00:00:05;00\tT5303FFCE9420FC9420FC94AEFC94AEFC9452FC9452FCC1C2FC942FFC942F\r\n"
     "00:00:03;00\tT5303FFCE9420FC9420FC94AEFC94AEFC9452FC9452FCC1C2FC942FFC942F\r\n"
     "00:00:07;00\tT5303FFCE942CFC942CFC\r\n"},
};

TEST(Sliced, FilesGoingBackInTimeImportAsWhole) {
    const kro_test::TemporaryDirectory directory;
    for (const BackwardsFile& row : kBackwardsFiles) {
        directory.Write(row.mName, row.mText);
        const std::filesystem::path file = directory.File(row.mName);
        FileData data;
        ASSERT_TRUE(ImportCaptionFile(krocore::UTF8to16(file.string()), data));
        // The file does go back and does need notes (the import's for the
        // SCC lines, the conversion's for the MCC time already held).
        std::vector<ImportNote> notes = data.mNotes;
        Data whole;
        ConvertFileDataToCaptionData(data, whole, kTime_Zero, notes);
        // Guards the test data: were a row edited so that it needs no notes, the comparisons would
        // still pass but test nothing about them.
        ASSERT_FALSE(notes.empty()) << row.mName;
        bool rising = true;
        // Equal times count as not rising, and once false the flag stays false.
        for (std::size_t i = 1; i < data.mEntries.size(); ++i) rising = rising && data.mEntries[i - 1].mTime < data.mEntries[i].mTime;
        EXPECT_FALSE(rising) << row.mName;
        ExpectSlicesMatchWhole(file);
    }
}

// Into a track that already holds chunks, the import adds as the conversion
// adds: the clean-up pass does not reach the chunks held before.
TEST(TrackImport, AddsToAFilledTrackAsTheConversion) {
    const kro_test::TemporaryDirectory directory;
    directory.Write("a.scc", "Scenarist_SCC V1.0\n\n00:00:01:00\t9420 9420 c1c2 942f 942f\n");
    const std::u16string path = krocore::UTF8to16(directory.File("a.scc"));
    // Makes a new track with each call, because both ways of adding change the track they are
    // given. The held chunks are at frames 29 and 31, and the file's five words take 30 to 34: one
    // held chunk lies right before the first word, the other at the time of the second.
    const auto filled = []() {
        DataPtr data(new Data);
        data->SetData(Data::kDataFormat_608,
                      {DataChunkPtr(new DataChunk(TickTime::TicksToTime(900900 * 29), BinaryData{0x94, 0x20})),
                       DataChunkPtr(new DataChunk(TickTime::TicksToTime(900900 * 31), BinaryData{0x94, 0x20}))});
        return data;
    };
    FileData file;
    ASSERT_TRUE(ImportCaptionFile(path, file));
    DataPtr expected = filled();
    std::vector<ImportNote> expectedNotes = file.mNotes;
    ConvertFileDataToCaptionData(file, *expected, kTime_Zero, expectedNotes);
    DataPtr track = filled();
    FileData headers;
    ASSERT_TRUE(ImportCaptionFileToTrack(path, kTime_Zero, headers, *track));
    EXPECT_TRUE(SameChunks(*track, *expected));
    ExpectSameNotes(headers.mNotes, expectedNotes, "filled track");
    // The list must not be empty before its first element is read. The kind shows that the clash
    // at frame 31 did take place.
    ASSERT_FALSE(expectedNotes.empty());
    EXPECT_EQ(expectedNotes[0].mKind, ImportNote::kKind_TimesAlreadyHeld);
}

// A file cut short between the first reading and the slices gives the
// chunks it still holds, and the slices end there.
TEST(Sliced, AFileCutShortAfterOpenGivesWhatItStillHolds) {
    const kro_test::TemporaryDirectory directory;
    std::string scc = "Scenarist_SCC V1.0\n\n";
    // Twelve lines of three words, one line per second; seconds below 10 get a leading zero.
    for (int second = 1; second <= 12; ++second) {
        scc += "00:00:" + std::string(second < 10 ? "0" : "") + std::to_string(second) + ":00\t9420 c1c2 942f\n\n";
    }
    const std::string mcc = kro_test::ReadFile(kro_test::SamplePath("two-windows.mcc"));
    struct CutFile {
        const char* mName;
        std::string mText;
    };
    for (const CutFile& file : {CutFile{"cut.scc", scc}, CutFile{"cut.mcc", mcc}}) {
        SCOPED_TRACE(file.mName);
        // The text up to the middle caption line.
        std::vector<std::size_t> captionEnds;
        for (std::size_t end = file.mText.find('\n'); end != std::string::npos; end = file.mText.find('\n', end + 1)) {
            // A line that starts with a digit is a caption line, and what is stored is the
            // position where it starts, right after the line break before it. Header lines start
            // with letters and are passed over.
            if (end + 1 < file.mText.size() && file.mText[end + 1] >= '0' && file.mText[end + 1] <= '9') {
                captionEnds.push_back(end + 1);
            }
        }
        // With four or more caption lines the middle index is at least 2, so the cut text keeps
        // two or more of them and loses some. The SCC text has 12, so it is cut before the seventh
        // and keeps seconds 1 to 6.
        ASSERT_GE(captionEnds.size(), 4u);
        const std::string cut = file.mText.substr(0, captionEnds[captionEnds.size() / 2]);
        const std::u16string path = directory.Write(file.mName, file.mText);
        SlicedImport slices;
        ASSERT_TRUE(slices.Open(path, kTime_Zero, 2));
        // Written over the same path after Open has read the longer text; this order is the point
        // of the test.
        directory.Write(file.mName, cut);
        Data whole;
        FileData headers;
        // Imports the shortened file anew, which gives the times the slices are expected to reach.
        ASSERT_TRUE(ImportCaptionFileToTrack(path, kTime_Zero, headers, whole));
        ASSERT_GT(whole.GetChunkCount(), 0u);
        std::vector<TickTime> times;
        // The step puts a new Data in place before NextSlice runs again, so times are never
        // gathered from an earlier slice's chunks left behind.
        for (DataPtr slice(new Data); slices.NextSlice(*slice); slice = new Data) {
            // Each slice's own chunks (a last slice left without any names
            // a time of the slice before as its first).
            for (const ChunkView chunk : slice->GetChunks()) {
                // Leaves out chunks from before the slice's first time, and any not later than the
                // last one gathered, so a repeated time is not counted twice.
                if (!(chunk.mTime < slices.GetFirstTime()) && (times.empty() || times.back() < chunk.mTime)) {
                    times.push_back(chunk.mTime);
                }
            }
        }
        std::vector<TickTime> expected;
        for (const ChunkView chunk : whole.GetChunks()) expected.push_back(chunk.mTime);
        // Only times are compared here, not bytes.
        EXPECT_EQ(times, expected);
    }
}

TEST(TrackImport, AMissingFileLeavesBothUnchanged) {
    const kro_test::TemporaryDirectory directory;
    FileData headers;
    // A value set beforehand shows that the failed import does not clear or overwrite the headers.
    headers.mUUID = u"kept";
    Data track;
    EXPECT_FALSE(ImportCaptionFileToTrack(krocore::UTF8to16(directory.File("none.scc")), kTime_Zero,
                                          headers, track));
    EXPECT_EQ(headers.mUUID, u"kept");
    EXPECT_EQ(track.GetChunkCount(), 0u);
    SlicedImport slices;
    EXPECT_FALSE(slices.Open(krocore::UTF8to16(directory.File("none.scc")), kTime_Zero, 10));
    Data slice;
    // After a failed Open the slicer acts as one at its end: both calls return false, so a loop
    // over the slices simply does not run.
    EXPECT_FALSE(slices.HasNextSlice());
    EXPECT_FALSE(slices.NextSlice(slice));
}

}  // namespace
