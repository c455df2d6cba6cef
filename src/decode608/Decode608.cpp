// Entry points of the 608 decoder: decoding into a model, and the reset scan.
#include "decode608/Caption608Decoder.h"

#include <krocaptioning/Caption608>

namespace krocaptioning {
namespace {

constexpr std::uint8_t kResumeCaptionLoading = 0x20;  // second byte of 14/1C 20 (RCL)
constexpr std::uint8_t kTextRestart = 0x2A;           // second byte of 14/1C 2A (TR)

// Whether the chunk holds a pair that could be a resume caption loading or
// text restart of the field (field 2, or else field 1), of either channel.
bool MayHoldResetCode(const BinaryData& inBytes, std::int32_t inField) {
    for (std::size_t i = 0; i + 1 < inBytes.size(); i += 2) {
        const std::uint8_t second = inBytes[i + 1] & 0x7F;
        if ((second == kResumeCaptionLoading || second == kTextRestart) &&
            k608PairClasses.Get(inBytes[i], second) == PairClass::kMiscControl &&
            (MiscControlField(inBytes[i]) == 2) == (inField == 2)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool Decode608Data(const DataChunkList& inChunks, const DecodeStream& inStream, CaptioningModelPtr& ioModel) {
    if (!ioModel) {
        ioModel = Create608Model();
    }
    Caption608Decoder decoder(ioModel, inStream);
    for (const DataChunkPtr& chunk : inChunks) {
        if (chunk) {
            decoder.DecodeChunk(*chunk);
        }
    }
    return true;
}

bool Scan608ChunkForReset(DataChunkPtr inChunk, const DecodeStream& inStream, Data::ResetWeight& outWeight) {
    outWeight = Data::kResetWeight_Weak;
    // Most chunks hold no candidate at all; they need no decode to say so.
    if (!inChunk || !MayHoldResetCode(inChunk->mData, inStream.Get608Field())) {
        return false;
    }
    // The same decode on a scratch model without windows: only the reset
    // state of the decoder matters.
    Caption608Decoder decoder(CaptioningModelPtr(new CaptioningModel()), inStream);
    decoder.DecodeChunk(*inChunk);
    outWeight = decoder.GetResetWeight();
    return decoder.GetResetSeen();
}

}  // namespace krocaptioning
