#include "payload/PacketAssembly.h"

#include "payload/PayloadReaders.h"

#include <algorithm>

namespace krocaptioning {

namespace {

// First ccdata byte: 1P0C CCCC, P = process_cc_data_flag, C = cc_count.
constexpr std::uint8_t kProcessCcDataFlag = 0x40;  // 0100 0000
constexpr std::uint8_t kCcCountMask = 0x1F;        // 0001 1111
// Triplet marker byte: 1111 1VTT, V = cc_valid, T = cc_type.
constexpr std::uint8_t kCcValidBit = 0x04;  // 0000 0100
constexpr std::uint8_t kCcTypeMask = 0x03;  // 0000 0011
constexpr std::uint8_t kCcTypePacketData = 2;
constexpr std::uint8_t kCcTypePacketStart = 3;

constexpr std::size_t kTripletSize = 3;

// Visits every valid 708 triplet (cc_type 2 or 3) of the ccdata section
// [inBegin, inEnd), in order, until inVisit returns false.
template <typename Visitor>
void ForEach708Triplet(const std::uint8_t* inBegin, const std::uint8_t* inEnd, Visitor&& inVisit) {
    if (inBegin == inEnd || (inBegin[0] & kProcessCcDataFlag) == 0) {
        return;
    }
    const std::size_t available = static_cast<std::size_t>(inEnd - inBegin - 1) / kTripletSize;
    const std::size_t count = std::min<std::size_t>(inBegin[0] & kCcCountMask, available);
    const std::uint8_t* triplet = inBegin + 1;
    for (std::size_t i = 0; i < count; ++i, triplet += kTripletSize) {
        const std::uint8_t marker = triplet[0];
        const std::uint8_t type = marker & kCcTypeMask;
        if ((marker & kCcValidBit) == 0 || type < kCcTypePacketData) {
            continue;
        }
        if (!inVisit(type == kCcTypePacketStart, triplet[1], triplet[2])) {
            return;
        }
    }
}

}  // namespace

bool PayloadHasPacketStart(const BinaryData& inPayload, BinaryData& ioScratch) {
    const std::uint8_t* begin = nullptr;
    const std::uint8_t* end = nullptr;
    if (!LocatePayloadCcData(inPayload, ioScratch, begin, end)) {
        return false;
    }
    bool found = false;
    ForEach708Triplet(begin, end, [&found](bool inStart, std::uint8_t, std::uint8_t) {
        found = inStart;
        return !found;
    });
    return found;
}

PacketAssembler::PacketAssembler(std::int32_t inService) : mService(inService) {}

bool PacketAssembler::AddChunk(const BinaryData& inPayload, BinaryData& outBlocks) {
    return Feed(inPayload, &outBlocks);
}

void PacketAssembler::SkipChunk(const BinaryData& inPayload) { Feed(inPayload, nullptr); }

void PacketAssembler::PrimeBefore(const Data::ChunkMap& inMap, Data::ChunkMap::const_iterator inFirst) {
    auto start = inFirst;
    auto position = inFirst;
    for (std::int32_t steps = 0; position != inMap.begin() && steps < kPacketLookBackChunks; ++steps) {
        --position;
        if (PayloadHasPacketStart(position->second->mData, mJoined)) {
            start = position;
            break;
        }
    }
    for (; start != inFirst; ++start) {
        SkipChunk(start->second->mData);
    }
}

bool PacketAssembler::Feed(const BinaryData& inPayload, BinaryData* outBlocks) {
    const std::uint8_t* begin = nullptr;
    const std::uint8_t* end = nullptr;
    if (!LocatePayloadCcData(inPayload, mJoined, begin, end)) {
        return false;
    }
    bool found = false;
    ForEach708Triplet(begin, end, [&](bool inStart, std::uint8_t inFirst, std::uint8_t inSecond) {
        if (inStart) {
            // A packet begins only here; a packet start drops a packet that
            // has not been completed.
            StartPacket(inFirst);
        } else {
            AddByte(inFirst, outBlocks, found);
        }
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
    mExpected = std::clamp<std::int32_t>(total, 2, static_cast<std::int32_t>(sizeof(mPacket)));
}

}  // namespace krocaptioning
