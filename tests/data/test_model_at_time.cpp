// GetModelFromData end to end: scratch decodes, continuation, the ends of the
// chunk range, decoder choice, time offset and the selection of one field.
#include "TrackBuilders.h"

#include "track/StreamChunkFilter.h"
#include "track/StreamIndex.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace kro_test;
using kromediatypes::kTime_Zero;
using krocaptioning::StreamIndexAccess;

const DecodeStream kCC1;
const DecodeStream kCC3(DecodeStream::kDecode608Stream_CC3, DecodeStream::kDecode708Stream_Service1);
const DecodeStream kService2(DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode708Stream_Service2);

CaptioningModelPtr ModelAt(const Data& inData, const TickTime& inTime, const DecodeStream& inStream = kCC1) {
    CaptioningModelPtr model;
    GetModelFromData(inData, kTime_Zero, inTime, inStream, model);
    return model;
}

// Pop-on captions on data channel 1 of one field, one pair per frame:
// RCL, PAC, two letters, EOC at the frames given.
std::map<std::int64_t, Bytes> PopOn(std::int64_t inFrame, char inFirst, char inSecond, std::int32_t inField = 1) {
    return {{inFrame, Rcl(inField)},
            {inFrame + 1, Enm(inField)},
            {inFrame + 2, Pac15()},
            {inFrame + 3, Text(inFirst, inSecond)},
            {inFrame + 4, Eoc(inField)}};
}

// A 608 track stored as written (two pairs per chunk, field 1 first), one
// chunk per frame up to inFrames.
DataPtr Make608Track(const std::map<std::int64_t, Bytes>& inField1, const std::map<std::int64_t, Bytes>& inField2,
                     std::int64_t inFrames) {
    std::u16string text = u"608;0";
    for (std::int64_t frame = 0; frame < inFrames; ++frame) {
        const auto one = inField1.find(frame);
        const auto two = inField2.find(frame);
        const Bytes payload = Concat({one != inField1.end() ? one->second : NullPair(),
                                      two != inField2.end() ? two->second : NullPair()});
        std::string item = ";" + std::to_string(Frame(frame).GetTicks()) + "=";
        for (const std::uint8_t byte : payload) {
            static const char kDigits[] = "0123456789ABCDEF";
            item += kDigits[byte >> 4];
            item += kDigits[byte & 15];
        }
        text += krocore::AsciiToUTF16(item);
    }
    DataPtr data(new Data);
    data->SerializeInFromString(text);
    return data;
}

class PopOn608 : public ::testing::Test {
protected:
    void SetUp() override {
        std::map<std::int64_t, Bytes> field1 = PopOn(10, 'A', 'B');
        const auto second = PopOn(40, 'C', 'D');
        field1.insert(second.begin(), second.end());
        field1[60] = Edm();
        mData = Make608Track(field1, {}, 90);
    }
    DataPtr mData;
};

TEST_F(PopOn608, ScratchDecodeShowsWhatIsOnScreen) {
    const std::pair<std::int64_t, const char*> expected[] = {
        {0, ""}, {13, ""}, {14, "AB"}, {43, "AB"}, {44, "CD"}, {59, "CD"}, {60, ""}, {89, ""},
    };
    for (const auto& [frame, text] : expected) {
        EXPECT_EQ(VisibleText(ModelAt(*mData, Frame(frame))), text) << "frame " << frame;
    }
    EXPECT_EQ(VisibleText(ModelAt(*mData, Frame(14) - Ticks(1))), "");
}

TEST_F(PopOn608, ContinuationDecodesFromTheStartTimeOn) {
    CaptioningModelPtr model = ModelAt(*mData, Frame(13));
    const CaptioningModel* original = model.get();
    // Start one tick after the last decoded chunk: each chunk once.
    GetModelFromData(*mData, Frame(13) + Ticks(1), Frame(44), kCC1, model);
    EXPECT_EQ(model.get(), original);
    EXPECT_EQ(VisibleText(model), "CD");
    EXPECT_EQ(VisibleContent(model), VisibleContent(ModelAt(*mData, Frame(44))));
}

TEST_F(PopOn608, StartAndTimeAreBothIncluded) {
    // The EOC at frame 14 is decoded when the start lies exactly on it...
    CaptioningModelPtr model = ModelAt(*mData, Frame(13));
    GetModelFromData(*mData, Frame(14), Frame(14), kCC1, model);
    EXPECT_EQ(VisibleText(model), "AB");
    // ...and not when the start lies one tick after it.
    model = ModelAt(*mData, Frame(13));
    GetModelFromData(*mData, Frame(14) + Ticks(1), Frame(20), kCC1, model);
    EXPECT_EQ(VisibleText(model), "");
}

