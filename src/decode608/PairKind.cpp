// The public name of a 608 pair's class.
#include "decode608/PairClassification.h"

#include <krocaptioning/Caption608>

namespace krocaptioning {

namespace {

// Indexed by PairClass.
constexpr Caption608PairKind kKindOfClass[] = {
    k608PairKind_Other,                // kNone
    k608PairKind_MidRow,               // kMidRow
    k608PairKind_MiscControl,          // kMiscControl
    k608PairKind_TabOffset,            // kTabOffset
    k608PairKind_SpecialCharacter,     // kSpecialCharacter
    k608PairKind_BackgroundAttribute,  // kBackgroundAttribute
    k608PairKind_TransparentOrBlack,   // kTransparentOrBlack
    k608PairKind_Other,                // kIgnoredCode
    k608PairKind_ExtendedCharacter,    // kExtendedCharacter
    k608PairKind_ExtendedDataService,  // kExtendedDataService
    k608PairKind_Characters,           // kCharacterPair
    k608PairKind_PreambleAddress,      // kPreambleAddress
};
static_assert(sizeof(kKindOfClass) / sizeof(kKindOfClass[0]) == static_cast<std::size_t>(PairClass::kCount),
              "one kind per pair class");

}  // namespace

Caption608PairKind Get608PairKind(std::uint8_t inFirst, std::uint8_t inSecond) {
    // 0x80 0x80 and 0x00 0x00 alike: parity bits are not part of the code.
    if ((inFirst & 0x7F) == 0 && (inSecond & 0x7F) == 0) return k608PairKind_Padding;
    return kKindOfClass[static_cast<std::size_t>(k608PairClasses.Get(inFirst, inSecond))];
}

}  // namespace krocaptioning
