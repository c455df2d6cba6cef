// The text form of a track: "format;flavour;ticks=payload;ticks=payload...",
// 608 payloads in plain hex and 708 payloads in compressed hex.
#include "track/ChunkTokenizer.h"
#include "payload/PayloadReaders.h"

#include <krocaptioning/CaptionImport>

#include <cstddef>
#include <iterator>
#include <limits>
#include <utility>

namespace krocaptioning {
namespace {

constexpr char16_t kItemSeparator = u';';
constexpr char16_t kTimeSeparator = u'=';

// Longest decimal tick count: "-9223372036854775808".
constexpr std::size_t kMaxTickDigits = 20;

bool IsStreamSpace(char16_t inUnit) {
    return inUnit == u' ' || (inUnit >= u'\t' && inUnit <= u'\r');  // space, \t \n \v \f \r
}

bool IsDigit(char16_t inUnit) { return inUnit >= u'0' && inUnit <= u'9'; }

// Reads a decimal number from a stretch of text the way a text stream does:
// leading white space, an optional sign, digits up to the first non-digit.
// No digit, or a value outside [inMinimum, inMaximum], gives 0.
std::int64_t ReadDecimal(const char16_t* inBegin, const char16_t* inEnd, std::int64_t inMinimum,
                         std::int64_t inMaximum) {
    const char16_t* p = inBegin;
    while (p < inEnd && IsStreamSpace(*p)) ++p;
    bool negative = false;
    if (p < inEnd && (*p == u'+' || *p == u'-')) negative = *p++ == u'-';
    const char16_t* const digits = p;
    while (p < inEnd && IsDigit(*p)) ++p;
    if (p == digits) return 0;
    // Eighteen digits always fit in 64 bits; only longer numbers need the
    // careful path.
    constexpr std::ptrdiff_t kSafeDigits = 18;
    if (p - digits <= kSafeDigits) {
        std::int64_t magnitude = 0;
        for (const char16_t* d = digits; d < p; ++d) magnitude = magnitude * 10 + (*d - u'0');
        const std::int64_t value = negative ? -magnitude : magnitude;
        return value < inMinimum || value > inMaximum ? 0 : value;
    }
    // Accumulated toward the sign's side so that the lowest value is readable.
    std::int64_t value = 0;
    for (const char16_t* d = digits; d < p; ++d) {
        const std::int64_t digit = *d - u'0';
        if (negative ? value < (inMinimum + digit) / 10 : value > (inMaximum - digit) / 10) return 0;
        value = negative ? value * 10 - digit : value * 10 + digit;
    }
    return value;
}

std::int64_t ReadDecimal(const std::u16string& inText, ChunkTokenizer::Range inRange, std::int64_t inMinimum,
                         std::int64_t inMaximum) {
    return ReadDecimal(inText.data() + inRange.mBegin, inText.data() + inRange.mEnd, inMinimum, inMaximum);
}

std::int32_t ReadInt32(const std::u16string& inText, ChunkTokenizer::Range inRange) {
    return static_cast<std::int32_t>(ReadDecimal(inText, inRange, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void Data::SerializeOutToString(std::u16string& outText) const {
    outText.clear();
    // A first guess from one chunk (frames of a track are alike in size);
    // the string grows geometrically beyond it.
    if (!mChunks.empty()) {
        const std::size_t bytes = mChunks.begin()->size();
        const std::size_t perChunk = 2 + kMaxTickDigits / 2 + (mFormat == kDataFormat_608 ? 2 * bytes : bytes / 2);
        outText.reserve(2 * kMaxTickDigits + mChunks.size() * perChunk);
    }

    krocore::AppendDecimal(outText, mFormat);
    outText.push_back(kItemSeparator);
    krocore::AppendDecimal(outText, mFlavor);
    // One buffer for the encoders, which read whole buffers.
    BinaryData bytes;
    for (const ChunkView chunk : mChunks) {
        outText.push_back(kItemSeparator);
        krocore::AppendDecimal(outText, chunk.mTime.GetTicks());
        outText.push_back(kTimeSeparator);
        bytes.assign(chunk.begin(), chunk.end());
        if (mFormat == kDataFormat_608) EncodeHex(bytes, outText);
        else if (mFormat == kDataFormat_708) EncodeCompressedHex(bytes, outText);
    }
}

namespace {

bool IsHexDigit(char16_t inCharacter) {
    return IsDigit(inCharacter) || (inCharacter >= u'a' && inCharacter <= u'f') ||
           (inCharacter >= u'A' && inCharacter <= u'F');
}

// The letters a 708 text uses for runs of bytes.
bool IsSubstitutionLetter(char16_t inCharacter) {
    return (inCharacter >= u'G' && inCharacter <= u'U') || inCharacter == u'Z';
}

// A chunk item as SerializeOutToString writes it: ticks (a sign allowed),
// "=", then hex digit pairs, which a 708 payload may break with
// substitution letters.
bool IsWholeItem(Data::DataFormat inFormat, const char16_t* inBegin, const char16_t* inTimeEnd, bool inHasPayload,
                 const char16_t* inPayloadBegin, const char16_t* inPayloadEnd) {
    const char16_t* digit = inBegin;
    if (digit < inTimeEnd && *digit == u'-') ++digit;
    if (digit == inTimeEnd || !inHasPayload) return false;
    for (; digit < inTimeEnd; ++digit) {
        if (!IsDigit(*digit)) return false;
    }
    std::size_t run = 0;  // hex digits since the last letter
    for (const char16_t* character = inPayloadBegin; character < inPayloadEnd; ++character) {
        if (IsHexDigit(*character)) {
            ++run;
        } else if (inFormat == Data::kDataFormat_708 && IsSubstitutionLetter(*character) && run % 2 == 0) {
            run = 0;
        } else {
            return false;
        }
    }
    return run % 2 == 0;
}

}  // namespace

void Data::SerializeInFromString(const std::u16string& inText) {
    std::size_t wholeItems = 0;
    SerializeInFromString(inText, wholeItems);
}

bool Data::SerializeInFromString(const std::u16string& inText, std::size_t& outWholeItems) {
    outWholeItems = 0;
    bool whole = true;
    mChunks.clear();
    DropStreamCaches();
    if (inText.empty()) return true;

    ChunkTokenizer items(inText, kItemSeparator);
    const DataFormat format = static_cast<DataFormat>(ReadInt32(inText, items.NextRange()));
    mFormat = format;
    mFlavor = static_cast<DataFormat708Flavor>(ReadInt32(inText, items.NextRange()));

    // The chunk items: each is split at its first "=" into the time and the
    // payload, in one pass over its characters (the same stretches that a
    // ";" tokenizer and then a "=" tokenizer give).
    const ChunkTokenizer::Range rest = items.RestRange();
    const char16_t* const text = inText.data();
    const char16_t* position = text + rest.mBegin;
    const char16_t* const end = text + rest.mEnd;
    // One payload buffer for all items: the decoders read whole strings; one
    // byte buffer too.
    std::u16string payloadText;
    BinaryData bytes;
    while (position < end) {
        const char16_t* const itemBegin = position;
        while (position < end && *position != kItemSeparator && *position != kTimeSeparator) ++position;
        const char16_t* const timeEnd = position;
        const char16_t* payloadBegin = position;
        if (position < end && *position == kTimeSeparator) {
            payloadBegin = ++position;
            while (position < end && *position != kItemSeparator) ++position;
        }
        const char16_t* const payloadEnd = position;
        ++position;  // past the ";" (or the end)
        if (whole && IsWholeItem(format, itemBegin, timeEnd, payloadBegin != timeEnd, payloadBegin, payloadEnd)) {
            ++outWholeItems;
        } else {
            whole = false;
        }
        const TickTime time = TickTime::TicksToTime(ReadDecimal(itemBegin, timeEnd,
                                                                std::numeric_limits<std::int64_t>::min(),
                                                                std::numeric_limits<std::int64_t>::max()));
        // A time already read keeps its first chunk; skip decoding the repeat.
        if (!mChunks.empty() && !((--mChunks.end()).Time() < time) && mChunks.find(time) != mChunks.end()) continue;
        bytes.clear();
        if (format == kDataFormat_608 || format == kDataFormat_708) {
            payloadText.assign(payloadBegin, payloadEnd);
            if (format == kDataFormat_608) DecodeHex(payloadText, bytes);
            else DecodeCompressedHex(payloadText, bytes);
        }
        // The text does not carry the wide-aspect flag; the payloads that
        // signal it do, and SetData would have set it from them.
        if (format == kDataFormat_708 && !mWideAspectRatio) {
            bool wide = false;
            Analyze708PayloadWide(bytes, wide);
            if (wide) mWideAspectRatio = true;
        }
        mChunks.insert(time, bytes.data(), bytes.size());
    }
    return whole;
}

}  // namespace krocaptioning
