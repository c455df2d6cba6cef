// The sliced conversion gives the whole track, slice after slice: the slices'
// own chunks are the whole track's chunks (bytes after the 608 clean-up
// included), every slice has the whole track's format and flavour, the notes
// are the same, and decoding the slices one after the other with the model
// handed on gives the same model after every chunk as decoding the whole
// track. Checked with small and odd slice sizes on generated and corpus files.
#include <krocaptioning/CaptionImport>
#include <krocaptioning/Captioning>

#include "data/TrackBuilders.h"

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

// A null model gets a text of its own, so a run that ends without a model compares unequal instead
// of crashing. The revision is appended so that two models that hash alike but were changed a
// different number of times still differ.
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
    // Adds one hash for each chunk at or after inFrom and appends it, so the lists built slice by
    // slice line up index by index with the list of the whole track.
    for (auto entry = inData.GetChunkMap().lower_bound(inFrom); entry != inData.GetChunkMap().end(); ++entry) {
        // The same time as start and end asks for one chunk per call; all that earlier chunks did
        // reaches this call through ioModel.
        GetModelFromData(inData, entry->first, entry->first, inStream, ioModel);
        ioHashes.push_back(Hash(ioModel));
    }
}

// A 608 track is decoded on three 608 streams. Other tracks are decoded once with 608 alone and
// twice with a 708 service selected, so both decoders run over the same chunks.
std::vector<DecodeStream> StreamsOf(const Data& inData) {
    using S = DecodeStream;
    if (inData.GetFormat() == Data::kDataFormat_608) {
        return {S(S::kDecode608Stream_CC1, S::kDecode708Stream_None), S(S::kDecode608Stream_T1, S::kDecode708Stream_None),
                S(S::kDecode608Stream_CC3, S::kDecode708Stream_None)};
    }
    return {S(S::kDecode608Stream_CC1, S::kDecode708Stream_None), S(S::kDecode608Stream_CC1, S::kDecode708Stream_Service1),
            S(S::kDecode608Stream_CC1, S::kDecode708Stream_Service2)};
}

CaptioningModelPtr FreshModel(const Data& inData, const DecodeStream& inStream) {
    // The stream counts as well as the format: a 708 track decoded with no 708 service still needs
    // a 608 model. Of the three streams StreamsOf gives for such a track, the first gets
    // Create608Model and the other two a plain model.
    const bool is608 = inData.GetFormat() == Data::kDataFormat_608 ||
                       inStream.GetDecode708Stream() == DecodeStream::kDecode708Stream_None;
    return is608 ? Create608Model() : CaptioningModelPtr(new CaptioningModel());
}