TEST_F(PopOn608, StartAfterTimeDecodesNothingButSetsTheModelValues) {
    CaptioningModelPtr model = ModelAt(*mData, Frame(13));
    mData->SetTimeOffset(Seconds(2));
    GetModelFromData(*mData, Frame(14), Frame(13), kCC1, model);
    EXPECT_EQ(VisibleText(model), "");
    EXPECT_EQ(model->GetTimeOffset(), Seconds(2));
}

TEST_F(PopOn608, TimeOffsetShiftsTheTrack) {
    mData->SetTimeOffset(Frame(14));
    const CaptioningModelPtr model = ModelAt(*mData, kTime_Zero);
    EXPECT_EQ(VisibleText(model), "AB");
    EXPECT_EQ(model->GetTimeOffset(), Frame(14));
    EXPECT_EQ(VisibleText(ModelAt(*mData, Ticks(-1))), "");
}

// Field 2 carries its own caption (CC3); each stream sees only its field.
TEST(ModelAtTime, Track608DecodesOnlyTheSelectedField) {
    const DataPtr data = Make608Track(PopOn(10, 'A', 'B'), PopOn(10, 'X', 'Y', 2), 30);
    EXPECT_EQ(VisibleText(ModelAt(*data, Frame(20), kCC1)), "AB");
    EXPECT_EQ(VisibleText(ModelAt(*data, Frame(20), kCC3)), "XY");
}

// 708 payloads of 608 pairs only (flavour 1), the two fields in one triplet
// each: the 608 decoder gets the selected field's pairs.
TEST(ModelAtTime, Flavor1DecodesPairsOfTheSelectedField) {
    const auto field1 = PopOn(10, 'A', 'B');
    const auto field2 = PopOn(10, 'X', 'Y', 2);
    std::vector<std::pair<std::int64_t, BinaryData>> frames;
    for (std::int64_t frame = 0; frame < 30; ++frame) {
        const auto one = field1.find(frame);
        const auto two = field2.find(frame);
        const Bytes a = one != field1.end() ? one->second : NullPair();
        const Bytes b = two != field2.end() ? two->second : NullPair();
        frames.emplace_back(frame, MakeCdpPayload({{kMarkerField1, a[0], a[1]}, {kMarkerField2, b[0], b[1]}}));
    }
    const DataPtr data = MakeTrack(Data::kDataFormat_708, frames);
    ASSERT_EQ(data->Get708Flavor(), Data::kDataFormat708Flavor_608Only);
    const CaptioningModelPtr model = ModelAt(*data, Frame(20), kCC1);
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->GetWindow(5)) << "a six-window 608 model";
    EXPECT_EQ(VisibleText(model), "AB");
    EXPECT_EQ(VisibleText(ModelAt(*data, Frame(20), kCC3)), "XY");
}

// Service 1 text in a window defined visible: DefineWindow 0 (visible, one
// row, 32 columns, window and pen style 1) and the text.
Bytes ShowText(const std::string& inText) {
    Bytes bytes = {0x98, 0x20, 0x00, 0x00, 0x00, 0x1F, 0x09};
    for (const char c : inText) bytes.push_back(static_cast<std::uint8_t>(c));
    return bytes;
}

// Frames 0-29 of a 708 track: "HELLO" in one packet at frame 5, "WORLD" in a
// packet cut over frames 10 to 12 (with the 608 pairs of "AB" in field 1).
DataPtr Make708Track() {
    std::vector<Triplets> frames(30, Triplets{{kMarkerPadding, 0, 0}});
    frames[5] = PacketTriplets(MakePacket({{1, ShowText("HELLO")}}));
    const Bytes clearAndWrite = Concat({{0x88, 0xFF}, ShowText("WORLD")});
    const std::vector<Triplets> parts = SplitTriplets(PacketTriplets(MakePacket({{1, clearAndWrite}}, 1)), 3);
    EXPECT_EQ(parts.size(), 3u);
    for (std::size_t i = 0; i < parts.size(); ++i) frames[10 + i] = parts[i];
    for (const auto& [frame, pair] : PopOn(0, 'A', 'B')) {
        frames[static_cast<std::size_t>(frame)].push_back({kMarkerField1, pair[0], pair[1]});
    }
    std::vector<std::pair<std::int64_t, BinaryData>> payloads;
    for (std::size_t i = 0; i < frames.size(); ++i) payloads.emplace_back(i, MakeCdpPayload(frames[i]));
    return MakeTrack(Data::kDataFormat_708, payloads);
}

