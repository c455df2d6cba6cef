// The text form of a track and the tokenizer that reads it.
#include "track/ChunkTokenizer.h"
#include "support/CaptionPackets.h"

#include <krocaptioning/CaptionImport>
#include <krocaptioning/CaptioningData>

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace krocaptioning {
namespace {

// Data reads and writes its text as UTF-16. U and A convert at the edges, so that the tests can
// hold plain literals and compare narrow strings.
std::u16string U(const std::string& inText) { return krocore::AsciiToUTF16(inText); }
std::string A(const std::u16string& inText) { return krocore::UTF16to8(inText); }

using ChunkDump = std::vector<std::pair<std::int64_t, BinaryData>>;

// Copies times and bytes out into plain pairs, in the order the store iterates, so two tracks can
// be compared with one ==.
ChunkDump Dump(const Data& inData) {
    ChunkDump dump;
    for (const ChunkView chunk : inData.GetChunks()) dump.emplace_back(chunk.mTime.GetTicks(), chunk.CopyBytes());
    return dump;
}

// A track stored as it is, without the clean-up pass of SetData.
Data TrackFromText(const std::string& inText) {
    Data data;
    // The result is not looked at here: damaged texts still leave chunks behind, and the tables
    // below compare those.
    data.SerializeInFromString(U(inText));
    return data;
}

TEST(TrackText, WorkedExamples) {
    Data track608;
    // SetData widens each two-byte chunk to four bytes, two pairs with 80 80 as the filler. 94 20
    // lands in the first pair and 15 2C in the second.
    track608.SetData(Data::kDataFormat_608, {new DataChunk(TickTime::TicksToTime(0), BinaryData({0x94, 0x20})),
                                             new DataChunk(TickTime::TicksToTime(1001), BinaryData({0x15, 0x2C}))});
    ASSERT_EQ(Dump(track608), (ChunkDump{{0, {0x94, 0x20, 0x80, 0x80}}, {1001, {0x80, 0x80, 0x15, 0x2C}}}));
    // The string starts with other content to show that writing replaces what is there instead of
    // appending to it.
    std::u16string text = U("stale");
    track608.SerializeOutToString(text);
    EXPECT_EQ(A(text), "608;0;0=94208080;1001=8080152c");

    // 708, flavour 2, one chunk: 61 01 00 FA 00 00 FA 00 00 at tick 500.
    const Data track708 = TrackFromText("708;2;500=TZH");
    EXPECT_EQ(track708.GetFormat(), Data::kDataFormat_708);
    EXPECT_EQ(track708.Get708Flavor(), Data::kDataFormat708Flavor_708Only);
    EXPECT_EQ(Dump(track708), (ChunkDump{{500, {0x61, 0x01, 0x00, 0xFA, 0x00, 0x00, 0xFA, 0x00, 0x00}}}));
    track708.SerializeOutToString(text);
    EXPECT_EQ(A(text), "708;2;500=TZH");

    // Read from text, 94 2C stays in the second pair where the text put it, so writing gives the
    // same text back.
    const Data stored = TrackFromText("608;0;0=94208080;1001=8080942c");
    EXPECT_EQ(Dump(stored), (ChunkDump{{0, {0x94, 0x20, 0x80, 0x80}}, {1001, {0x80, 0x80, 0x94, 0x2C}}}));
    stored.SerializeOutToString(text);
    EXPECT_EQ(A(text), "608;0;0=94208080;1001=8080942c");

    // A Data that was never filled writes both numbers as 0, with no separator after them because
    // no item follows.
    Data fresh;
    fresh.SerializeOutToString(text);
    EXPECT_EQ(A(text), "0;0");
}

// What one text must read as. Format and flavour are plain integers because a text may carry
// numbers that name no enumerator, such as -1.
struct ReadCase {
    const char* mText;
    std::int32_t mFormat;
    std::int32_t mFlavor;
    // In time order, as Dump returns them, which need not be the order of the items in the text.
    ChunkDump mChunks;
};

TEST(TrackText, ReadingTable) {
    // One closing ";" adds no item, but a second one does: "608;0;;" gives an empty item, read as
    // time 0 without bytes. Of two items at the same time the first stays, so 5=aa;5=bb keeps AA.
    // With format 0, as "abc" reads, the time is kept and the payload yields no bytes.
    const ReadCase cases[] = {
        {"608;0", 608, 0, {}},
        {"608", 608, 0, {}},
        {"608;0;", 608, 0, {}},
        {"608;0;;", 608, 0, {{0, {}}}},
        {"608;0;100", 608, 0, {{100, {}}}},
        {"608;0;5=aa;5=bb", 608, 0, {{5, {0xAA}}}},
        {"608;0;5=aa;3=cc;5=bb", 608, 0, {{3, {0xCC}}, {5, {0xAA}}}},
        {"abc;1;7=0102", 0, 1, {{7, {}}}},
        {"708;3;-20=T", 708, 3, {{-20, {0x61, 0x01}}}},
        {"608;0;0=9420;1=9420", 608, 0, {{0, {0x94, 0x20}}, {1, {0x94, 0x20}}}},  // no clean-up pass
        {" 608x;+2;=ab;x=cd", 608, 2, {{0, {0xAB}}}},       // white space, sign, trailing junk
        {"608;0;7=a=b", 608, 0, {{7, {0x0A}}}},             // the payload is all after the first "="
        {"608;0;9=abc", 608, 0, {{9, {0xAB}}}},             // a lone last digit yields nothing
        {"2147483648;0", 0, 0, {}},                         // format overflow reads 0
        {"-2147483648;-1", -2147483647 - 1, -1, {}},
        {"608;0;9223372036854775808=aa", 608, 0, {{0, {0xAA}}}},  // tick overflow reads 0
        {"608;0;-9223372036854775808=aa", 608, 0, {{std::numeric_limits<std::int64_t>::min(), {0xAA}}}},
        {"708;0;1=942c;2=942C", 708, 0, {{1, {0x94, 0x2C}}, {2, {0x94, 0x2C}}}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.mText);
        const Data data = TrackFromText(c.mText);
        EXPECT_EQ(static_cast<std::int32_t>(data.GetFormat()), c.mFormat);
        EXPECT_EQ(static_cast<std::int32_t>(data.Get708Flavor()), c.mFlavor);
        EXPECT_EQ(Dump(data), c.mChunks);
    }
}

TEST(TrackText, ReadingReplacesChunksAndKeepsPlacement) {
    Data data = TrackFromText("708;3;1=T;2=T");
    // The offset is not part of the text, so a read has nothing to set it from and must leave it
    // alone.
    data.SetTimeOffset(TickTime::TicksToTime(77));
    data.SerializeInFromString(U("608;1;3=41"));
    EXPECT_EQ(Dump(data), (ChunkDump{{3, {0x41}}}));
    EXPECT_EQ(data.GetTimeOffset(), TickTime::TicksToTime(77));

    // An empty text removes the chunks but sets neither number, unlike "abc", which reads as
    // format 0. The 608 and flavour 1 checked below come from the read before.
    data.SerializeInFromString(u"");
    EXPECT_TRUE(data.GetChunks().empty());
    EXPECT_EQ(data.GetFormat(), Data::kDataFormat_608) << "an empty text keeps format and flavour";
    EXPECT_EQ(data.Get708Flavor(), Data::kDataFormat708Flavor_608Only);
    EXPECT_EQ(data.GetTimeOffset(), TickTime::TicksToTime(77));
}

TEST(TrackText, ReadingKeepsTheWideFlag) {
    using namespace kro_test;
    const std::vector<Triplet> data708 = PacketTriplets(Packet(0, Block(1, BinaryData({0x41}))));
    Data data;
    data.SetData(Data::kDataFormat_708,
                 {new DataChunk(TickTime(), Anc(Cdp(Concat({CcDataSection(data708), ServiceInfoSection({{true, true}})}))))});
    ASSERT_TRUE(data.GetWideAspectRatio());
    // This text has no chunks, so no payload can signal wide. The flag can be true afterwards only
    // because the read left it as SetData had set it.
    data.SerializeInFromString(U("708;0"));
    EXPECT_TRUE(data.GetWideAspectRatio());
    EXPECT_EQ(data.Get708Flavor(), Data::kDataFormat708Flavor_None) << "the flavour is the one read";
}

TEST(TrackText, ReadingDropsResetPointsOfTheOldChunks) {
    Data data = TrackFromText("608;0;0=41428080;27000000=41428080");
    // Text restart is a reset point of the text stream T1.
    const DecodeStream t1(DecodeStream::kDecode608Stream_T1, DecodeStream::kDecode708Stream_Service1);
    // Two seconds lies after both chunks of either text, so the same search can be asked before
    // and after the second read.
    const TickTime later = TickTime::TicksToTime(2 * TickTime::kTicksPerSecond);
    // 41 42 are ordinary characters, so the search finds no reset point and falls back to time
    // zero. Asking before the second read matters: an answer remembered from the old chunks would
    // show up in the search after it.
    EXPECT_EQ(data.FindResetPoint(later, t1), kromediatypes::kTime_Zero);
    data.SerializeInFromString(U("608;0;0=41428080;27000000=942a8080"));  // text restart at 1 s
    EXPECT_EQ(data.FindResetPoint(later, t1), TickTime::TicksToTime(TickTime::kTicksPerSecond));
}

// Random tracks of both formats, with extreme and negative tick counts.
TEST(TrackText, RoundTrip) {
    // Each run draws new tracks. The trace prints the seed on failure, and putting that number
    // here repeats the failing run.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Byte groups that recur in 708 payloads, mixed below with random bytes, so that the
    // compressed form meets them whole, side by side and next to unrelated bytes. The draw below
    // uses % 5, which must match the number of groups.
    const BinaryData runs[] = {{0xFA, 0x00, 0x00}, {0x61, 0x01}, {0x96, 0x69}, {0x00}, {0xFC, 0x80, 0x80}};
    for (const Data::DataFormat format : {Data::kDataFormat_608, Data::kDataFormat_708}) {
        std::u16string text = U(format == Data::kDataFormat_608 ? "608;0" : "708;3");
        std::vector<std::int64_t> ticks = {std::numeric_limits<std::int64_t>::min(),
                                           std::numeric_limits<std::int64_t>::max(), -1, 0};
        // The cast comes before the multiplication so that the product is formed in 64 bits.
        // Results run from -1000000000 to about 4.3e12, far from overflow. Two draws may give the
        // same tick.
        for (int i = 0; i < 200; ++i) ticks.push_back(static_cast<std::int64_t>(random()) * 1001 - 1000000000LL);
        for (const std::int64_t tick : ticks) {
            BinaryData payload;
            // 0 to 11 parts, so some chunks have no bytes at all.
            const int parts = static_cast<int>(random() % 12);
            for (int p = 0; p < parts; ++p) {
                if (random() % 2 == 0) {
                    const BinaryData& run = runs[random() % 5];
                    payload.insert(payload.end(), run.begin(), run.end());
                } else {
                    payload.push_back(static_cast<std::uint8_t>(random()));
                }
            }
            // The header is already in the text, so each item brings its own leading separator and
            // none is left at the end.
            text += u';';
            krocore::AppendDecimal(text, tick);
            text += u'=';
            if (format == Data::kDataFormat_608) EncodeHex(payload, text);
            else EncodeCompressedHex(payload, text);
        }
        // The generated text is not compared directly: its items are in drawn order and may repeat
        // a time, while the store sorts them and keeps the first. Only from the first written text
        // on must reading and writing change nothing.
        const Data first = TrackFromText(A(text));
        std::u16string written;
        first.SerializeOutToString(written);
        const Data second = TrackFromText(A(written));
        EXPECT_EQ(second.GetFormat(), format);
        EXPECT_EQ(Dump(second), Dump(first));
        std::u16string again;
        second.SerializeOutToString(again);
        EXPECT_EQ(again, written);
        // The two extreme ticks must survive parsing and sort to the ends, although they were the
        // first two items of the text.
        EXPECT_EQ(first.GetChunks().begin()->mTime.GetTicks(), std::numeric_limits<std::int64_t>::min());
        EXPECT_EQ((--first.GetChunks().end())->mTime.GetTicks(), std::numeric_limits<std::int64_t>::max());
    }
}

// Fifteen minutes of 29.97 frames round trip, as a host stores them.
TEST(TrackText, LongTrackRoundTrip) {
    DataChunkList chunks;
    // 27000 frames of 900900 ticks, at 27000000 ticks a second, make 900.9 seconds.
    for (std::int64_t frame = 0; frame < 27000; ++frame) {
        // The values stay within 0x20 to 0x79 and 0x20 to 0x6C, below the 0x80 filler and clear of
        // control codes. The periods 90 and 77 share no factor, so a pair comes back only after
        // 6930 frames, and a misplaced chunk shows.
        const std::uint8_t pair[2] = {static_cast<std::uint8_t>(0x20 + frame % 90),
                                      static_cast<std::uint8_t>(0x20 + frame % 77)};
        chunks.push_back(new DataChunk(TickTime::TicksToTime(frame * 900900), BinaryData(pair, 2)));
    }
    Data data;
    data.SetData(Data::kDataFormat_608, chunks);
    std::u16string text;
    data.SerializeOutToString(text);
    Data back;
    back.SerializeInFromString(text);
    ASSERT_EQ(back.GetChunkCount(), chunks.size());
    // Compared with the stored track and not with the input pairs, since SetData widens those to
    // four bytes.
    EXPECT_EQ(Dump(back), Dump(data));
}

struct TokenCase {
    const char* mText;
    std::vector<std::string> mTokens;
};

TEST(ChunkTokenizer, SplitsLikeTheTrackTextNeeds) {
    // A separator ends the token before it, so one at the very end opens no further token: "a;"
    // gives one token and ";;" gives two empty ones.
    const TokenCase cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a;b", {"a", "b"}},
        {"a;;b", {"a", "", "b"}},
        {"a;", {"a"}},
        {";", {""}},
        {";;", {"", ""}},
        {";a", {"", "a"}},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.mText);
        const std::u16string text = U(c.mText);
        ChunkTokenizer tokenizer(text, u';');
        std::vector<std::string> tokens;
        // The first token is taken before IsExhausted is asked, which is how an empty text comes
        // to give one empty token.
        do {
            tokens.push_back(A(tokenizer.NextToken()));
        } while (!tokenizer.IsExhausted());
        EXPECT_EQ(tokens, c.mTokens);
        EXPECT_EQ(tokenizer.NextToken(), u"") << "empty once exhausted";
    }
}

