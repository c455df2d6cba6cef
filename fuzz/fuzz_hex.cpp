// Both hex decoders on any text, and the round trip of both encoders.
#include <krocaptioning/Captioning>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize) {
    using namespace krocaptioning;
    std::u16string text;
    // One byte becomes one code unit from 0 to 255, so the decoders also meet characters that are
    // not hex digits.
    for (std::size_t i = 0; i < inSize; ++i) text.push_back(static_cast<char16_t>(inData[i]));
    BinaryData decoded;
    DecodeHex(text, decoded);
    DecodeCompressedHex(text, decoded);

    const BinaryData bytes = inSize ? BinaryData(inData, inSize) : BinaryData();
    std::u16string plain, compressed;
    EncodeHex(bytes, plain);
    EncodeCompressedHex(bytes, compressed);
    BinaryData back;
    DecodeHex(plain, back);
    if (back != bytes) std::abort();
    // Emptied before each further decode, so bytes left from the last one cannot make the
    // comparison pass.
    back.clear();
    DecodeCompressedHex(compressed, back);
    if (back != bytes) std::abort();
    back.clear();
    // The compressed decoder must also accept plain hex.
    DecodeCompressedHex(plain, back);
    if (back != bytes) std::abort();
    return 0;
}