// Decodes the whole track once per stream as the reference, then repeats the work in slices for
// each size. A failing ASSERT leaves only this function, so a caller's later steps, such as
// removing its directory, still run.
void ExpectSlicesMatchWhole(const std::filesystem::path& inFile) {
    FileData file;
    ASSERT_TRUE(ImportCaptionFile(krocore::UTF8to16(inFile.string()), file)) << inFile;
    Data whole;
    std::vector<ImportNote> wholeNotes;
    ConvertFileDataToCaptionData(file, whole, kTime_Zero, wholeNotes);
    const std::vector<DecodeStream> streams = StreamsOf(whole);
    std::vector<std::vector<std::string>> wholeHashes(streams.size());
    for (std::size_t s = 0; s < streams.size(); ++s) {
        CaptioningModelPtr model = FreshModel(whole, streams[s]);
        // Starting one tick before zero makes lower_bound include a chunk at time zero.
        DecodeForward(whole, TickTime::TicksToTime(-1), streams[s], model, wholeHashes[s]);
    }
    for (const std::size_t size : {std::size_t(1), std::size_t(3), std::size_t(64), std::size_t(1000)}) {
        const std::string what = inFile.filename().string() + ", slices of " + std::to_string(size);
        SlicedConversion slices(file, kTime_Zero, size);
        std::vector<CaptioningModelPtr> models;
        // One model per stream, made anew for each slice size but outside the slice loop: each
        // slice must continue from the state the slice before it left.
        for (const DecodeStream& stream : streams) models.push_back(FreshModel(whole, stream));
        std::vector<std::vector<std::string>> hashes(streams.size());
        // One iterator walks the whole track's chunks across all slices and is not set back
        // between them, so a chunk given twice or left out at a boundary shows up as a mismatch.
        auto expected = whole.GetChunkMap().begin();
        std::int32_t count = 0;
        bool identical = true;
        for (;;) {
            DataPtr slice(new Data);
            if (!slices.NextSlice(*slice)) break;
            ++count;
            ASSERT_EQ(slice->GetFormat(), whole.GetFormat()) << what;
            ASSERT_EQ(slice->Get708Flavor(), whole.Get708Flavor()) << what;
            ASSERT_EQ(slice->GetWideAspectRatio(), whole.GetWideAspectRatio()) << what;
            // A slice may also hold chunks before its first time, which serve only to prime the
            // decoder. They belong to an earlier slice and would be compared twice if the walk
            // began at begin().
            for (auto own = slice->GetChunkMap().lower_bound(slices.GetFirstTime()); own != slice->GetChunkMap().end();
                 ++own, ++expected) {
                // The end test has to come first, because the other two tests read through
                // expected. The data is compared by content, not by pointer.
                if (expected == whole.GetChunkMap().end() || own->first != expected->first ||
                    !(own->second->mData == expected->second->mData)) {
                    identical = false;
                    break;
                }
            }
            ASSERT_TRUE(identical) << what << ": chunks differ in slice " << count;
            // The same first time is used as for the chunk comparison, so priming chunks add no
            // hash and each list grows by the slice's own chunks only.
            for (std::size_t s = 0; s < streams.size(); ++s) {
                DecodeForward(*slice, slices.GetFirstTime(), streams[s], models[s], hashes[s]);
            }
        }
        // The loop above notices surplus chunks; only this check notices that the slices stopped
        // too early.
        EXPECT_TRUE(expected == whole.GetChunkMap().end()) << what << ": chunks missing";
        // Guards against a conversion that passes by returning everything as one slice. With size
        // 3 it applies from 7 entries on. No exact count is asked for, since a cut can be put off
        // when times do not rise.
        if (file.mEntries.size() > size * 2) {
            EXPECT_GT(count, 1) << what;
        }
        for (std::size_t s = 0; s < streams.size(); ++s) {
            // The sizes must agree before the loop, which indexes both lists by the length of the
            // first.
            ASSERT_EQ(hashes[s].size(), wholeHashes[s].size()) << what;
            for (std::size_t i = 0; i < hashes[s].size(); ++i) {
                ASSERT_EQ(hashes[s][i], wholeHashes[s][i]) << what << ", stream " << s << ", chunk " << i;
            }
        }
        std::vector<ImportNote> notes;
        // The notes are taken after the last slice, when every entry has been converted, and are
        // compared in order with those of the whole track.
        slices.AddNotes(notes);
        ASSERT_EQ(notes.size(), wholeNotes.size()) << what;
        for (std::size_t i = 0; i < notes.size(); ++i) {
            EXPECT_EQ(notes[i].mKind, wholeNotes[i].mKind) << what;
            EXPECT_EQ(notes[i].mCount, wholeNotes[i].mCount) << what;
            EXPECT_EQ(notes[i].mFirstLine, wholeNotes[i].mFirstLine) << what;
        }
    }
}

