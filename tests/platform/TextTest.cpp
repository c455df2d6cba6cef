/*
 * Checks the conversions between ASCII, UTF-8 and UTF-16, and the UTF-16 streams that read and
 * write decimal integers. Malformed text is never rejected by the converters: it turns into U+FFFD
 * and the text around it stays. Number reading reports trouble through the stream's fail state and
 * stores 0. The last test joins both directions by writing with AppendDecimal and reading the
 * numbers back.
 */
#include <krocaptioning/Platform>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using namespace krocore;

TEST(AsciiToUTF16, HighBytesKeepTheirValue) {
    // The zero in the middle is why the length is passed along. Where char is signed, widening
    // 0xE9 directly would give 0xFFE9, so the bytes must go through an unsigned type.
    const char bytes[] = {'A', '\0', static_cast<char>(0x80), static_cast<char>(0xE9), static_cast<char>(0xFF)};
    const std::u16string text = AsciiToUTF16(bytes, sizeof bytes);
    EXPECT_EQ(text, (std::u16string{u'A', u'\0', 0x0080, 0x00E9, 0x00FF}));
    EXPECT_EQ(AsciiToUTF16(std::string("Scenarist_SCC")), u"Scenarist_SCC");
}

TEST(UTF16to8, EncodesEveryLengthAndSurrogatePairs) {
    const std::u16string text = u"A\u00E9\u266A\U0001F600";  // 1, 2, 3 and 4 UTF-8 bytes
    EXPECT_EQ(UTF16to8(text), "A\xC3\xA9\xE2\x99\xAA\xF0\x9F\x98\x80");
    EXPECT_EQ(UTF16to8(std::u16string(1, u'\0')), std::string(1, '\0'));
}

TEST(UTF16to8, LoneSurrogatesBecomeReplacementCharacters) {
    const std::string kReplacement = "\xEF\xBF\xBD";
    EXPECT_EQ(UTF16to8(std::u16string{0xD83D}), kReplacement);                    // high at the end
    // The unit after a lone high surrogate is not swallowed: x is still written.
    EXPECT_EQ(UTF16to8(std::u16string{0xD83D, u'x'}), kReplacement + "x");        // high then no low
    EXPECT_EQ(UTF16to8(std::u16string{0xDE00, 0xD83D}), kReplacement + kReplacement);  // reversed pair
}

TEST(UTF8to16, DecodesAndRoundTrips) {
    const std::u16string text = u"A\u00E9\u266A\U0001F600\U0010FFFF";
    EXPECT_EQ(UTF8to16(UTF16to8(text)), text);
    // U+1F600 minus 0x10000 is 0xF600; its upper ten bits, 0x3D, give D83D and its lower ten,
    // 0x200, give DE00.
    EXPECT_EQ(UTF8to16("\xF0\x9F\x98\x80"), (std::u16string{0xD83D, 0xDE00}));
}

