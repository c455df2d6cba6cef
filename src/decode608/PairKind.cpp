// The public name of a 608 pair's class.
#include "decode608/PairClassification.h"

#include <krocaptioning/Caption608>

namespace krocaptioning {

Caption608PairKind Get608PairKind(std::uint8_t inFirst, std::uint8_t inSecond) {
    // 0x80 0x80 and 0x00 0x00 alike: parity bits are not part of the code.
    if ((inFirst & 0x7F) == 0 && (inSecond & 0x7F) == 0) return k608PairKind_Padding;
    return FactsOf(k608PairClasses.Get(inFirst, inSecond)).mKind;
}

}  // namespace krocaptioning
