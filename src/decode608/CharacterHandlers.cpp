// Character pairs, special characters and extended characters.
#include "decode608/Caption608Decoder.h"
#include "decode608/CharacterSets.h"

namespace krocaptioning {

void Caption608Decoder::HandleCharacterPair(const Code& inCode) {
    // No channel of their own: they go where the last code addressed (the
    // painting-style-valid flag shuts out every other channel and service).
    if (inCode.mFirst >= 0x20) {
        mEditor.SetCharacter(Basic608Character(inCode.mFirst));
    }
    if (inCode.mSecond != 0) {
        mEditor.SetCharacter(Basic608Character(inCode.mSecond));
    }
}

void Caption608Decoder::HandleSpecialCharacter(const Code& inCode) {
    if (!Address(inCode.mChannel)) {
        return;
    }
    char16_t unit = 0;
    if (Special608Character(inCode.mSecond, unit)) {
        mEditor.SetCharacter(unit);
    } else {
        mEditor.SetTransparentSpace();
    }
}

void Caption608Decoder::HandleExtendedCharacter(const Code& inCode) {
    if (!Address(inCode.mChannel)) {
        return;
    }
    // Each extended character follows a basic substitute for receivers that
    // lack the extended sets; it replaces that substitute.
    mEditor.BackSpace();
    mEditor.SetCharacter(Extended608Character(inCode.mFirst == 0x13, inCode.mSecond));
}

}  // namespace krocaptioning