TEST(ChunkTokenizer, RestAndStretches) {
    const std::u16string text = u"12=ab=cd;34";
    ChunkTokenizer items(text, u';');
    // NextRange gives positions in the whole text, here 0 to 8, and moves past the separator at 8.
    const ChunkTokenizer::Range item = items.NextRange();
    EXPECT_EQ(text.substr(item.mBegin, item.size()), u"12=ab=cd");
    // A second tokenizer works inside that stretch with another separator, the way an item splits
    // into time and payload. It has its own position, so items still has "34" left afterwards.
    ChunkTokenizer parts(text, item, u'=');
    EXPECT_EQ(parts.NextToken(), u"12");
    EXPECT_EQ(parts.Rest(), u"ab=cd") << "the rest stops at the end of the stretch";
    EXPECT_TRUE(parts.IsExhausted());
    EXPECT_EQ(parts.Rest(), u"");
    EXPECT_EQ(items.Rest(), u"34");

    // Positions 9 to 11 hold "34". Without a separator the whole stretch is the first token and
    // nothing remains, as in an item that is a time alone.
    ChunkTokenizer noSeparator(text, ChunkTokenizer::Range{9, 11}, u'=');
    EXPECT_EQ(noSeparator.NextToken(), u"34");
    EXPECT_EQ(noSeparator.Rest(), u"");
}

