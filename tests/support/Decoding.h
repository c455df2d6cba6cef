// Decoding test input straight through the decoders, and the 708 commands
// many decoder tests start from.
#pragma once

#include "support/Bytes.h"
#include "support/Pairs608.h"

#include <krocaptioning/Caption608>
#include <krocaptioning/Caption708>
#include <krocaptioning/CaptioningModelEditor>

#include <cstdint>

namespace kro_test {

using krocaptioning::CaptioningModelPtr;
using krocaptioning::DecodeStream;

inline DecodeStream Stream(DecodeStream::Decode608Stream inStream) {
    return DecodeStream(inStream, DecodeStream::kDecode708Stream_Service1);
}

// Decodes the pairs as one chunk into inModel (a new model when null) and
// returns the model the decoder hands back.
inline CaptioningModelPtr Decode(const Pairs& inPairs,
                                 DecodeStream::Decode608Stream inStream = DecodeStream::kDecode608Stream_CC1,
                                 CaptioningModelPtr inModel = nullptr) {
    krocaptioning::Decode608Data(DataChunkList{inPairs.Chunk()}, Stream(inStream), inModel);
    return inModel;
}

// A chunk at time zero holding the bytes.
inline DataChunkPtr Chunk(const Bytes& inBytes) {
    return DataChunkPtr(new DataChunk(kromediatypes::kTime_Zero, ToBinary(inBytes)));
}

// Decodes the 708 bytes as one chunk into inModel (a new model when null) and
// returns the model the decoder hands back.
inline CaptioningModelPtr Decode(const Bytes& inBytes, CaptioningModelPtr inModel = nullptr) {
    DataChunkList chunks{Chunk(inBytes)};
    krocaptioning::Decode708Data(chunks, inModel);
    return inModel;
}

// Define window n, visible, priority 0, anchored at (0, 0) on the grid,
// 15 rows, 42 columns, window style 1, pen style 1.
inline Bytes DefineFullWindow(std::uint8_t inWindow) {
    return {
        static_cast<std::uint8_t>(0x98 + inWindow),  // DFn
        0x20,  // 00 1 0 0 000: visible, priority 0
        0x00,  // 0 000 0000: not relative, vertical anchor 0
        0x00,  // horizontal anchor 0
        0x0E,  // 0000 1110: anchor point 0, 15 rows
        0x29,  // 0010 1001: 42 columns
        0x09,  // 00 001 001: window style 1, pen style 1
    };
}

// The model's current text attributes (reached through an editor).
inline krocaptioning::TextAttributes CurrentAttributes(const CaptioningModelPtr& inModel) {
    krocaptioning::CaptioningModelEditor editor(inModel);
    return editor.GetTextAttributes();
}

}  // namespace kro_test
