// An MCC file whose CDPs end without their checksum byte (cdp_length and the
// ANC data count equal to the bytes there), as a caption inspection tool
// writes them, carries the same captions as the whole file. The file is made
// at run time from one of the shared generator's files, which serves as the
// referee; the test is skipped without the generator or python3.
#include "support/ImportValues.h"
#include "support/Bytes.h"
#include "support/Files.h"

#include <krocaptioning/CaptionImport>
#include <krocaptioning/CaptioningData>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace krocaptioning {
namespace {

using kro_test::NoteValues;
using kro_test::TemporaryDirectory;
using kro_test::ToPath16;
using kro_test::ValuesOf;

// The payload without the CDP's last byte, its checksum: the CDP length and
// the ANC data count shrink with it, and the ANC sum is made anew.
std::string WithoutCdpChecksum(const std::string& inPayload) {
    BinaryData bytes;
    DecodeCompressedHex(krocore::UTF8to16(inPayload), bytes);
    if (bytes.size() < 4 || bytes[0] != 0x61 || bytes[1] != 0x01) return inPayload;
    const std::size_t count = bytes[2];
    BinaryData cut(bytes.begin(), bytes.begin() + 3 + count - 1);
    cut[2] = static_cast<std::uint8_t>(count - 1);
    cut[3 + 2] = static_cast<std::uint8_t>(count - 1);  // cdp_length
    cut.push_back(kro_test::ByteSum(cut));
    std::u16string text;
    EncodeCompressedHex(cut, text);
    return krocore::UTF16to8(text);
}

krocore::Guid HashAt(const Data& inTrack, const DecodeStream& inStream, std::int64_t inTicks) {
    CaptioningModelPtr model;
    GetModelFromData(inTrack, kromediatypes::kTime_Zero, TickTime::TicksToTime(inTicks), inStream, model);
    return model ? model->CalculateHash(krocore::geom::RectT<long>{}, krocore::geom::PointT<float>{})
                 : krocore::Guid();
}

// inWhole, and the same file with every caption line's CDP cut before its
// checksum byte (written into inDirectory): the cut file notes every line as
// missing its checksum and shows on every stream what the whole one shows,
// sampled from inFirstSecond to inEndSecond every inStep seconds.
void ExpectCutChecksumsChangeNothing(const std::filesystem::path& inWhole, const TemporaryDirectory& inDirectory,
                                     std::int32_t inMinimumLines, Data::DataFormat708Flavor inFlavor,
                                     const std::vector<DecodeStream>& streams, std::int64_t inFirstSecond,
                                     std::int64_t inEndSecond, std::int64_t inStep) {
    // The same file, every caption line's CDP without its checksum byte.
    std::ifstream in(inWhole, std::ios::binary);
    std::string cutText;
    std::int32_t captionLines = 0;
    std::int32_t firstCaptionLine = 0;
    std::int32_t lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        const std::size_t tab = line.find('\t');
        if (tab == 11 && std::isdigit(static_cast<unsigned char>(line[0]))) {
            line = line.substr(0, tab + 1) + WithoutCdpChecksum(line.substr(tab + 1));
            if (captionLines++ == 0) firstCaptionLine = lineNumber;
        }
        cutText += line + "\n";
    }
    ASSERT_GT(captionLines, inMinimumLines);

    FileData wholeData;
    ASSERT_TRUE(ImportCaptionFile(ToPath16(inWhole), wholeData));
    Data wholeTrack;
    std::vector<ImportNote> wholeNotes = wholeData.mNotes;
    ConvertFileDataToCaptionData(wholeData, wholeTrack, kromediatypes::kTime_Zero, wholeNotes);
    EXPECT_TRUE(wholeNotes.empty());
    ASSERT_EQ(wholeTrack.Get708Flavor(), inFlavor);

    FileData cutData;
    ASSERT_TRUE(ImportCaptionFile(inDirectory.Write("cut.mcc", cutText), cutData));
    Data cutTrack;
    std::vector<ImportNote> cutNotes = cutData.mNotes;
    ConvertFileDataToCaptionData(cutData, cutTrack, kromediatypes::kTime_Zero, cutNotes);
    EXPECT_EQ(ValuesOf(cutNotes), (std::vector<NoteValues>{
                                      {ImportNote::kKind_CdpChecksumMissing, captionLines, firstCaptionLine, 0}}));
    EXPECT_EQ(cutTrack.Get708Flavor(), inFlavor);
    EXPECT_EQ(cutTrack.GetChunkCount(), wholeTrack.GetChunkCount());

    for (std::size_t s = 0; s < streams.size(); ++s) {
        SCOPED_TRACE("stream " + std::to_string(s));
        std::set<std::u16string> seen;
        for (std::int64_t second = inFirstSecond; second < inEndSecond; second += inStep) {
            const std::int64_t ticks = second * 27000000;
            const krocore::Guid expected = HashAt(wholeTrack, streams[s], ticks);
            EXPECT_TRUE(HashAt(cutTrack, streams[s], ticks) == expected) << second << " s";
            seen.insert(expected.AsString());
        }
        // The stream shows something that changes over the file.
        EXPECT_GT(seen.size(), 2u);
    }
}


TEST(GeneratedMCC, CdpsWithoutChecksumCarryEveryStream) {
    const std::filesystem::path generator = kro_test::SharedPath("tools/gencc.py");
    KRO_SKIP_WITHOUT(generator);
    TemporaryDirectory directory;
    const std::filesystem::path whole = directory.GetPath() / "whole.mcc";
    const std::string command = "python3 '" + generator.string() +
                                "' mcc --minutes 1 --rate 30DF --content both --services 1,2,3,4,5,6"
                                " --cc608 CC1,CC3 --seed 16 -q -o '" + whole.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 || !std::filesystem::is_regular_file(whole)) {
        GTEST_SKIP() << "the generator did not run (python3 missing?)";
    }

    std::vector<DecodeStream> streams = {
        DecodeStream(DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode708Stream_Service1),
        DecodeStream(DecodeStream::kDecode608Stream_CC3, DecodeStream::kDecode708Stream_Service1),
    };
    // Services 2 to 6 (the first two streams select service 1).
    for (std::int32_t service = 1; service < 6; ++service) {
        streams.emplace_back(DecodeStream::kDecode608Stream_CC1, static_cast<DecodeStream::Decode708Stream>(service));
    }
    ExpectCutChecksumsChangeNothing(whole, directory, 1000, Data::kDataFormat708Flavor_Both, streams, 1, 60, 3);
}

// Our own 708 sample: service 1 shows two windows, then one, then none.
TEST(GeneratedMCC, SampleCdpsWithoutChecksumShowTheSame) {
    TemporaryDirectory directory;
    const std::vector<DecodeStream> streams = {
        DecodeStream(DecodeStream::kDecode608Stream_None, DecodeStream::kDecode708Stream_Service1)};
    ExpectCutChecksumsChangeNothing(kro_test::SamplePath("two-windows.mcc"), directory, 7,
                                    Data::kDataFormat708Flavor_708Only, streams, 0, 10, 1);
}

}  // namespace
}  // namespace krocaptioning