TEST(ModelAtTime, Flavor3GoesToThe708Decoder) {
    const DataPtr data = Make708Track();
    ASSERT_EQ(data->Get708Flavor(), Data::kDataFormat708Flavor_Both);
    const CaptioningModelPtr model = ModelAt(*data, Frame(9));
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->GetWindow(0));
    EXPECT_FALSE(model->GetWindow(5)) << "no 608 windows";
    EXPECT_EQ(VisibleText(model), "HELLO") << "the 608 pairs are not decoded";
}

// With the 708 stream "none" a flavour-3 track decodes the 608 stream's pairs
// (its field only), with reset points from those pairs; with a service it
// stays with the 708 decoder.
TEST(ModelAtTime, Flavor3WithNo708StreamDecodesThe608Pairs) {
    std::vector<Triplets> frames(40, Triplets{{kMarkerPadding, 0, 0}});
    frames[5] = PacketTriplets(MakePacket({{1, ShowText("HELLO")}}));
    const auto add = [&](const std::map<std::int64_t, Bytes>& inPairs, std::uint8_t inMarker) {
        for (const auto& [frame, pair] : inPairs) {
            frames[static_cast<std::size_t>(frame)].push_back({inMarker, pair[0], pair[1]});
        }
    };
    add(PopOn(0, 'A', 'B'), kMarkerField1);
    add(PopOn(10, 'X', 'Y', 2), kMarkerField2);
    add({{30, Rtc()}}, kMarkerField1);  // a reset point of T1 only
    std::vector<std::pair<std::int64_t, BinaryData>> payloads;
    for (std::size_t i = 0; i < frames.size(); ++i) payloads.emplace_back(i, MakeCdpPayload(frames[i]));
    const DataPtr data = MakeTrack(Data::kDataFormat_708, payloads);
    ASSERT_EQ(data->Get708Flavor(), Data::kDataFormat708Flavor_Both);

    const auto stream = [](DecodeStream::Decode608Stream in608, DecodeStream::Decode708Stream in708) {
        return DecodeStream(in608, in708);
    };
    struct Case {
        const char* mName;
        DecodeStream mStream;
        const char* mText;
        bool mSixWindows;
    };
    const Case cases[] = {
        {"CC1", stream(DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode708Stream_None), "AB", true},
        {"CC3", stream(DecodeStream::kDecode608Stream_CC3, DecodeStream::kDecode708Stream_None), "XY", true},
        {"CC2 (nothing on it)", stream(DecodeStream::kDecode608Stream_CC2, DecodeStream::kDecode708Stream_None), "",
         true},
        {"service 1", stream(DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode708Stream_Service1), "HELLO",
         false},
        {"service 1, no 608 stream",
         stream(DecodeStream::kDecode608Stream_None, DecodeStream::kDecode708Stream_Service1), "HELLO", false},
    };
    for (const Case& c : cases) {
        const CaptioningModelPtr model = ModelAt(*data, Frame(25), c.mStream);
        ASSERT_TRUE(model) << c.mName;
        EXPECT_EQ(static_cast<bool>(model->GetWindow(5)), c.mSixWindows) << c.mName;
        EXPECT_EQ(VisibleText(model), c.mText) << c.mName;
    }
    const DecodeStream cc3 = cases[1].mStream;
    const DecodeStream t1(DecodeStream::kDecode608Stream_T1, DecodeStream::kDecode708Stream_None);
    const DecodeStream t3(DecodeStream::kDecode608Stream_T3, DecodeStream::kDecode708Stream_None);
    EXPECT_EQ(data->FindResetPoint(Frame(35), t1), Frame(30)) << "the text restart of field 1";
    EXPECT_EQ(data->FindResetPoint(Frame(35), t3), kTime_Zero) << "field 2 has no text restart";
    // Forward, chunk by chunk with the model handed back, as from scratch.
    CaptioningModelPtr forward;
    GetModelFromData(*data, kTime_Zero, kTime_Zero, cc3, forward);
    for (std::int64_t frame = 1; frame < 40; ++frame) {
        GetModelFromData(*data, Frame(frame), Frame(frame), cc3, forward);
        EXPECT_EQ(VisibleContent(forward), VisibleContent(ModelAt(*data, Frame(frame), cc3))) << "frame " << frame;
    }
}