TEST(UTF8to16, MalformedSequencesBecomeReplacementCharacters) {
    struct Case {
        const char* mName;
        std::string mBytes;
        std::u16string mText;
    };
    // One replacement stands for a whole malformed sequence, not for each byte: E2 99 gives a
    // single U+FFFD. The ASCII character that cuts a sequence short is kept.
    const Case cases[] = {
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"invalid lead", "\xFFz", u"\uFFFDz"},
        {"cut short at end", "a\xE2\x99", u"a\uFFFD"},
        {"cut short by ASCII", "\xE2\x99z", u"\uFFFDz"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(UTF8to16(c.mBytes), c.mText) << c.mName;
}

TEST(iUTF16StringStream, ReadsSequencesWithStreamRules) {
    // Spaces, tabs and newlines are skipped, a plus sign is accepted, and leading zeros do not
    // mean octal: 0009 reads as 9.
    iUTF16StringStream in(u"  42\t-17\n+8 0009;5");
    std::int32_t a = -1, b = -1, c = -1, d = -1;
    in >> a >> b >> c >> d;
    EXPECT_TRUE(in);
    EXPECT_EQ(a, 42);
    EXPECT_EQ(b, -17);
    EXPECT_EQ(c, 8);
    EXPECT_EQ(d, 9);
    std::int32_t afterSeparator = -1;
    in >> afterSeparator;  // ';' is not a number
    EXPECT_TRUE(in.fail());
    // A failed read overwrites the variable with 0 instead of leaving -1.
    EXPECT_EQ(afterSeparator, 0);
}

TEST(iUTF16StringStream, StopsAtTheFirstNonDigit) {
    iUTF16StringStream in(u"12ab");
    std::int64_t value = 0;
    in >> value;
    // Text left over after the digits is no failure; it stays for the next read.
    EXPECT_FALSE(in.fail());
    EXPECT_EQ(value, 12);
}

TEST(iUTF16StringStream, LimitsAndFailures) {
    struct Case {
        const char16_t* mText;
        bool mIs64;
        std::int64_t mValue;
        bool mFails;
    };
    // A number too large for its type fails and gives 0, not the nearest limit. A sign must be
    // followed directly by a digit, so "+ 5" and "--5" fail.
    const Case cases[] = {
        {u"2147483647", false, 2147483647, false},
        {u"-2147483648", false, -2147483648LL, false},
        {u"2147483648", false, 0, true},
        {u"-2147483649", false, 0, true},
        {u"9223372036854775807", true, std::numeric_limits<std::int64_t>::max(), false},
        {u"-9223372036854775808", true, std::numeric_limits<std::int64_t>::min(), false},
        {u"9223372036854775808", true, 0, true},
        {u"99999999999999999999999", true, 0, true},
        {u"", false, 0, true},
        {u"   ", true, 0, true},
        {u"-", false, 0, true},
        {u"+ 5", false, 0, true},
        {u"x5", true, 0, true},
        {u"--5", false, 0, true},
    };
    for (const Case& c : cases) {
        iUTF16StringStream in(c.mText);
        std::int64_t value = -1;
        if (c.mIs64) {
            in >> value;
        } else {
            // The target's type sets the limit: 2147483648 fails here, though it would fit the
            // 64-bit variable it is widened into.
            std::int32_t narrow = -1;
            in >> narrow;
            value = narrow;
        }
        EXPECT_EQ(value, c.mValue) << UTF16to8(c.mText);
        EXPECT_EQ(in.fail(), c.mFails) << UTF16to8(c.mText);
    }
}

// The first read stops at x and fails, so the second one never gets to the 5.
TEST(iUTF16StringStream, StaysFailedOnceFailed) {
    iUTF16StringStream in(u"x 5");
    std::int32_t value = -1;
    in >> value >> value;
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(value, 0);
}

TEST(oUTF16StringStream, WritesNumbersAndText) {
    oUTF16StringStream out;
    out << std::int32_t{-5} << u';' << std::int64_t{1234567890123} << std::u16string(u"=") << std::int32_t{0}
        << u' ' << std::numeric_limits<std::int64_t>::min() << u' ' << std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(out.str(), u"-5;1234567890123=0 -9223372036854775808 -2147483648");
    // Output continues after the text set here, giving x7; a default std::ostringstream would
    // write over it.
    out.str(u"x");
    out << std::int32_t{7};
    EXPECT_EQ(out.str(), u"x7");
}

TEST(AppendDecimal, RoundTripsThroughTheInputStream) {
    // The values include both limits and the steps from 9 to 10 and 99 to 100, where the digit
    // count changes.
    const std::int64_t values[] = {0, 1, -1, 9, 10, 99, 100, std::numeric_limits<std::int64_t>::max(),
                                   std::numeric_limits<std::int64_t>::min()};
    // The bracket shows that AppendDecimal adds to existing text; it is cut off before reading, as
    // it would fail the first read.
    std::u16string text = u"[";
    for (std::int64_t v : values) {
        AppendDecimal(text, v);
        text.push_back(u' ');
    }
    ASSERT_EQ(text.substr(0, 1), u"[");
    iUTF16StringStream in(text.substr(1));
    for (std::int64_t v : values) {
        std::int64_t read = 0;
        in >> read;
        EXPECT_EQ(read, v);
    }
    EXPECT_FALSE(in.fail());
}

}  // namespace
