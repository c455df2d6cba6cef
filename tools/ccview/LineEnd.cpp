// Where a 608 line typed out character by character is complete.
#include "Ccview.h"

namespace ccview {

using krocaptioning::BinaryData;

namespace {

// What each kind of 608 pair (the library's classification) means for a
// line being typed out: the codes broadcast doubles are kDoubled.
struct KindRow {
    krocaptioning::Caption608PairKind mPairKind;
    LineEnd::Kind mKind;
};
constexpr KindRow kKindRows[] = {
    {krocaptioning::k608PairKind_Padding, LineEnd::Kind::kNull},
    {krocaptioning::k608PairKind_Characters, LineEnd::Kind::kCharacter},
    {krocaptioning::k608PairKind_SpecialCharacter, LineEnd::Kind::kDoubled},
    {krocaptioning::k608PairKind_ExtendedCharacter, LineEnd::Kind::kDoubled},
    {krocaptioning::k608PairKind_MidRow, LineEnd::Kind::kDoubled},
    {krocaptioning::k608PairKind_BackgroundAttribute, LineEnd::Kind::kDoubled},
    {krocaptioning::k608PairKind_TabOffset, LineEnd::Kind::kDoubled},
    {krocaptioning::k608PairKind_TransparentOrBlack, LineEnd::Kind::kDoubled},
};

// Control codes that start or end lines, preamble addresses and the rest are kOther.
LineEnd::Kind PairKind(std::uint8_t inByte1, std::uint8_t inByte2) {
    const krocaptioning::Caption608PairKind kind = krocaptioning::Get608PairKind(inByte1, inByte2);
    for (const KindRow& row : kKindRows) {
        if (row.mPairKind == kind) return row.mKind;
    }
    return LineEnd::Kind::kOther;
}

}  // namespace

LineEnd::Kind LineEnd::Classify(TickTime inTime, std::uint16_t& outLastPair) const {
    thread_local BinaryData pairs;
    krocaptioning::GetStreamDataAt(*mTrack.mData, mStream.mDecodeStream, inTime, pairs);
    if (pairs.empty()) return Kind::kAbsent;
    Kind kind = Kind::kNull;
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const Kind pairKind = PairKind(pairs[i], pairs[i + 1]);
        if (pairKind == Kind::kNull) continue;
        if (pairKind == Kind::kOther) return Kind::kOther;
        kind = pairKind;
        // The code as sent, without its parity bits, to tell a second copy.
        outLastPair = static_cast<std::uint16_t>(((pairs[i] & 0x7F) << 8) | (pairs[i + 1] & 0x7F));
    }
    return kind;
}

void LineEnd::Changed(TickTime inTime, const ChunkView&) {
    mOpen = false;
    if (mStream.mIs708) return;
    std::uint16_t pair = 0;
    const Kind kind = Classify(inTime, pair);
    mOpen = kind == Kind::kCharacter || kind == Kind::kDoubled;
    mLastKind = kind;
    mLastPair = pair;
    mLastTime = inTime;
}

bool LineEnd::Continues(TickTime inTime, const ChunkView&) {
    if (!mOpen) return false;
    std::uint16_t pair = 0;
    const Kind kind = Classify(inTime, pair);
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
