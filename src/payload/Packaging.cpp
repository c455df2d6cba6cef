// 608 pairs into the 708 chunk payload: cc_data block, caption distribution
// packet (CDP) around it, ancillary data packet around that. The builder is
// shared with the MCC writer, which lays CDPs out for the file's rate.

#include "payload/CdpBuilder.h"

#include <krocaptioning/Caption708>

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

std::uint8_t ByteSum(const BinaryData& inBytes) {
    std::uint8_t sum = 0;
    for (const std::uint8_t byte : inBytes) sum = static_cast<std::uint8_t>(sum + byte);
    return sum;
}

void AppendCounter(BinaryData& ioBytes, std::uint16_t inCounter) {
    ioBytes.push_back(static_cast<std::uint8_t>(inCounter >> 8));
    ioBytes.push_back(static_cast<std::uint8_t>(inCounter & 0xFF));
}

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

void BuildCcDataBlock(const BinaryData& inTriplets, const CdpLayout& inLayout, BinaryData& outBlock) {
    const std::size_t triplets = inTriplets.size() / 3;
    outBlock.clear();
    outBlock.reserve(1 + 3 * (triplets > inLayout.mCcCount ? triplets : inLayout.mCcCount));
    outBlock.push_back(inLayout.mCcDataHeader);
    outBlock.insert(outBlock.end(), inTriplets.begin(), inTriplets.begin() + 3 * triplets);
    for (std::size_t written = triplets; written < inLayout.mCcCount; ++written) {
        AppendTriplet(outBlock, kTripletPadding, 0x00, 0x00);
    }
}

void BuildCdpAround(const BinaryData& inBlock, const CdpLayout& inLayout, BinaryData& outCdp) {
    BuildCdpAround(inBlock, inLayout, gCdpSequenceCounter.fetch_add(1), outCdp);
}

void BuildCdpAround(const BinaryData& inBlock, const CdpLayout& inLayout, std::uint16_t inSequence, BinaryData& outCdp) {
    const std::uint16_t counter = inSequence;
    outCdp.clear();
    outCdp.reserve(inBlock.size() + 12);
    outCdp.insert(outCdp.end(), std::begin(kCdpIdentifier), std::end(kCdpIdentifier));
    const std::size_t lengthOffset = outCdp.size();
    outCdp.push_back(0x00);  // cdp_length, filled in below
    outCdp.push_back(inLayout.mFrameRate);
    outCdp.push_back(kCdpFlags);
    AppendCounter(outCdp, counter);
    outCdp.push_back(kCcDataSectionId);
    outCdp.insert(outCdp.end(), inBlock.begin(), inBlock.end());
    outCdp.push_back(kCdpFooterId);
    AppendCounter(outCdp, counter);
    // The length counts the checksum byte still to come; stored modulo 256.
    outCdp[lengthOffset] = static_cast<std::uint8_t>(outCdp.size() + 1);
    // The checksum makes the 8-bit sum of the whole CDP zero.
    outCdp.push_back(static_cast<std::uint8_t>(0x100 - ByteSum(outCdp)));
}

void BuildAncPacketAround(const BinaryData& inCdp, BinaryData& outPacket) {
    outPacket.clear();
    outPacket.reserve(inCdp.size() + 4);
    outPacket.push_back(kAncDataIdentifier);
    outPacket.push_back(kAncSecondaryIdentifier);
    outPacket.push_back(static_cast<std::uint8_t>(inCdp.size()));  // data count, modulo 256
    outPacket.insert(outPacket.end(), inCdp.begin(), inCdp.end());
    outPacket.push_back(ByteSum(outPacket));
}

void BuildCdpPayload(const BinaryData& inTriplets, const CdpLayout& inLayout, std::uint16_t inSequence,
                     BinaryData& outPacket) {
    BinaryData block;
    BinaryData cdp;
    BuildCcDataBlock(inTriplets, inLayout, block);
    BuildCdpAround(block, inLayout, inSequence, cdp);
    BuildAncPacketAround(cdp, outPacket);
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

std::uint16_t PeekCdpSequenceCounter() { return gCdpSequenceCounter.load(); }

}  // namespace krocaptioning
