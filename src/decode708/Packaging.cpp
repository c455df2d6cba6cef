// 608 pairs into the 708 chunk payload: cc_data block, caption distribution
// packet (CDP) around it, ancillary data packet around that.

#include <krocaptioning/Caption708>

#include <atomic>
#include <iterator>

namespace krocaptioning {

namespace {

// The CDP sequence counter: 0 at load, one value per CDP, wrapping from
// 0xFFFF to 0. fetch_add takes the value and moves it on in one step, so
// concurrent packaging never repeats a value.
std::atomic<std::uint16_t> gCdpSequenceCounter{0};

constexpr std::size_t kCcCount = 20;
constexpr std::size_t kCcDataBlockSize = 1 + 3 * kCcCount;  // 61

constexpr std::uint8_t kCcDataHeader = 0xD4;     // 1 1 0 c cccc: reserved, process_cc_data_flag, cc_count 20
constexpr std::uint8_t kMarkerField1 = 0xFC;     // 1111 1 1 00: markers, cc_valid, cc_type 0 (field 1)
constexpr std::uint8_t kMarkerField2 = 0xFD;     // 1111 1 1 01: markers, cc_valid, cc_type 1 (field 2)
constexpr std::uint8_t kMarkerPadding = 0xFA;    // 1111 1 0 10: markers, not valid, cc_type 2

constexpr std::uint8_t kCdpIdentifier[] = {0x96, 0x69};
constexpr std::uint8_t kCdpFrameRate = 0x4F;     // 0100 1111: frame rate code 4 (29.97), reserved bits
constexpr std::uint8_t kCdpFlags = 0x43;         // 0100 0011: ccdata_present, caption_service_active, reserved
constexpr std::uint8_t kCcDataSectionId = 0x72;
constexpr std::uint8_t kCdpFooterId = 0x74;

constexpr std::uint8_t kAncDataIdentifier = 0x61;       // CEA-708 CDP
constexpr std::uint8_t kAncSecondaryIdentifier = 0x01;

std::uint8_t ByteSum(const BinaryData& inBytes) {
    std::uint8_t sum = 0;
    for (const std::uint8_t byte : inBytes) sum = static_cast<std::uint8_t>(sum + byte);
    return sum;
}

void AppendCounter(BinaryData& ioBytes, std::uint16_t inCounter) {
    ioBytes.push_back(static_cast<std::uint8_t>(inCounter >> 8));
    ioBytes.push_back(static_cast<std::uint8_t>(inCounter & 0xFF));
}

}  // namespace

bool BuildCcData(const BinaryData& inPairs, BinaryData& outBlock) {
    outBlock.clear();
    outBlock.reserve(kCcDataBlockSize);
    outBlock.push_back(kCcDataHeader);
    // An odd last byte belongs to no pair and is left out.
    const std::size_t pairCount = inPairs.size() / 2;
    for (std::size_t pair = 0; pair < pairCount; ++pair) {
        outBlock.push_back(pair == 0 ? kMarkerField1 : kMarkerField2);
        outBlock.push_back(inPairs[2 * pair]);
        outBlock.push_back(inPairs[2 * pair + 1]);
    }
    while (outBlock.size() < kCcDataBlockSize) {
        outBlock.push_back(kMarkerPadding);
        outBlock.push_back(0x00);
        outBlock.push_back(0x00);
    }
    return true;
}

bool BuildCdp(const BinaryData& inBlock, BinaryData& outCdp) {
    const std::uint16_t counter = gCdpSequenceCounter.fetch_add(1);
    outCdp.clear();
    outCdp.reserve(inBlock.size() + 12);
    outCdp.insert(outCdp.end(), std::begin(kCdpIdentifier), std::end(kCdpIdentifier));
    const std::size_t lengthOffset = outCdp.size();
    outCdp.push_back(0x00);  // cdp_length, filled in below
    outCdp.push_back(kCdpFrameRate);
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
    return true;
}

bool BuildAncPacket(const BinaryData& inCdp, BinaryData& outPacket) {
    outPacket.clear();
    outPacket.reserve(inCdp.size() + 4);
    outPacket.push_back(kAncDataIdentifier);
    outPacket.push_back(kAncSecondaryIdentifier);
    outPacket.push_back(static_cast<std::uint8_t>(inCdp.size()));  // data count, modulo 256
    outPacket.insert(outPacket.end(), inCdp.begin(), inCdp.end());
    outPacket.push_back(ByteSum(outPacket));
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
