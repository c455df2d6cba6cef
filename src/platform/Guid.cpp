// Guid comparison and text form.
#include <krocaptioning/Platform>

#include <tuple>

namespace krocore {
namespace {

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

// Writes exactly inDigits digits, highest first, keeping leading zeros: 0x2B with 4 digits uses
// shifts 12, 8, 4, 0 and gives 002B.
void AppendHex(std::u16string& ioText, std::uint32_t inValue, int inDigits) {
    for (int shift = (inDigits - 1) * 4; shift >= 0; shift -= 4) ioText.push_back(kHexDigits[(inValue >> shift) & 0xF]);
}

// Both operators compare through this tuple, so equality and ordering agree; mData1 weighs most
// and the last byte of mData4 least.
auto AsTuple(const Guid& inGuid) {
    const std::uint8_t* d = inGuid.mData4;
    return std::make_tuple(inGuid.mData1, inGuid.mData2, inGuid.mData3, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]);
}

}  // namespace

std::u16string Guid::AsString() const {
    std::u16string text;
    // 32 hex digits plus four hyphens.
    text.reserve(36);
    AppendHex(text, mData1, 8);
    text.push_back(u'-');
    AppendHex(text, mData2, 4);
    text.push_back(u'-');
    AppendHex(text, mData3, 4);
    text.push_back(u'-');
    // The first two bytes of mData4 form the fourth group, the other six the fifth.
    AppendHex(text, mData4[0], 2);
    AppendHex(text, mData4[1], 2);
    text.push_back(u'-');
    for (int i = 2; i < 8; ++i) AppendHex(text, mData4[i], 2);
    return text;
}

bool Guid::operator==(const Guid& inOther) const { return AsTuple(*this) == AsTuple(inOther); }

bool Guid::operator<(const Guid& inOther) const { return AsTuple(*this) < AsTuple(inOther); }

}  // namespace krocore
