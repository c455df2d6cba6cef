// Decode notes of the 608 pair loop: what a receiver would drop or not
// understand, recorded for quality control when the model's notes are on.
#include "decode608/Caption608Decoder.h"

#include <bitset>

namespace krocaptioning {

namespace {

bool HasOddParity(std::uint8_t inByte) {
    return std::bitset<8>(inByte).count() % 2 == 1;
}

}  // namespace

void Caption608Decoder::NoteUnusualPair(std::uint8_t inFirst, std::uint8_t inSecond, PairClass inClass) {
    DecodeNote note;
    note.mCode = static_cast<std::uint16_t>(inFirst << 8 | inSecond);
    if (!HasOddParity(inFirst) || !HasOddParity(inSecond)) {
        note.mKind = DecodeNote::kDecodeNote_ParityError;
        mEditor.AddDecodeNote(note);
    }
    // 0001 xxxx: the control range, where every known code has a class.
    if (inClass == PairClass::kNone && ((inFirst & 0x70) == 0x10)) {
        note.mKind = DecodeNote::kDecodeNote_UnknownCode;
        note.mCode = static_cast<std::uint16_t>((inFirst & 0x7F) << 8 | (inSecond & 0x7F));
        mEditor.AddDecodeNote(note);
    }
}

}  // namespace krocaptioning