// The text does not carry the wide-aspect flag; reading it back sets the flag
// from the 708 payloads that signal it, and a true flag stays true.
TEST(TrackText, WideAspectFlagComesBackFromThePayloads) {
    using namespace kro_test;
    const std::vector<Triplet> data708 = PacketTriplets(Packet(0, Block(1, BinaryData({0x41}))));
    // The caption data is the same in both kinds of payload; only the service information differs,
    // so it alone can decide the flag.
    const auto payload = [&](bool inWide) {
        return Anc(Cdp(Concat({CcDataSection(data708), ServiceInfoSection({{true, inWide}})})));
    };
    struct Case {
        const char* mName;
        bool mWidePayload;
        bool mFlagBefore;
        bool mExpected;
    };
    const Case cases[] = {
        {"wide payload sets the flag", true, false, true},
        {"narrow payload leaves the flag false", false, false, false},
        {"a true flag stays", false, true, true},
    };
    for (const Case& c : cases) {
        Data source;
        // The first chunk is narrow in every case. In the wide case the signal sits in the second
        // chunk, so a reader that stopped after the first would miss it.
        source.SetData(Data::kDataFormat_708, {new DataChunk(TickTime::TicksToTime(0), payload(false)),
                                               new DataChunk(TickTime::TicksToTime(900900), payload(c.mWidePayload))});
        ASSERT_EQ(source.GetWideAspectRatio(), c.mWidePayload) << c.mName;
        std::u16string text;
        source.SerializeOutToString(text);

        Data target;
        if (c.mFlagBefore) {
            // Sets the flag through a wide chunk at tick 5. The read then drops that chunk, as the
            // comparison of the dumps confirms, yet the flag must remain.
            target.SetData(Data::kDataFormat_708, {new DataChunk(TickTime::TicksToTime(5), payload(true))});
            ASSERT_TRUE(target.GetWideAspectRatio());
        }
        target.SerializeInFromString(text);
        EXPECT_EQ(target.GetWideAspectRatio(), c.mExpected) << c.mName;
        EXPECT_EQ(Dump(target), Dump(source)) << c.mName;

        // A model of the read track carries the flag, as one of the source does.
        CaptioningModelPtr model;
        GetModelFromData(target, TickTime(), TickTime::TicksToTime(900900), DecodeStream(), model);
        ASSERT_TRUE(model) << c.mName;
        EXPECT_EQ(model->GetWideAspectRatio(), c.mExpected) << c.mName;
    }
}

