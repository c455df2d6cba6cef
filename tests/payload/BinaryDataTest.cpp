// The value types of a track: BinaryData, DataChunk and DecodeStream.
#include <krocaptioning/CaptioningData>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krocaptioning {
namespace {

// The texts are copied into strings, so a record does not depend on how long the handler's
// pointers stay valid.
struct AssertRecord {
    std::string mCondition;
    std::string mMessage;
    std::string mFile;
    std::int32_t mLine;
    std::string mFunction;
};

// Collects the assertions reported while it lives.
class AssertRecorder {
public:
    // The handler captures this, so the recorder must stay in place while it is installed; a copy
    // of it would receive no reports.
    AssertRecorder() {
        krocore::debug::SetAssertHandler([this](const char* inCondition, const char* inMessage, const char* inFile,
                                                std::int32_t inLine, const char* inFunction) {
            mRecords.push_back({inCondition, inMessage, inFile, inLine, inFunction});
        });
    }
    // Clears the handler instead of putting an earlier one back, so two recorders must not
    // overlap. Without this a later assertion would write into a destroyed object.
    ~AssertRecorder() { krocore::debug::SetAssertHandler(nullptr); }
    std::vector<AssertRecord> mRecords;
};

TEST(BinaryData, FromPointerAndSize) {
    const std::uint8_t bytes[] = {0x94, 0x20, 0x80};
    AssertRecorder recorder;
    const BinaryData copy(bytes, 3);
    EXPECT_EQ(copy, BinaryData({0x94, 0x20, 0x80}));
    EXPECT_NE(copy.GetData(), bytes) << "a copy, not a view";
    EXPECT_EQ(copy.GetData(), copy.data());

    // A null pointer wins over its size: the result is empty, and nothing is reported because a
    // null inData already meets the asserted condition.
    const BinaryData fromNull(nullptr, 5);
    EXPECT_TRUE(fromNull.empty());
    // GetData promises null for empty data, which std::vector does not promise for data().
    EXPECT_EQ(fromNull.GetData(), nullptr);
    EXPECT_TRUE(recorder.mRecords.empty());
}

TEST(BinaryData, PointerWithZeroSizeIsReportedAndEmpty) {
    const std::uint8_t byte = 0x41;
    AssertRecorder recorder;
    const BinaryData empty(&byte, 0);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.GetData(), nullptr);
    // Stops the test when nothing was recorded, so the index below stays in range.
    ASSERT_EQ(recorder.mRecords.size(), 1u);
    const AssertRecord& record = recorder.mRecords[0];
    EXPECT_EQ(record.mCondition, "(inData == NULL) || (inSize > 0)");
    EXPECT_EQ(record.mMessage, "");
    EXPECT_EQ(record.mFile, "CaptioningData");
    // The line is compared literally, like the file and function names, so a report that gives
    // another place fails here.
    EXPECT_EQ(record.mLine, 76);
    EXPECT_EQ(record.mFunction, "krocaptioning::BinaryData::BinaryData");
}

TEST(BinaryData, IsAnOrdinaryVector) {
    BinaryData bytes;
    bytes.push_back(1);
    bytes.insert(bytes.end(), {2, 3});
    // Leaves {2, 3} of {1, 2, 3}; the write to the copy then gives {9, 3}, whose size of 2 makes
    // at(2) throw.
    bytes.erase(bytes.begin());
    BinaryData copy = bytes;
    copy[0] = 9;
    EXPECT_EQ(bytes, BinaryData({2, 3})) << "copies are element-wise";
    EXPECT_EQ(copy.at(0), 9);
    EXPECT_THROW(copy.at(2), std::out_of_range);
}

TEST(DataChunk, CopiesItsBytes) {
    const DataChunkPtr chunk(new DataChunk(TickTime::TicksToTime(42), BinaryData({1, 2})));
    const DataChunkPtr copy(new DataChunk(*chunk));
    copy->mData[0] = 7;
    EXPECT_EQ(copy->mTime, chunk->mTime);
    EXPECT_EQ(chunk->mData, BinaryData({1, 2}));
    // The reference count belongs to the object and not to its value, so copying a chunk must not
    // carry it over.
    EXPECT_EQ(copy->GetReferenceCount(), 1) << "the count is the copy's own";
    const DataChunk empty;
    EXPECT_EQ(empty.mTime, kromediatypes::kTime_Zero);
    EXPECT_TRUE(empty.mData.empty());
}

TEST(DecodeStream, FieldChannelAndService) {
    struct Row {
        std::int32_t mValue;
        std::int32_t mField;
        std::int32_t mChannel;
    };
    // Values 0 to 3 run through both channels of field 1, then of field 2, and 4 to 7 repeat that.
    // 8 breaks the pattern with field 2, channel 2, and 9, 10 and -1 give field 1, channel 1.
    const Row rows[] = {{0, 1, 1}, {1, 1, 2}, {2, 2, 1}, {3, 2, 2}, {4, 1, 1}, {5, 1, 2},
                        {6, 2, 1}, {7, 2, 2}, {8, 2, 2}, {9, 1, 1}, {10, 1, 1}, {-1, 1, 1}};
    for (const Row& row : rows) {
        const DecodeStream stream(static_cast<DecodeStream::Decode608Stream>(row.mValue),
                                  DecodeStream::kDecode708Stream_None);
        EXPECT_EQ(stream.Get608Field(), row.mField) << row.mValue;
        EXPECT_EQ(stream.Get608DataChannel(), row.mChannel) << row.mValue;
    }
    // Values 0 to 5 give the service one higher; values outside that range fall back to service 1.
    const std::int32_t services[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 1}, {7, 1}, {-3, 1}};
    for (const auto& service : services) {
        DecodeStream stream;
        stream.SetDecode708Stream(static_cast<DecodeStream::Decode708Stream>(service[0]));
        EXPECT_EQ(stream.Get708ServiceNumber(), service[1]) << service[0];
    }
}

TEST(DecodeStream, OrderedBy608ThenBy708) {
    const DecodeStream a(DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode708Stream_Service6);
    const DecodeStream b(DecodeStream::kDecode608Stream_CC2, DecodeStream::kDecode708Stream_Service1);
    const DecodeStream c(DecodeStream::kDecode608Stream_CC2, DecodeStream::kDecode708Stream_Service2);
    // The 608 stream decides first, so a sorts before b despite its later 708 service. The 708
    // stream counts only between equal 608 streams, as for b and c.
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b < c);
    EXPECT_FALSE(b < a);
    EXPECT_FALSE(c < c);
    const DecodeStream fresh;
    EXPECT_EQ(fresh.GetDecode608Stream(), DecodeStream::kDecode608Stream_CC1);
    EXPECT_EQ(fresh.GetDecode708Stream(), DecodeStream::kDecode708Stream_Service1);
}

}  // namespace
}  // namespace krocaptioning
