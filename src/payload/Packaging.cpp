// 608 pairs into the 708 chunk payload: cc_data block, caption distribution
// packet (CDP) around it, ancillary data packet around that. The builder is
// shared with the MCC writer, which lays CDPs out for the file's rate.

#include "payload/CdpBuilder.h"

#include <krocaptioning/Caption708>

#include <algorithm>
#include <atomic>
#include <iterator>

namespace krocaptioning {

namespace {

using kromediatypes::FrameRate;

// The CDP sequence counter: 0 at load, one value per CDP, wrapping from
// 0xFFFF to 0. fetch_add takes the value and moves it on in one step, so
// concurrent packaging never repeats a value.
std::atomic<std::uint16_t> gCdpSequenceCounter{0};

constexpr std::uint8_t kCdpIdentifier[] = {0x96, 0x69};
constexpr std::uint8_t kCdpFlags = 0x43;         // 0100 0011: ccdata_present, caption_service_active, reserved
constexpr std::uint8_t kCcDataSectionId = 0x72;
constexpr std::uint8_t kCdpFooterId = 0x74;

constexpr std::uint8_t kAncDataIdentifier = 0x61;       // CEA-708 CDP
constexpr std::uint8_t kAncSecondaryIdentifier = 0x01;

constexpr std::uint8_t kCcDataMarkers = 0xE0;    // 111c cccc: marker bits 111, then cc_count

// One row per rate a CDP can name: the cdp_frame_rate code (SMPTE 334-2) and
// the cc_count CEA-708 gives that rate (the 9600 bit/s caption channel).
struct CdpRateRow {
    FrameRate mRate;
    std::uint8_t mCode;
    std::uint8_t mCcCount;
};
constexpr CdpRateRow kCdpRates[] = {
    {kromediatypes::kFrameRate_Film23976, 1, 25},
    {kromediatypes::kFrameRate_Film24, 2, 25},
    {kromediatypes::kFrameRate_PAL25, 3, 24},
    {kromediatypes::kFrameRate_NTSC2997, 4, 20},
    {kromediatypes::kFrameRate_30, 5, 20},
    {kromediatypes::kFrameRate_PAL50, 6, 12},
    {kromediatypes::kFrameRate_NTSC5994, 7, 10},
    {kromediatypes::kFrameRate_60, 8, 10},
};

constexpr std::uint8_t RateByte(std::uint8_t inCode) { return static_cast<std::uint8_t>(inCode << 4 | 0x0F); }

void AppendTriplet(BinaryData& ioBytes, std::uint8_t inMarker, std::uint8_t inFirst, std::uint8_t inSecond) {
    ioBytes.push_back(inMarker);
    ioBytes.push_back(inFirst);
    ioBytes.push_back(inSecond);
}

}  // namespace

// 1101 0100: reserved bit, process_cc_data_flag, a zero bit, cc_count 20;
// 0100 1111: frame rate code 4 (29.97), reserved bits.
const CdpLayout kHostPacketLayout = {0xD4, 20, RateByte(4)};

bool CdpLayoutForRate(const FrameRate& inRate, CdpLayout& outLayout) {
    for (const CdpRateRow& row : kCdpRates) {
        if (row.mRate != inRate) continue;
        outLayout = {static_cast<std::uint8_t>(kCcDataMarkers | row.mCcCount), row.mCcCount, RateByte(row.mCode)};
        return true;
    }
    return false;
}

bool FrameRateOfCdpRateCode(std::uint8_t inCode, FrameRate& outRate) {
    for (const CdpRateRow& row : kCdpRates) {
        if (row.mCode != inCode) continue;
        outRate = row.mRate;
        return true;
    }
    return false;
}

namespace {

// The three stages write into room made for them beforehand: the CDP's
// bytes before and after its cc_data block, the ANC packet's around the CDP.
constexpr std::size_t kCdpHeadSize = 8;  // identifier, length, rate, flags, sequence, section id
constexpr std::size_t kCdpFootSize = 4;  // footer id, sequence, checksum
constexpr std::size_t kAncHeadSize = 3;  // DID, SDID, data count
constexpr std::size_t kAncFootSize = 1;  // checksum

std::uint8_t ByteSum(const std::uint8_t* inBegin, const std::uint8_t* inEnd) {
    std::uint8_t sum = 0;
    for (const std::uint8_t* p = inBegin; p < inEnd; ++p) sum = static_cast<std::uint8_t>(sum + *p);
    return sum;
}

std::size_t WholeTriplets(const BinaryData& inTriplets) { return inTriplets.size() / 3; }

std::size_t CcDataBlockSize(std::size_t inTriplets, const CdpLayout& inLayout) {
    return 1 + 3 * (inTriplets > inLayout.mCcCount ? inTriplets : inLayout.mCcCount);
}

// The cc_data block at outBlock, CcDataBlockSize bytes made zero beforehand.
void WriteCcDataBlock(const BinaryData& inTriplets, const CdpLayout& inLayout, std::uint8_t* outBlock) {
    const std::size_t triplets = WholeTriplets(inTriplets);
    *outBlock++ = inLayout.mCcDataHeader;
    outBlock = std::copy(inTriplets.begin(), inTriplets.begin() + static_cast<std::ptrdiff_t>(3 * triplets), outBlock);
    // Padding triplets FA 00 00: the zeros are there already, the markers go in.
    for (std::size_t written = triplets; written < inLayout.mCcCount; ++written, outBlock += 3) *outBlock = kTripletPadding;
}

void WriteCounter(std::uint16_t inCounter, std::uint8_t* outBytes) {
    outBytes[0] = static_cast<std::uint8_t>(inCounter >> 8);
    outBytes[1] = static_cast<std::uint8_t>(inCounter & 0xFF);
}

// The CDP's head and foot around the inBlockSize bytes of the block already
// at ioCdp + kCdpHeadSize.
void WriteCdpAround(std::size_t inBlockSize, const CdpLayout& inLayout, std::uint16_t inSequence, std::uint8_t* ioCdp) {
    const std::size_t size = kCdpHeadSize + inBlockSize + kCdpFootSize;
    ioCdp[0] = kCdpIdentifier[0];
    ioCdp[1] = kCdpIdentifier[1];
    ioCdp[2] = static_cast<std::uint8_t>(size);  // cdp_length, checksum included; stored modulo 256
    ioCdp[3] = inLayout.mFrameRate;
    ioCdp[4] = kCdpFlags;
    WriteCounter(inSequence, ioCdp + 5);
    ioCdp[kCdpHeadSize - 1] = kCcDataSectionId;
    std::uint8_t* foot = ioCdp + kCdpHeadSize + inBlockSize;
    foot[0] = kCdpFooterId;
    WriteCounter(inSequence, foot + 1);
    // The checksum makes the 8-bit sum of the whole CDP zero.
    foot[3] = static_cast<std::uint8_t>(0x100 - ByteSum(ioCdp, foot + 3));
}

// The ANC packet's head and foot around the inCdpSize bytes already at
// ioPacket + kAncHeadSize.
void WriteAncPacketAround(std::size_t inCdpSize, std::uint8_t* ioPacket) {
    ioPacket[0] = kAncDataIdentifier;
    ioPacket[1] = kAncSecondaryIdentifier;
    ioPacket[2] = static_cast<std::uint8_t>(inCdpSize);  // data count, modulo 256
    std::uint8_t* foot = ioPacket + kAncHeadSize + inCdpSize;
    *foot = ByteSum(ioPacket, foot);
}

}  // namespace

void BuildCcDataBlock(const BinaryData& inTriplets, const CdpLayout& inLayout, BinaryData& outBlock) {
    outBlock.clear();
    outBlock.resize(CcDataBlockSize(WholeTriplets(inTriplets), inLayout));
    WriteCcDataBlock(inTriplets, inLayout, outBlock.data());
}

void BuildCdpAround(const BinaryData& inBlock, const CdpLayout& inLayout, BinaryData& outCdp) {
    BuildCdpAround(inBlock, inLayout, gCdpSequenceCounter.fetch_add(1), outCdp);
}

void BuildCdpAround(const BinaryData& inBlock, const CdpLayout& inLayout, std::uint16_t inSequence, BinaryData& outCdp) {
    outCdp.clear();
    outCdp.resize(kCdpHeadSize + inBlock.size() + kCdpFootSize);
    std::copy(inBlock.begin(), inBlock.end(), outCdp.begin() + kCdpHeadSize);
    WriteCdpAround(inBlock.size(), inLayout, inSequence, outCdp.data());
}

void BuildAncPacketAround(const BinaryData& inCdp, BinaryData& outPacket) {
    outPacket.clear();
    outPacket.resize(kAncHeadSize + inCdp.size() + kAncFootSize);
    std::copy(inCdp.begin(), inCdp.end(), outPacket.begin() + kAncHeadSize);
    WriteAncPacketAround(inCdp.size(), outPacket.data());
}

void BuildCdpPayload(const BinaryData& inTriplets, const CdpLayout& inLayout, std::uint16_t inSequence,
                     BinaryData& outPacket) {
    // All three stages in place in one buffer of the packet's size.
    const std::size_t block = CcDataBlockSize(WholeTriplets(inTriplets), inLayout);
    const std::size_t cdp = kCdpHeadSize + block + kCdpFootSize;
    outPacket.clear();
    outPacket.resize(kAncHeadSize + cdp + kAncFootSize);
    std::uint8_t* packet = outPacket.data();
    WriteCcDataBlock(inTriplets, inLayout, packet + kAncHeadSize + kCdpHeadSize);
    WriteCdpAround(block, inLayout, inSequence, packet + kAncHeadSize);
    WriteAncPacketAround(cdp, packet);
}

void BuildCdpPayload(const BinaryData& inTriplets, const CdpLayout& inLayout, BinaryData& outPacket) {
    BuildCdpPayload(inTriplets, inLayout, gCdpSequenceCounter.fetch_add(1), outPacket);
}

bool BuildCcData(const BinaryData& inPairs, BinaryData& outBlock) {
    // The first pair goes into a field 1 triplet, every later one into a
    // field 2 triplet; an odd last byte belongs to no pair and is left out.
    BinaryData triplets;
    const std::size_t pairCount = inPairs.size() / 2;
    triplets.reserve(3 * pairCount);
    for (std::size_t pair = 0; pair < pairCount; ++pair) {
        AppendTriplet(triplets, pair == 0 ? kTripletField1 : kTripletField2, inPairs[2 * pair], inPairs[2 * pair + 1]);
    }
    BuildCcDataBlock(triplets, kHostPacketLayout, outBlock);
    return true;
}

bool BuildCdp(const BinaryData& inBlock, BinaryData& outCdp) {
    BuildCdpAround(inBlock, kHostPacketLayout, outCdp);
    return true;
}

bool BuildAncPacket(const BinaryData& inCdp, BinaryData& outPacket) {
    BuildAncPacketAround(inCdp, outPacket);
    return true;
}

bool Wrap608DataIn708Packet(const BinaryData& inPairs, BinaryData& outPacket) {
    BinaryData block;
    BinaryData cdp;
    BuildCcData(inPairs, block);
    BuildCdp(block, cdp);
    BuildAncPacket(cdp, outPacket);
    return true;
}

}  // namespace krocaptioning