// The packet of frames 10-12 takes effect at frame 12, also for a decode
// that starts inside it.
TEST(ModelAtTime, PacketCutOverFramesTakesEffectWhereItEnds) {
    const DataPtr data = Make708Track();
    EXPECT_EQ(VisibleText(ModelAt(*data, Frame(11))), "HELLO");
    EXPECT_EQ(VisibleText(ModelAt(*data, Frame(12))), "WORLD");

    for (std::int64_t start = 10; start <= 12; ++start) {
        SCOPED_TRACE(start);
        CaptioningModelPtr model = ModelAt(*data, Frame(start - 1));
        GetModelFromData(*data, Frame(start), Frame(20), kCC1, model);
        EXPECT_EQ(VisibleText(model), "WORLD");
    }
    EXPECT_EQ(VisibleText(ModelAt(*data, Frame(20), kService2)), "");
}

// A continuing decode reads the stream index that the first scratch decode
// built; that index must follow every change of the chunks, or the decode
// would show the track as it was.
TEST_F(PopOn608, ContinuationSeesChunksAddedAfterTheIndexWasBuilt) {
    EXPECT_EQ(VisibleText(ModelAt(*mData, Frame(50))), "CD");
    ASSERT_TRUE(StreamIndexAccess::Find(*mData, kCC1));
    DataChunkList added;
    for (const auto& [frame, pair] : PopOn(100, 'E', 'F')) added.push_back(MakeChunk(Frame(frame), ToBinary(pair)));
    mData->SetData(Data::kDataFormat_608, added);
    CaptioningModelPtr model = Create608Model();
    GetModelFromData(*mData, kTime_Zero, Frame(110), kCC1, model);
    EXPECT_EQ(VisibleText(model), "EF");

    EXPECT_EQ(VisibleText(ModelAt(*mData, Frame(110))), "EF");
    ASSERT_TRUE(StreamIndexAccess::Find(*mData, kCC1));
    std::u16string text;
    Make608Track(PopOn(10, 'G', 'H'), {}, 30)->SerializeOutToString(text);
    mData->SerializeInFromString(text);
    model = Create608Model();
    GetModelFromData(*mData, kTime_Zero, Frame(110), kCC1, model);
    EXPECT_EQ(VisibleText(model), "GH");
}

// A SetData call that stores nothing may still grow the flavour: 708 data at
// a time already held turns a track of 608 pairs into one for the 708
// decoder, and the index of 608 pairs must not reach that decoder.
TEST(ModelAtTime, IndexOfAnotherFlavourIsNotUsed) {
    std::vector<std::pair<std::int64_t, BinaryData>> frames;
    for (const auto& [frame, pair] : PopOn(0, 'A', 'B')) {
        frames.emplace_back(frame, MakeCdpPayload({{kMarkerField1, pair[0], pair[1]}}));
    }
    const DataPtr data = MakeTrack(Data::kDataFormat_708, frames);
    EXPECT_EQ(VisibleText(ModelAt(*data, Frame(10))), "AB");
    ASSERT_TRUE(StreamIndexAccess::Find(*data, kCC1));
    const BinaryData packet = MakeCdpPayload(PacketTriplets(MakePacket({{1, {0x41}}})));
    data->SetData(Data::kDataFormat_708, {MakeChunk(Frame(0), packet)});
    ASSERT_EQ(data->GetChunkCount(), frames.size());
    ASSERT_EQ(data->Get708Flavor(), Data::kDataFormat708Flavor_Both);
    EXPECT_FALSE(StreamIndexAccess::Find(*data, kCC1));
}

TEST(ModelAtTime, EmptyTracksAndTheModelKind) {
    Data track608;
    track608.SetData(Data::kDataFormat_608, {});
    CaptioningModelPtr model = ModelAt(track608, Seconds(1));
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->GetWindow(5));

    Data track708;
    track708.SerializeInFromString(u"708;2");
    ASSERT_EQ(track708.Get708Flavor(), Data::kDataFormat708Flavor_708Only);
    model = ModelAt(track708, Seconds(1));
    ASSERT_TRUE(model);
    for (std::int32_t id = 0; id < kWindowSlots; ++id) EXPECT_FALSE(model->GetWindow(id));

    Data none;
    EXPECT_FALSE(ModelAt(none, Seconds(1)));
    Data flavor0;
    flavor0.SerializeInFromString(u"708;0");
    EXPECT_FALSE(ModelAt(flavor0, Seconds(1)));
}

}  // namespace
