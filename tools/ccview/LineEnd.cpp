// Where a 608 line typed out character by character is complete.
#include "Ccview.h"

namespace ccview {

using krocaptioning::BinaryData;

namespace {

// Classes of parity-stripped 608 pairs, first byte with the channel bit
// (0000 1000) dropped, tried in order.
struct PairRow {
    std::uint8_t mFirst;
    std::uint8_t mSecondLow;
    std::uint8_t mSecondHigh;
    LineEnd::Kind mKind;
};
constexpr PairRow kPairRows[] = {
    {0x11, 0x20, 0x2F, LineEnd::Kind::kDoubled},  // mid-row code
    {0x11, 0x30, 0x3F, LineEnd::Kind::kDoubled},  // special character
    {0x12, 0x20, 0x3F, LineEnd::Kind::kDoubled},  // extended character
    {0x13, 0x20, 0x3F, LineEnd::Kind::kDoubled},  // extended character
    {0x10, 0x20, 0x2F, LineEnd::Kind::kDoubled},  // background attribute
    {0x17, 0x21, 0x23, LineEnd::Kind::kDoubled},  // tab offset
    {0x17, 0x2D, 0x2F, LineEnd::Kind::kDoubled},  // transparent background, black foreground
};

LineEnd::Kind PairKind(std::uint8_t inByte1, std::uint8_t inByte2) {
    const std::uint8_t b1 = inByte1 & 0x7F;
    const std::uint8_t b2 = inByte2 & 0x7F;
    if (b1 == 0 && b2 == 0) return LineEnd::Kind::kNull;
    if (b1 >= 0x20) return LineEnd::Kind::kCharacter;
    const std::uint8_t first = b1 & 0x77;  // 0111 0111
    for (const PairRow& row : kPairRows) {
        if (row.mFirst == first && b2 >= row.mSecondLow && b2 <= row.mSecondHigh) return row.mKind;
    }
    return LineEnd::Kind::kOther;  // control codes that start or end lines, preamble addresses
}

}  // namespace

LineEnd::Kind LineEnd::Classify(const BinaryData& inPayload, std::uint16_t& outLastPair) const {
    thread_local BinaryData pairs;
    pairs.clear();
    Field608Pairs(mTrack, inPayload, mStream.mField, pairs);
    if (pairs.empty()) return Kind::kAbsent;
    Kind kind = Kind::kNull;
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const Kind pairKind = PairKind(pairs[i], pairs[i + 1]);
        if (pairKind == Kind::kNull) continue;
        if (pairKind == Kind::kOther) return Kind::kOther;
        kind = pairKind;
        outLastPair = static_cast<std::uint16_t>(((pairs[i] & 0x7F) << 8) | (pairs[i + 1] & 0x7F));
    }
    return kind;
}

void LineEnd::Changed(TickTime inTime, const BinaryData& inPayload) {
    mOpen = false;
    if (mStream.mIs708) return;
    std::uint16_t pair = 0;
    const Kind kind = Classify(inPayload, pair);
    mOpen = kind == Kind::kCharacter || kind == Kind::kDoubled;
    mLastKind = kind;
    mLastPair = pair;
    mLastTime = inTime;
}

bool LineEnd::Continues(TickTime inTime, const BinaryData& inPayload) {
    if (!mOpen) return false;
    std::uint16_t pair = 0;
    const Kind kind = Classify(inPayload, pair);
    // Frames that carry nothing of the field (608 pairs of a 708 track at
    // high frame rates alternate between the fields) neither continue nor end it.
    if (kind == Kind::kAbsent) return false;
    const TickTime nextFrames = mLastTime + OneFrame(mTrack) + OneFrame(mTrack) + TickTime::TicksToTime(1);
    // A null pair continues the line only as the blanked second copy of a
    // doubled code.
    const bool continues = inTime <= nextFrames &&
                           (kind == Kind::kCharacter || kind == Kind::kDoubled ||
                            (kind == Kind::kNull && mLastKind == Kind::kDoubled));
    if (!continues) {
        mOpen = false;
        return false;
    }
    // After a doubled code's second copy, blanked or as sent, a null pair ends the line.
    const bool secondCopy = kind == Kind::kNull || (kind == Kind::kDoubled && mLastKind == Kind::kDoubled && pair == mLastPair);
    mLastKind = secondCopy ? Kind::kCharacter : kind;
    mLastPair = pair;
    mLastTime = inTime;
    return true;
}

}  // namespace ccview
