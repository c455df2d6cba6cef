/*
 * Runs caption chunks through a short-lived decoder, either to carry a model forward or only to
 * learn whether a reset went by.
 */
#include "decode708/Caption708Decoder.h"

#include <krocaptioning/Caption708>

namespace krocaptioning {

bool Decode708Data(const DataChunkList& inChunks, CaptioningModelPtr& ioModel) {
    Caption708Decoder decoder(ioModel ? ioModel : CaptioningModelPtr(new CaptioningModel()));
    for (const DataChunkPtr& chunk : inChunks) {
        if (chunk) decoder.DecodeChunk(*chunk);
    }
    // Read back after the loop because a reset swaps in a new model.
    ioModel = decoder.GetModel();
    return true;
}

bool Scan708ChunkForReset(DataChunkPtr inChunk) {
    if (!inChunk) return false;
    Caption708Decoder decoder(CaptioningModelPtr(new CaptioningModel()));
    decoder.DecodeChunk(*inChunk);
    return decoder.GetResetSeen();
}

}  // namespace krocaptioning
