/*
 * Reassembles caption channel packets from the 708 triplets of successive payloads and extracts
 * one service's blocks. AddChunk and SkipChunk share Feed, which routes bytes through StartPacket
 * and AddByte. An unfinished packet stays in the object between calls, so payloads must arrive in
 * stream order.
 */
#include "payload/PacketAssembly.h"

#include "payload/CcDataTriplets.h"
#include "payload/PayloadReaders.h"

#include <algorithm>

namespace krocaptioning {

bool PayloadHasPacketStart(const BinaryData& inPayload, BinaryData& ioScratch) {
    const std::uint8_t* begin = nullptr;
    const std::uint8_t* end = nullptr;
    if (!LocatePayloadCcData(inPayload, ioScratch, begin, end)) {
        return false;
    }
    bool found = false;
    ccdata::ForEachTriplet(begin, end, ccdata::kTypes708, [&found](std::uint8_t inType, std::uint8_t, std::uint8_t) {
        // Each visit overwrites found, so the false returned at a packet start must end the walk
        // there.
        found = inType == ccdata::kCcTypePacketStart;
        return !found;
    });
    return found;
}

PacketAssembler::PacketAssembler(std::int32_t inService) : mService(inService) {}

bool PacketAssembler::AddChunk(const BinaryData& inPayload, BinaryData& outBlocks) {
    return Feed(inPayload, &outBlocks);
}

// The bytes still advance the packet state, so a packet begun in a skipped chunk can be completed
// by a later AddChunk.
void PacketAssembler::SkipChunk(const BinaryData& inPayload) { Feed(inPayload, nullptr); }

bool PacketAssembler::Feed(const BinaryData& inPayload, BinaryData* outBlocks) {
    const std::uint8_t* begin = nullptr;
    const std::uint8_t* end = nullptr;
    if (!LocatePayloadCcData(inPayload, mJoined, begin, end)) {
        return false;
    }
    bool found = false;
    ccdata::ForEachTriplet(begin, end, ccdata::kTypes708, [&](std::uint8_t inType, std::uint8_t inFirst, std::uint8_t inSecond) {
        if (inType == ccdata::kCcTypePacketStart) {
            // A packet begins only here; a packet start drops a packet that
            // has not been completed.
            StartPacket(inFirst);
        } else {
            AddByte(inFirst, outBlocks, found);
        }
        // Both triplet types carry data here; after a start it is the packet's second byte.
        AddByte(inSecond, outBlocks, found);
        return true;
    });
    return found;
}

void PacketAssembler::AddByte(std::uint8_t inByte, BinaryData* outBlocks, bool& ioFound) {
    // Outside a packet (before the first packet start, or after a completed
    // packet until the next start) continuation bytes belong to nothing.
    if (mExpected == 0) return;
    mPacket[mFilled++] = inByte;
    if (mFilled == mExpected) {
        if (outBlocks != nullptr && AppendServiceBlocksOfPacket(mPacket, mPacket + mFilled, mService, *outBlocks)) {
            ioFound = true;
        }
        mExpected = 0;
        mFilled = 0;
    }
}

void PacketAssembler::StartPacket(std::uint8_t inHeader) {
    mPacket[0] = inHeader;
    mFilled = 1;
    const std::int32_t total = 1 + CaptionChannelPacketDataSize(inHeader);
    // The header is already stored, so a total of 1 would never equal mFilled in AddByte and
    // writes would run on; the upper bound keeps them inside mPacket.
    mExpected = std::clamp<std::int32_t>(total, 2, static_cast<std::int32_t>(sizeof(mPacket)));
}

}  // namespace krocaptioning
