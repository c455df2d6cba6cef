/*
 * Holds one character with its attributes; a clone is a separate cell with the same content.
 */
#include <krocaptioning/CaptioningModel>

#include "model/HashBytes.h"

namespace krocaptioning {

CaptioningModelCell::CaptioningModelCell(const CaptioningModelCell& inOther) = default;
CaptioningModelCell::~CaptioningModelCell() = default;

void CaptioningModelCell::SetCharacter(const char16_t& inCharacter, const TextAttributes& inAttributes) {
    mCharacter = inCharacter;
    mAttributes = inAttributes;
}

CaptioningModelCellPtr CaptioningModelCell::Clone() const {
    return CaptioningModelCellPtr(new CaptioningModelCell(*this));
}

// The attributes go first, then the character's two bytes, low byte first: the letter A (0x0041)
// gives 41 00.
void CaptioningModelCell::CalculateHash(krocore::MixHashGuid& ioHash) const {
    mAttributes.CalculateHash(ioHash);
    HashBytes<2>().PutUInt16(mCharacter).MixInto(ioHash);
}

}  // namespace krocaptioning
