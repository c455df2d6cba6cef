// BinaryData: the byte buffer of a chunk payload.
#include <krocaptioning/CaptioningData>

namespace krocaptioning {

BinaryData::BinaryData(const std::uint8_t* inData, std::uint64_t inSize) {
    if (inData == nullptr) return;
    if (inSize == 0) {
        // A pointer with nothing to copy is a caller slip worth reporting; the
        // buffer is simply empty. The library never stops the process, so the
        // debugger-break answer of the report is not acted upon.
        static bool sDisabled = false;
        if (!sDisabled) {
            static_cast<void>(krocore::debug::BreakAfterAssertDialog(sDisabled, "(inData == NULL) || (inSize > 0)", "",
                                                                     "CaptioningData", 76,
                                                                     "krocaptioning::BinaryData::BinaryData"));
        }
        return;
    }
    assign(inData, inData + inSize);
}

}  // namespace krocaptioning
