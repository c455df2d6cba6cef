// The text form of a track: "format;flavour;ticks=payload;ticks=payload...",
// 608 payloads in plain hex and 708 payloads in compressed hex.
#include "data/ChunkTokenizer.h"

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

// Reads a decimal number from a stretch of text the way a text stream does:
// leading white space, an optional sign, digits up to the first non-digit.
// No digit, or a value outside [inMinimum, inMaximum], gives 0.
std::int64_t ReadDecimal(const char16_t* inBegin, const char16_t* inEnd, std::int64_t inMinimum,
                         std::int64_t inMaximum) {
    const char16_t* p = inBegin;
    while (p < inEnd && IsStreamSpace(*p)) ++p;
    bool negative = false;
    if (p < inEnd && (*p == u'+' || *p == u'-')) negative = *p++ == u'-';
    // Accumulated toward the sign's side so that the lowest value is readable.
    std::int64_t value = 0;
    bool anyDigit = false;
    for (; p < inEnd && *p >= u'0' && *p <= u'9'; ++p) {
        const std::int64_t digit = *p - u'0';
        anyDigit = true;
        if (negative ? value < (inMinimum + digit) / 10 : value > (inMaximum - digit) / 10) return 0;
        value = negative ? value * 10 - digit : value * 10 + digit;
    }
    return anyDigit ? value : 0;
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
        const std::size_t bytes = mChunks.begin()->second->mData.size();
        const std::size_t perChunk = 2 + kMaxTickDigits / 2 + (mFormat == kDataFormat_608 ? 2 * bytes : bytes / 2);
        outText.reserve(2 * kMaxTickDigits + mChunks.size() * perChunk);
    }

    krocore::AppendDecimal(outText, mFormat);
    outText.push_back(kItemSeparator);
    krocore::AppendDecimal(outText, mFlavor);
    for (const auto& entry : mChunks) {
        outText.push_back(kItemSeparator);
        krocore::AppendDecimal(outText, entry.first.GetTicks());
        outText.push_back(kTimeSeparator);
        if (mFormat == kDataFormat_608) EncodeHex(entry.second->mData, outText);
        else if (mFormat == kDataFormat_708) EncodeCompressedHex(entry.second->mData, outText);
    }
}

void Data::SerializeInFromString(const std::u16string& inText) {
    mChunks.clear();
    mResetMapCache.clear();
    if (inText.empty()) return;

    ChunkTokenizer items(inText, kItemSeparator);
    const DataFormat format = static_cast<DataFormat>(ReadInt32(inText, items.NextRange()));
    mFormat = format;
    mFlavor = static_cast<DataFormat708Flavor>(ReadInt32(inText, items.NextRange()));

    // One payload buffer for all items: the decoders read whole strings.
    std::u16string payloadText;
    while (!items.IsExhausted()) {
        ChunkTokenizer parts(inText, items.NextRange(), kTimeSeparator);
        const TickTime time = TickTime::TicksToTime(ReadDecimal(inText, parts.NextRange(),
                                                                std::numeric_limits<std::int64_t>::min(),
                                                                std::numeric_limits<std::int64_t>::max()));
        const ChunkTokenizer::Range payload = parts.RestRange();
        // A time already read keeps its first chunk; skip decoding the repeat.
        auto position = mChunks.end();
        if (!mChunks.empty() && !(std::prev(mChunks.end())->first < time)) {
            position = mChunks.lower_bound(time);
            if (position != mChunks.end() && position->first == time) continue;
        }
        DataChunkPtr chunk(new DataChunk());
        chunk->mTime = time;
        if (format == kDataFormat_608 || format == kDataFormat_708) {
            payloadText.assign(inText, payload.mBegin, payload.size());
            if (format == kDataFormat_608) DecodeHex(payloadText, chunk->mData);
            else DecodeCompressedHex(payloadText, chunk->mData);
        }
        mChunks.emplace_hint(position, time, std::move(chunk));
    }
}

}  // namespace krocaptioning
