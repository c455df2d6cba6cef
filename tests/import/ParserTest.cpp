// The line parser: line kinds, timecodes, SCC words, MCC joining, header
// values and the time code rate.
#include "import/CaptionFileParser.h"
#include "support/CaptionFileLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krocaptioning {
namespace {

using kromediatypes::FrameRate;

// Frame durations in ticks (27,000,000 per second).
constexpr std::int64_t kTicksPerFrame2997 = 900900;   // 1001/30000 s
// Each constant is 27,000,000 divided by the frame rate, and each one here divides evenly:
// 27,000,000 / 24 = 1,125,000. The tests can therefore compare whole ticks without any rounding
// tolerance.
constexpr std::int64_t kTicksPerFrame24 = 1125000;    // 1/24 s
constexpr std::int64_t kTicksPerFrame25 = 1080000;    // 1/25 s
constexpr std::int64_t kTicksPerFrame50 = 540000;     // 1/50 s
// Exactly half of the 29.97 duration, since 60000/1001 is twice 30000/1001: 900,900 / 2 = 450,450.
constexpr std::int64_t kTicksPerFrame5994 = 450450;   // 1001/60000 s

// The text for failure messages (caption file texts are ASCII).
std::string Narrow(const std::u16string& inText) { return std::string(inText.begin(), inText.end()); }

// One caption entry as a test expects it, with its time as plain ticks so that a wrong frame or a
// wrong rate both show up as a wrong number.
struct ExpectedEntry {
    std::int64_t mTicks;
    std::u16string mText;
};

// Compares entries by position, so their order counts as well as their content. The size check has
// to come first and has to be an ASSERT, because the loop indexes the parser's entries by the
// expected count. ASSERT leaves only this helper: the calling test goes on after a size mismatch.
void ExpectEntries(const CaptionFileParser& inParser, const std::vector<ExpectedEntry>& inExpected) {
    ASSERT_EQ(inParser.mEntries.size(), inExpected.size());
    for (std::size_t i = 0; i < inExpected.size(); ++i) {
        EXPECT_EQ(inParser.mEntries[i].mTime.GetTicks(), inExpected[i].mTicks) << "entry " << i;
        EXPECT_TRUE(inParser.mEntries[i].mText == inExpected[i].mText) << "entry " << i;
    }
}

// Feeds the lines in order to a new parser and returns it for inspection. SCC mode has to be set
// before the first line, because it changes how timecodes are read and how payloads are cut. Each
// line is expected to return true, ignored ones included. EXPECT is used since ASSERT does not
// compile in a function that returns a value.
CaptionFileParser ParseLines(const std::vector<std::u16string>& inLines, bool inSCC) {
    CaptionFileParser parser;
    if (inSCC) parser.SetSCCMode();
    for (const std::u16string& line : inLines) EXPECT_TRUE(parser.HandleLine(line));
    return parser;
}

// ---- line kinds ---------------------------------------------------------------

struct LineKindCase {
    const char16_t* mLine;
    LineKind mKind;
};

// Keys are case-sensitive and match as prefixes at the very start of the line, so "UUIDs=1234" is
// a UUID line while " 00:00:01:00 9420" with its leading space is nothing. A timecode must be
// followed by a space or the end of the line, which rules out "00:00:01:00.1 T52".
TEST(CaptionFileParserLineKinds, FirstKindThatFitsInTableOrder) {
    const LineKindCase cases[] = {
        {u"00:00:01:00 9420", kLineKind_Caption},
        {u"00:00:01;00", kLineKind_Caption},
        {u"//00:00:01:00 9420", kLineKind_Comment},
        {u"// comment", kLineKind_Comment},
        {u"/ not a comment", kLineKind_Ignored},
        {u"Scenarist_SCC V1.0", kLineKind_SCCHeader},
        {u"Scenarist_SCCV1.0", kLineKind_SCCHeader},
        {u"scenarist_scc V1.0", kLineKind_Ignored},
        {u"Scenarist_SC", kLineKind_Ignored},
        {u"UUID=1234", kLineKind_UUID},
        {u"UUIDs=1234", kLineKind_UUID},
        {u"UUID", kLineKind_UUID},
        {u"uuid=1234", kLineKind_Ignored},
        {u"File Format=MacCaption_MCC V1.0", kLineKind_FileFormat},
        {u"File format=V1", kLineKind_Ignored},
        {u"Creation Program=x", kLineKind_CreationProgram},
        {u"Creation Date=x", kLineKind_CreationDate},
        {u"Creation Time=x", kLineKind_CreationTime},
        {u"Creation=x", kLineKind_Ignored},
        {u"Time Code Rate=30DF", kLineKind_TimeCodeRate},
        {u"time code rate=60DF", kLineKind_Ignored},
        {u"Time Code Rat", kLineKind_Ignored},
        {u" 00:00:01:00 9420", kLineKind_Ignored},
        {u"00:00:01:00.1 T52", kLineKind_Ignored},
        {u"", kLineKind_Ignored},
        {u"garbage", kLineKind_Ignored},
    };
    for (const LineKindCase& c : cases) {
        EXPECT_EQ(ClassifyCaptionFileLine(c.mLine), c.mKind) << Narrow(c.mLine);
    }
}

// Runs in SCC mode, where a line wrongly taken for a caption would leave entries behind.
// ParseLines itself checks that every one of these lines returns true.
TEST(CaptionFileParserLineKinds, IgnoredLinesChangeNothingAndEveryLineGoesOn) {
    const CaptionFileParser parser = ParseLines(
        {u"", u"garbage", u"// UUID=1", u"//00:00:01:00 9420", u" 00:00:01:00 9420", u"uuid=2",
         u"time code rate=60DF", u"00-00-01-00 9420", u"0:00:01:00 9420", u"00:00:01:00.1 9420"},
        true);
    EXPECT_TRUE(parser.mEntries.empty());
    EXPECT_TRUE(parser.mUUID.empty());
    EXPECT_TRUE(parser.mFileFormat.empty());
    EXPECT_TRUE(parser.mTimeCodeRate.empty());
    // Still the display that SCC mode set: the lowercase "time code rate=60DF" is not a rate line,
    // otherwise this would be the 60 drop-frame code.
    EXPECT_EQ(parser.mTimeDisplay, kromediatypes::kTimeDisplay_30DropTimecode);
}

struct TimecodeLineCase {
    const char16_t* mLine;
    bool mIsTimecode;
};

// The test is on shape, not on value. Counting from 0, positions 2 and 5 must be colons, position
// 8 a colon or semicolon, and position 11 a space or the end. The remaining positions take digits
// or separators but no letters, so "99:99:99:99 x" passes and "00:00:01:0a" does not.
TEST(CaptionFileParserLineKinds, IsTimecodeLine) {
    const TimecodeLineCase cases[] = {
        {u"00:00:01:00", true},
        {u"00:00:01;00", true},
        {u"00:00:01;00 9420 942c", true},
        {u"99:99:99:99 x", true},
        {u"0;:00:01:00", true},   // only the separator positions are fixed
        {u"::::::::;::", true},
        {u"00:00:01:00 ", true},
        {u"0:00:01:00", false},   // ten characters
        {u"000:00:01:00", false},
        {u"00:00:01:00.1", false},
        {u"00-00-01-00", false},
        {u"00;00:01:00", false},
        {u"00:00;01:00", false},
        {u"00:00:01.00", false},
        {u"00:00:01:0a", false},
        {u"00:00:01:00\t9420", false},  // tabs are spaces by the time a line gets here
        {u" 00:00:01:00", false},
        {u"", false},
    };
    for (const TimecodeLineCase& c : cases) {
        EXPECT_EQ(CaptionFileParser::IsTimecodeLine(c.mLine), c.mIsTimecode)
            << Narrow(c.mLine);
    }
}

// ---- SCC caption lines ---------------------------------------------------------

TEST(CaptionFileParserSCC, SetSCCModeSelectsDropFrameAtNtscRate) {
    CaptionFileParser parser;
    // The state of a new parser, which is also how an MCC file without a rate line is read.
    // SetSCCMode has to change all three values together: the flag alone would leave SCC timecodes
    // at 24 frames per second.
    EXPECT_FALSE(parser.mIsSCC);
    EXPECT_EQ(parser.mTimeDisplay, kromediatypes::kTimeDisplay_24Timecode);
    EXPECT_EQ(parser.mFrameRate, kromediatypes::kFrameRate_Film24);
    parser.SetSCCMode();
    EXPECT_TRUE(parser.mIsSCC);
    EXPECT_EQ(parser.mTimeDisplay, kromediatypes::kTimeDisplay_30DropTimecode);
    EXPECT_EQ(parser.mFrameRate, FrameRate(30000, 1001));
}

// A payload is cut at single spaces, and word k lands k frames after the line's timecode. A
// repeated word, like the doubled 9420, keeps an entry of its own.
TEST(CaptionFileParserSCC, WordsFallOnConsecutiveFrames) {
    // Timecode 00:00:01;00 is frame 30, which lies at 30 * 900,900 = 27,027,000 ticks. That is
    // 1.001 s of real time, not one second.
    const std::int64_t second = 30 * kTicksPerFrame2997;
    ExpectEntries(ParseLines({u"00:00:01;00 9420 9420 942c"}, true),
                  {{second, u"9420"}, {second + kTicksPerFrame2997, u"9420"},
                   {second + 2 * kTicksPerFrame2997, u"942c"}});
}

// An empty word (two spaces in a row) is a frame without data: it takes its
// frame and makes no entry; a line without words gives one empty entry.
TEST(CaptionFileParserSCC, EmptyWordsSkipAFrameAndEmptyPayloadsGiveOneEmptyWord) {
    const std::int64_t second = 30 * kTicksPerFrame2997;
    ExpectEntries(ParseLines({u"00:00:01;00 9420  942c"}, true),
                  {{second, u"9420"}, {second + 2 * kTicksPerFrame2997, u"942c"}});
    // Four spaces enclose three empty words. They take frames 31, 32 and 33, so 942c lands on
    // frame 34, four frames after 9420.
    ExpectEntries(ParseLines({u"00:00:01;00 9420    942c"}, true),
                  {{second, u"9420"}, {second + 4 * kTicksPerFrame2997, u"942c"}});
    ExpectEntries(ParseLines({u"00:00:01;00"}, true), {{second, u""}});
    // A trailing space belongs to no word; a space right after the timecode
    // separator starts the payload with an empty word.
    ExpectEntries(ParseLines({u"00:00:01;00 9420 "}, true), {{second, u"9420"}});
    ExpectEntries(ParseLines({u"00:00:01;00  9420"}, true), {{second + kTicksPerFrame2997, u"9420"}});
    // The frames of empty words are taken: the next line follows them.
    ExpectEntries(ParseLines({u"00:00:01;00 9420   942c", u"00:00:01;00 942f"}, true),
                  {{second, u"9420"}, {second + 3 * kTicksPerFrame2997, u"942c"}, {second + 4 * kTicksPerFrame2997, u"942f"}});
}

// The frame numbers follow from the drop-frame rule that two numbers are skipped at each minute
// not divisible by ten: 59 * 30 + 28 = 1798, and 60 * 30 + 2 - 2 = 1800.
TEST(CaptionFileParserSCC, DropFrameStepsAcrossTheMinute) {
    // 00:00:59;28 is frame 1798; its third word is frame 1800, which drop-frame
    // timecode calls 00:01:00;02. The next line, at that very frame, follows
    // the words before it.
    const CaptionFileParser parser = ParseLines({u"00:00:59;28 9420 9420 9420 9420", u"00:01:00;02 942f"}, true);
    // The first line's four words occupy frames 1798 to 1801. The second line asks for frame 1800,
    // which is taken, so its word moves to 1802, the first free frame.
    ExpectEntries(parser, {{1798 * kTicksPerFrame2997, u"9420"},
                           {1799 * kTicksPerFrame2997, u"9420"},
                           {1800 * kTicksPerFrame2997, u"9420"},
                           {1801 * kTicksPerFrame2997, u"9420"},
                           {1802 * kTicksPerFrame2997, u"942f"}});
}

// Before any rate line, a semicolon means drop-frame and a colon non-drop, decided anew for each
// line. Ten minutes shows the gap: 00:10:00;00 is 18000 - 9 * 2 = 17982, while 00:10:00:00 is
// 18000. The last line starts far before the one above it and keeps its own time, so only frames
// already taken push a line later.
TEST(CaptionFileParserSCC, SeparatorChoosesDropOrNonDropUntilARateLine) {
    // 00:01:00:00 non-drop is frame 1800; read as drop-frame it would be 1798.
    const CaptionFileParser parser = ParseLines(
        {u"00:01:00:00 9420 942c", u"00:10:00;00 9420", u"00:10:00:00 9420", u"Time Code Rate=30DF",
         u"00:02:00:02 9420"},
        true);
    // 00:02:00:02 after the rate line is drop-frame frame 3598 (non-drop 3602).
    ExpectEntries(parser, {{1800 * kTicksPerFrame2997, u"9420"},
                           {1801 * kTicksPerFrame2997, u"942c"},
                           {17982 * kTicksPerFrame2997, u"9420"},
                           {18000 * kTicksPerFrame2997, u"9420"},
                           {3598 * kTicksPerFrame2997, u"9420"}});
}

// After a rate line the separator no longer matters, even if the value was unknown. The colon in
// 00:01:00:02 is read as drop-frame, giving 1800 + 2 - 2 = 1800.
TEST(CaptionFileParserSCC, AnyRateLineEndsTheSeparatorRule) {
    // An unknown value keeps the parser's display code, which is drop-frame in
    // SCC mode; a known one applies its own code.
    ExpectEntries(ParseLines({u"Time Code Rate=29.97", u"00:01:00:02 9420"}, true),
                  {{1800 * kTicksPerFrame2997, u"9420"}});
    // The semicolon does not bring drop-frame back: at 25 frames per second 00:00:01;05 is 25 + 5
    // = frame 30, and the words then step by 25 fps frames.
    ExpectEntries(ParseLines({u"Time Code Rate=25", u"00:00:01;05 9420 942c"}, true),
                  {{30 * kTicksPerFrame25, u"9420"}, {31 * kTicksPerFrame25, u"942c"}});
}

// Both lines are counted at 24 frames per second whatever their separator: 24 + 12 = 36 for the
// colon and 48 + 12 = 60 for the semicolon.
TEST(CaptionFileParserSCC, MCCModeIgnoresTheSeparator) {
    // Without a rate line an MCC file is read at 24 frames per second.
    ExpectEntries(ParseLines({u"00:00:01:12 T52", u"00:00:02;12 T53"}, false),
                  {{36 * kTicksPerFrame24, u"T52"}, {60 * kTicksPerFrame24, u"T53"}});
}

// ---- MCC caption lines ---------------------------------------------------------

TEST(CaptionFileParserMCC, EqualConsecutiveTimesJoinTheirTexts) {
    // At 24 frames per second this is exactly 27,000,000 ticks, a true second, unlike the 1.001 s
    // of the SCC tests.
    const std::int64_t second = 24 * kTicksPerFrame24;
    // The texts are joined with nothing between them. This is the opposite of SCC mode, where a
    // second line at the same time is moved to later frames.
    ExpectEntries(ParseLines({u"00:00:01:00 T52", u"00:00:01:00 S9"}, false), {{second, u"T52S9"}});
    // The payload is not split at spaces; a timecode alone adds nothing to an
    // entry at its time and makes an empty entry at a new time.
    ExpectEntries(ParseLines({u"00:00:01:00 T52 S9", u"00:00:01:00", u"00:00:01:01"}, false),
                  {{second, u"T52 S9"}, {second + kTicksPerFrame24, u""}});
    // Only the last entry is looked at.
    ExpectEntries(ParseLines({u"00:00:01:00 A", u"00:00:01:01 B", u"00:00:01:00 C"}, false),
                  {{second, u"A"}, {second + kTicksPerFrame24, u"B"}, {second, u"C"}});
}

// A timecode is turned into ticks as its line is read, with the rate in force at that moment. A
// later rate line does not touch the entries already made.
TEST(CaptionFileParserMCC, RateLineAppliesToLaterLinesOnly) {
    const CaptionFileParser parser =
        ParseLines({u"00:00:00:12 A", u"Time Code Rate=25", u"00:00:00:12 B", u"Time Code Rate=30DF",
                    u"00:00:01;00 T52S"},
                   false);
    // A and B carry the same timecode but not the same time: 12 * 1,125,000 = 13,500,000 ticks
    // against 12 * 1,080,000 = 12,960,000. They are therefore not joined, and B stays after A in
    // file order although its time is earlier.
    ExpectEntries(parser, {{12 * kTicksPerFrame24, u"A"}, {12 * kTicksPerFrame25, u"B"},
                           {30 * kTicksPerFrame2997, u"T52S"}});
}

// ---- header values -------------------------------------------------------------

struct HeaderCase {
    const char16_t* mLine;
    // A pointer to member, so that one table can name a different header string of the parser in
    // each row.
    std::u16string CaptionFileParser::*mField;
    const char16_t* mValue;
};

// The key only decides which field is set; the value starts after the first equals sign wherever
// that is, so "UUID =x" gives "x" and "a=b=" keeps its own equals signs. Without an equals sign
// the value is empty. Spaces and tabs are trimmed at the end only, never at the front.
TEST(CaptionFileParserHeaders, ValueIsTextAfterFirstEqualsWithoutTrailingBlanks) {
    const HeaderCase cases[] = {
        {u"UUID=0087C4F6-A6B4-5469-8C8E-BBF44950401D", &CaptionFileParser::mUUID,
         u"0087C4F6-A6B4-5469-8C8E-BBF44950401D"},
        {u"UUID", &CaptionFileParser::mUUID, u""},
        {u"UUID=", &CaptionFileParser::mUUID, u""},
        {u"UUID =x", &CaptionFileParser::mUUID, u"x"},
        {u"UUIDs=x", &CaptionFileParser::mUUID, u"x"},
        {u"UUID=  x  ", &CaptionFileParser::mUUID, u"  x"},
        {u"UUID=x \t \t", &CaptionFileParser::mUUID, u"x"},
        {u"File Format=MacCaption_MCC V2.0", &CaptionFileParser::mFileFormat, u"MacCaption_MCC V2.0"},
        {u"Creation Program=a=b=", &CaptionFileParser::mCreationProgram, u"a=b="},
        {u"Creation Date=Thursday, January 1, 1970", &CaptionFileParser::mCreationDate,
         u"Thursday, January 1, 1970"},
        {u"Creation Time=00:00:00", &CaptionFileParser::mCreationTime, u"00:00:00"},
        {u"Time Code Rate= 30", &CaptionFileParser::mTimeCodeRate, u" 30"},
    };
    for (const HeaderCase& c : cases) {
        // A new parser for each row, so that a value stored by an earlier row cannot make a later
        // one pass.
        CaptionFileParser parser;
        parser.HandleLine(c.mLine);
        EXPECT_TRUE(parser.*c.mField == c.mValue) << Narrow(c.mLine);
    }
}

// A key without an equals sign still counts as a value, the empty one, so the bare "Creation Time"
// clears the "1" stored before it.
TEST(CaptionFileParserHeaders, LaterValueReplacesEarlier) {
    const CaptionFileParser parser = ParseLines({u"UUID=first", u"UUID=second", u"Creation Time=1", u"Creation Time"},
                                                false);
    EXPECT_TRUE(parser.mUUID == u"second");
    EXPECT_TRUE(parser.mCreationTime.empty());
}

// The SCC header has no equals sign: what is stored is the fixed key plus the line from its first
// space on, added to whatever mFileFormat already holds. A File Format line overwrites that same
// field.
TEST(CaptionFileParserHeaders, SCCHeaderLineAppendsAndFileFormatReplaces) {
    EXPECT_TRUE(ParseLines({u"Scenarist_SCC V1.0"}, true).mFileFormat == u"Scenarist_SCC V1.0");
    EXPECT_TRUE(ParseLines({u"Scenarist_SCC"}, true).mFileFormat == u"Scenarist_SCC");
    // The line's own first word is not kept, only the key.
    EXPECT_TRUE(ParseLines({u"Scenarist_SCCv2  V1.0"}, false).mFileFormat == u"Scenarist_SCC  V1.0");
    EXPECT_TRUE(ParseLines({u"Scenarist_SCC V1.0", u"Scenarist_SCC V1.0"}, true).mFileFormat ==
                u"Scenarist_SCC V1.0Scenarist_SCC V1.0");
    EXPECT_TRUE(ParseLines({u"Scenarist_SCC V1.0", u"File Format=V2"}, true).mFileFormat == u"V2");
    // The header line does not enter SCC mode.
    const CaptionFileParser parser = ParseLines({u"Scenarist_SCC V1.0", u"00:00:01:00 9420 942c"}, false);
    // Only SetSCCMode turns word splitting on, so the payload stays one text at frame 24 of the 24
    // fps default. In SCC mode it would be two entries.
    EXPECT_FALSE(parser.mIsSCC);
    ExpectEntries(parser, {{24 * kTicksPerFrame24, u"9420 942c"}});
}

// ---- time code rate ------------------------------------------------------------

struct RateCase {
    const char16_t* mValue;
    TimeDisplay mDisplay;
    // The rate alone does not tell the values apart: "30" and "30DF" share 30000/1001 and differ
    // only in the display code, so both are checked.
    FrameRate mRate;
};

// The value is compared after trailing blanks are gone, which is why "30 " matches, and the
// letters of DF may be in either case. Nominal 30 and 60 stand for 30000/1001 and 60000/1001,
// while 24, 25 and 50 are exact.
TEST(CaptionFileParserTimeCodeRate, EveryValueOfTheTableInAnyCase) {
    using namespace kromediatypes;
    const RateCase cases[] = {
        {u"24", kTimeDisplay_24Timecode, FrameRate(24, 1)},
        {u"25", kTimeDisplay_25Timecode, FrameRate(25, 1)},
        {u"30", kTimeDisplay_30Timecode, FrameRate(30000, 1001)},
        {u"30 ", kTimeDisplay_30Timecode, FrameRate(30000, 1001)},
        {u"30DF", kTimeDisplay_30DropTimecode, FrameRate(30000, 1001)},
        {u"30df", kTimeDisplay_30DropTimecode, FrameRate(30000, 1001)},
        {u"30dF", kTimeDisplay_30DropTimecode, FrameRate(30000, 1001)},
        {u"50", kTimeDisplay_50Timecode, FrameRate(50, 1)},
        {u"60", kTimeDisplay_60Timecode, FrameRate(60000, 1001)},
        {u"60DF", kTimeDisplay_60DropTimecode, FrameRate(60000, 1001)},
        {u"60df", kTimeDisplay_60DropTimecode, FrameRate(60000, 1001)},
    };
    for (const RateCase& c : cases) {
        CaptionFileParser parser;
        parser.HandleLine(std::u16string(u"Time Code Rate=") + c.mValue);
        EXPECT_EQ(parser.mTimeDisplay, c.mDisplay) << Narrow(c.mValue);
        EXPECT_EQ(parser.mFrameRate, c.mRate) << Narrow(c.mValue);
    }
}

// The whole value has to match a table entry: neither "3" nor "30DFX" counts as 30, and the
// leading blank in " 30" is kept and spoils the match.
TEST(CaptionFileParserTimeCodeRate, UnknownValuesKeepTheTimingAndAreStored) {
    using namespace kromediatypes;
    const char16_t* const values[] = {u" 30", u"29.97", u"", u"3", u"30DFX", u"30 DF", u"24fps"};
    for (const char16_t* value : values) {
        // Starts from 25 because neither the initial state nor SCC mode uses it. A parser that
        // fell back to a default instead of keeping its timing would be caught.
        CaptionFileParser parser = ParseLines({u"Time Code Rate=25"}, false);
        parser.HandleLine(std::u16string(u"Time Code Rate=") + value);
        EXPECT_EQ(parser.mTimeDisplay, kTimeDisplay_25Timecode);
        EXPECT_EQ(parser.mFrameRate, FrameRate(25, 1));
        // The text is stored even though the timing ignored it, so mTimeCodeRate may name a rate
        // that mFrameRate does not have.
        EXPECT_TRUE(parser.mTimeCodeRate == value);
    }
    // From the initial state an unknown value gives 24 frames per second again.
    const CaptionFileParser parser = ParseLines({u"Time Code Rate=29.97", u"00:00:01:00 A"}, false);
    EXPECT_EQ(parser.mTimeDisplay, kTimeDisplay_24Timecode);
    ExpectEntries(parser, {{24 * kTicksPerFrame24, u"A"}});
}

// At 60 drop-frame four numbers are skipped per minute instead of two: 60 * 60 + 4 - 4 = 3600.
TEST(CaptionFileParserTimeCodeRate, RatesConvertAndStepTimecodes) {
    // 60 drop-frame: 00:01:00;04 is frame 3600 (frames 0-3 dropped at minute 1).
    ExpectEntries(ParseLines({u"Time Code Rate=60DF", u"00:01:00;04 A"}, false), {{3600 * kTicksPerFrame5994, u"A"}});
    // A rate line also changes the step between SCC words: 2 * 50 + 10 = frame 110, and the next
    // word comes one 50 fps frame later, at 111.
    ExpectEntries(ParseLines({u"Time Code Rate=50", u"00:00:02:10 9420 942c"}, true),
                  {{110 * kTicksPerFrame50, u"9420"}, {111 * kTicksPerFrame50, u"942c"}});
}

}  // namespace
}  // namespace krocaptioning