// A 608 text never sets the flag, whatever its bytes.
TEST(TrackText, WideAspectFlagStaysFalseFor608Text) {
    Data data;
    // The payload starts with 61 01, as the 708 payloads in the tables above do, but under format
    // 608 these are caption bytes and signal nothing.
    data.SerializeInFromString(U("608;0;0=61010000"));
    EXPECT_FALSE(data.GetWideAspectRatio());
}

}  // namespace
}  // namespace krocaptioning

namespace krocaptioning {
namespace {

// A damaged text is still read as far as it goes, so the verdict, the count of whole items and the
// number of chunks are checked separately.
struct WholeCase {
    const char* mText;
    bool mWhole;
    // Counts items up to the first damaged one, not all good ones: with an empty item between two
    // good ones the count is 1, though the third item is stored too.
    std::size_t mWholeItems;
    std::size_t mChunks;  // read alike, whole or not
};

TEST(TrackText, AWholeTextIsToldFromADamagedOne) {
    // The "=" tells an empty payload from a cut: "900900=" is whole, while "9009" may have lost
    // digits and counts as damaged. Damaged items are stored all the same, which is why a text
    // with one whole item can give two chunks.
    const WholeCase cases[] = {
        {"608;0;0=94208080;900900=942c8080", true, 2, 2},
        {"608;0;0=94208080;900900=", true, 2, 2},                // a chunk without bytes
        {"708;3;-900900=T49S49GHOZ01AB;0=tz", false, 1, 2},      // lower-case letters are none a writer writes
        {"708;3;0=T49S49GHOZ01AB;900900=UPQR", true, 2, 2},
        {"608;0;0=94208080;900900=942", false, 1, 2},            // cut inside a payload
        {"608;0;0=94208080;9009", false, 1, 2},                  // cut inside a time
        {"708;3;0=T4", false, 0, 1},                             // a lone hex digit before the end
        {"708;3;0=T4S", false, 0, 1},                            // and before a letter
        {"608;0;0=94208080;;900900=942c8080", false, 1, 2},      // an empty item (time 0 again)
        {"608;0;0=9420G080", false, 0, 1},                       // a letter in a 608 payload
        {"608;0", true, 0, 0},
    };
    for (const WholeCase& c : cases) {
        SCOPED_TRACE(c.mText);
        Data data;
        // Starts at a count no row expects, so the row without items proves that the call writes 0
        // and does not leave the variable untouched.
        std::size_t wholeItems = 99;
        EXPECT_EQ(data.SerializeInFromString(krocore::AsciiToUTF16(c.mText), wholeItems), c.mWhole);
        EXPECT_EQ(wholeItems, c.mWholeItems);
        EXPECT_EQ(data.GetChunkCount(), c.mChunks);
        // The overload without a count must store the same number of chunks, so checking for
        // damage does not change what is read.
        Data plain;
        plain.SerializeInFromString(krocore::AsciiToUTF16(c.mText));
        EXPECT_EQ(plain.GetChunkCount(), data.GetChunkCount());
    }
}

}  // namespace
}  // namespace krocaptioning