// A 708 file whose caption packets each span four frames, so that a slice
// often begins inside a packet whose start lies in the slice before.
TEST(Sliced, PacketsSpanningSlicesDecodeAsWhole) {
    char pattern[] = "/tmp/kro_sliced_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path directory = pattern;
    std::string text = "File Format=MacCaption_MCC V1.0\r\n\r\nTime Code Rate=30\r\n\r\n";
    std::int32_t frame = 0;
    for (std::int32_t caption = 0; caption < 40; ++caption) {
        // Caption 0 reads "Aaxy", caption 1 "Bbxy" and caption 26 "Afxy". The two letters repeat
        // together only after 182 captions, so all 40 texts differ and a lost or doubled packet
        // changes the model.
        const kro_test::Bytes words = {0x98, 0x20, 0x00, 0x00, 0x00, 0x1F, 0x09, static_cast<std::uint8_t>('A' + caption % 26),
                                       static_cast<std::uint8_t>('a' + caption % 7), 'x', 'y'};
        const kro_test::Triplets packet =
            kro_test::PacketTriplets(kro_test::MakePacket({{1, words}}, static_cast<std::uint8_t>(caption)));
        // Each part of the packet goes into a frame of its own, and the frame counter runs on
        // across captions, so the timecodes rise without gaps.
        for (const kro_test::Triplets& part : kro_test::SplitTriplets(packet, 2)) {
            std::u16string hex;
            EncodeCompressedHex(kro_test::MakeCdpPayload(part, static_cast<std::uint16_t>(frame)), hex);
            char timecode[32];
            // Splits the frame number at 30 frames a second: frame 95 gives 00:00:03:05.
            std::snprintf(timecode, sizeof timecode, "00:%02d:%02d:%02d", frame / 1800, frame / 30 % 60, frame % 30);
            text += std::string(timecode) + "\t" + krocore::UTF16to8(hex) + "\r\n";
            ++frame;
        }
    }
    const std::filesystem::path file = directory / "spanning.mcc";
    {
        // Binary mode keeps the line ends as built, and the file is closed before it is imported
        // so that all buffered bytes are on disk.
        std::FILE* out = std::fopen(file.string().c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
    ExpectSlicesMatchWhole(file);
    // The packets do decode: the captions show.
    FileData data;
    // Equal hashes would also result if neither way decoded anything, so the file is decoded once
    // more and its text looked at.
    ASSERT_TRUE(ImportCaptionFile(krocore::UTF8to16(file.string()), data));
    Data whole;
    ConvertFileDataToCaptionData(data, whole, kTime_Zero);
    CaptioningModelPtr model;
    // Here one call covers the range from zero to the last chunk, starting from a null handle
    // rather than from FreshModel.
    GetModelFromData(whole, kTime_Zero, whole.GetChunkMap().rbegin()->first,
                     DecodeStream(DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode708Stream_Service1), model);
    EXPECT_EQ(kro_test::VisibleText(model).substr(0, 8), "AaxyBbxy");
    std::filesystem::remove_all(directory);
}

std::filesystem::path Shared() { return std::filesystem::path(KRO_SHARED_DIR); }

class SlicedOnGeneratedFile : public ::testing::TestWithParam<const char*> {};

TEST_P(SlicedOnGeneratedFile, DecodesAsTheWholeTrack) {
    const std::filesystem::path script = Shared() / "tools" / "gencc.py";
    // Without the generator script the test is skipped, not failed.
    if (!std::filesystem::exists(script)) GTEST_SKIP() << "no " << script;
    char pattern[] = "/tmp/kro_sliced_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path directory = pattern;
    const std::string arguments = GetParam();
    // rfind with position 0 matches only at the start, so it tests for a prefix: "scc --minutes 1
    // ..." is written to track.scc, the mcc parameters to track.mcc.
    const std::filesystem::path file = directory / (arguments.rfind("scc", 0) == 0 ? "track.scc" : "track.mcc");
    // The paths are quoted for the shell, while the arguments stay unquoted because the shell has
    // to split them into words.
    const std::string command = "python3 '" + script.string() + "' " + arguments + " -q -o '" + file.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ExpectSlicesMatchWhole(file);
    std::filesystem::remove_all(directory);
}

// The last two literals join into one parameter, so the space that ends the first of them is
// needed to keep "1" and "--style708" apart.
INSTANTIATE_TEST_SUITE_P(Modes, SlicedOnGeneratedFile,
                         ::testing::Values("scc --minutes 1 --mode popon --seed 3",
                                           "scc --minutes 1 --mode rollup3 --seed 3",
                                           "scc --minutes 1 --mode text --seed 3",
                                           "scc --minutes 1 --mode mixed --seed 4",
                                           "mcc --minutes 1 --rate 30DF --content both --services 1,2 --seed 3",
                                           "mcc --minutes 1 --rate 60DF --content both --services 1 "
                                           "--style708 alternate --seed 5"));

TEST(SlicedOnCorpus, DecodesAsTheWholeTrack) {
    const std::filesystem::path corpus = Shared() / "corpus";
    if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        if (!entry.is_regular_file()) continue;
        std::string extension = entry.path().extension().string();
        // The cast is needed because tolower is undefined for negative char values. Lower-casing
        // lets names ending in .SCC take part too.
        for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (extension != ".scc" && extension != ".mcc") continue;
        ExpectSlicesMatchWhole(entry.path());
    }
}

// A line that goes back in time keeps the slices from cutting before it: the
// words after it would otherwise land in a slice before words they precede.
TEST(Sliced, CutsOnlyWhereTimesRise) {
    FileData file;
    file.mFormat = Data::kDataFormat_608;
    const std::int64_t frame = 900900;
    // Size 2 would cut after 11, but 2 and 3 come later and lie before 10, so the first slice has
    // to run on until 20 exceeds everything seen so far.
    for (const std::int64_t f : {10, 11, 12, 13, 2, 3, 20, 21, 22, 23}) {
        file.mEntries.push_back({TickTime::TicksToTime(f * frame), u"9420", 0});
    }
    SlicedConversion slices(file, kTime_Zero, 2);
    std::vector<std::size_t> sizes;
    for (;;) {
        DataPtr slice(new Data);
        if (!slices.NextSlice(*slice)) break;
        sizes.push_back(slice->GetChunkCount());
    }
    // Ten different times make ten chunks: 10 to 13 with 2 and 3, then 20 and 21, then 22 and 23.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{6, 2, 2}));
}

}  // namespace
