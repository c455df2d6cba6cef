/*
 * Joins 708 bytes spread over successive chunk payloads into whole packets and passes on the
 * blocks of one service. Each payload is reduced to its ccdata section, whose valid type 2 and 3
 * triplets are walked in order; type 3 begins a packet, and bytes are collected until the size
 * given by its header is reached. An unfinished packet stays in the assembler between calls, so
 * chunks must be fed in stream order. To begin in mid-stream, PrimeBefore replays earlier chunks
 * without output.
 */
#include "data/PacketAssembly.h"

#include "data/PayloadReaders.h"

#include <algorithm>

namespace krocaptioning {

namespace {

// Ancillary data packet of a CEA-708 CDP: DID, SDID, data count, then the CDP.
constexpr std::uint8_t kAncDataIdentifier = 0x61;
constexpr std::uint8_t kAncSecondaryIdentifier = 0x01;
constexpr std::size_t kAncHeaderSize = 3;
constexpr std::size_t kAncMinPayload = 3;
constexpr std::size_t kAncMaxPayload = 259;

// First ccdata byte: 1P0C CCCC, P = process_cc_data_flag, C = cc_count.
constexpr std::uint8_t kProcessCcDataFlag = 0x40;  // 0100 0000
constexpr std::uint8_t kCcCountMask = 0x1F;        // 0001 1111
// Triplet marker byte: 1111 1VTT, V = cc_valid, T = cc_type.
constexpr std::uint8_t kCcValidBit = 0x04;  // 0000 0100
constexpr std::uint8_t kCcTypeMask = 0x03;  // 0000 0011
constexpr std::uint8_t kCcTypePacketData = 2;
constexpr std::uint8_t kCcTypePacketStart = 3;

constexpr std::size_t kTripletSize = 3;

// Visits every valid 708 triplet (cc_type 2 or 3) of a ccdata section, in order.
template <typename Visitor>
void ForEach708Triplet(const BinaryData& inCcData, Visitor&& inVisit) {
    if (inCcData.empty() || (inCcData[0] & kProcessCcDataFlag) == 0) {
        return;
    }
    // A trailing partial triplet is dropped by the division, and the declared count cannot lead
    // past the data: a first byte of 0x43 asks for 3 triplets, but with 6 bytes after it only 2
    // are visited.
    const std::size_t available = (inCcData.size() - 1) / kTripletSize;
    const std::size_t count = std::min<std::size_t>(inCcData[0] & kCcCountMask, available);
    const std::uint8_t* triplet = inCcData.data() + 1;
    for (std::size_t i = 0; i < count; ++i, triplet += kTripletSize) {
        const std::uint8_t marker = triplet[0];
        const std::uint8_t type = marker & kCcTypeMask;
        // 0xFE and 0xFF pass as types 2 and 3. 0xFC is valid but type 0, and 0xFA lacks the valid
        // bit, so both are skipped.
        if ((marker & kCcValidBit) == 0 || type < kCcTypePacketData) {
            continue;
        }
        if (!inVisit(type == kCcTypePacketStart, triplet[1], triplet[2])) {
            return;
        }
    }
}

}  // namespace

bool ReadPayloadTriplets(const BinaryData& inPayload, BinaryData& outCcData) {
    const std::size_t size = inPayload.size();
    if (size < kAncMinPayload || size > kAncMaxPayload || inPayload[0] != kAncDataIdentifier ||
        inPayload[1] != kAncSecondaryIdentifier) {
        return false;
    }
    const std::size_t count = inPayload[2];
    // The count may fall short of the payload, leaving extra bytes unread, but may not exceed it:
    // a count of 10 needs at least 13 bytes.
    if (kAncHeaderSize + count > size) {
        return false;
    }
    const std::uint8_t* cdp = inPayload.data() + kAncHeaderSize;
    bool wide = false;
    return ReadCdpCcData(cdp, cdp + count, outCcData, wide);
}

bool PayloadHasPacketStart(const BinaryData& inPayload, BinaryData& ioScratch) {
    if (!ReadPayloadTriplets(inPayload, ioScratch)) {
        return false;
    }
    bool found = false;
    ForEach708Triplet(ioScratch, [&found](bool inStart, std::uint8_t, std::uint8_t) {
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

// Finds the nearest earlier chunk with a packet start, at most kPacketLookBackChunks back, and
// feeds from there up to but not including inFirst. With starts in chunks 3 and 7 and inFirst at
// 9, chunks 7 and 8 are fed. If none is found, nothing is fed.
void PacketAssembler::PrimeBefore(const Data::ChunkMap& inMap, Data::ChunkMap::const_iterator inFirst) {
    auto start = inFirst;
    auto position = inFirst;
    for (std::int32_t steps = 0; position != inMap.begin() && steps < kPacketLookBackChunks; ++steps) {
        --position;
        if (PayloadHasPacketStart(position->second->mData, mCcData)) {
            start = position;
            break;
        }
    }
    for (; start != inFirst; ++start) {
        SkipChunk(start->second->mData);
    }
}

bool PacketAssembler::Feed(const BinaryData& inPayload, BinaryData* outBlocks) {
    if (!ReadPayloadTriplets(inPayload, mCcData)) {
        return false;
    }
    bool found = false;
    ForEach708Triplet(mCcData, [&](bool inStart, std::uint8_t inFirst, std::uint8_t inSecond) {
        if (inStart) {
            // A new packet start drops a packet that has not been completed.
            mExpected = 0;
            mFilled = 0;
            mSynced = true;
        }
        AddBytePair(inFirst, inSecond, outBlocks, found);
        return true;
    });
    return found;
}

void PacketAssembler::AddBytePair(std::uint8_t inFirst, std::uint8_t inSecond, BinaryData* outBlocks,
                                  bool& ioFound) {
    for (const std::uint8_t byte : {inFirst, inSecond}) {
        // No packet is open, so this byte is a header. mSynced stays set after a packet completes,
        // so the next one may follow without a type 3 triplet.
        if (mExpected == 0) {
            if (!mSynced) {
                // Continuation bytes of a packet whose start was never seen.
                return;
            }
            StartPacket(byte);
            continue;
        }
        mPacket[mFilled++] = byte;
        if (mFilled == mExpected) {
            if (outBlocks != nullptr &&
                AppendServiceBlocksOfPacket(mPacket, mPacket + mFilled, mService, *outBlocks)) {
                ioFound = true;
            }
            mExpected = 0;
            mFilled = 0;
        }
    }
}

void PacketAssembler::StartPacket(std::uint8_t inHeader) {
    mPacket[0] = inHeader;
    mFilled = 1;
    const std::int32_t total = 1 + CaptionChannelPacketDataSize(inHeader);
    // The lower bound of 2 matters because AddBytePair compares only after storing another byte;
    // an expected size of 1 would already be passed. The upper bound keeps those writes inside
    // mPacket.
    mExpected = std::clamp<std::int32_t>(total, 2, static_cast<std::int32_t>(sizeof(mPacket)));
}

}  // namespace krocaptioning
