// Reading the track's stored payloads: the cc_data triplets of a 708 chunk
// (ancillary packet, CDP, ccdata section), the 608 pairs of one field, and
// which caption streams a track carries.
#include "Ccview.h"

#include <algorithm>
#include <array>

namespace ccview {

using krocaptioning::BinaryData;
using krocaptioning::Data;

namespace {

constexpr std::uint8_t kAncDataID = 0x61;
constexpr std::uint8_t kAncSecondaryID = 0x01;
constexpr std::uint8_t kCdpID0 = 0x96;
constexpr std::uint8_t kCdpID1 = 0x69;
constexpr std::uint8_t kCdpCcDataPresent = 0x40;  // 0100 0000 in the CDP flags byte
constexpr std::uint8_t kTimeCodeSection = 0x71;
constexpr std::uint8_t kCcDataSection = 0x72;
constexpr std::uint8_t kFirstFutureSection = 0x75;
constexpr std::uint8_t kLastFutureSection = 0xEF;
constexpr std::uint8_t kCcCountMask = 0x1F;  // 000c cccc
constexpr std::uint8_t kCcValid = 0x04;      // 1111 1v00: cc_valid
constexpr std::uint8_t kCcTypeMask = 0x03;   // 0000 00tt: cc_type

constexpr std::uint8_t kCcTypeField1 = 0;
constexpr std::uint8_t kCcTypeField2 = 1;
constexpr std::uint8_t kCcTypePacketData = 2;
constexpr std::uint8_t kCcTypePacketStart = 3;

// 608 miscellaneous control codes: first byte 0001 C10F (channel C, field F),
// second byte 0x20-0x2F.
constexpr std::uint8_t kMiscCodeMask = 0x76;  // 0111 0110
constexpr std::uint8_t kMiscCodeBits = 0x14;  // 0001 0100
constexpr std::uint8_t kChannelBit = 0x08;    // 0000 1000: data channel 2

// Codes that put a data channel into caption or text mode.
struct ModeCode {
    std::uint8_t mSecondByte;
    bool mText;
};
constexpr ModeCode kModeCodes[] = {
    {0x20, false},  // resume caption loading
    {0x25, false},  // roll-up, 2 rows
    {0x26, false},  // roll-up, 3 rows
    {0x27, false},  // roll-up, 4 rows
    {0x29, false},  // resume direct captioning
    {0x2A, true},   // text restart
    {0x2B, true},   // resume text display
};

// Names of the streams in the order info lists them.
constexpr const char* kStreamNames[] = {"CC1", "CC2", "CC3", "CC4", "T1", "T2", "T3", "T4",
                                        "S1",  "S2",  "S3",  "S4",  "S5", "S6"};
constexpr std::size_t kFirstServiceSlot = 8;

// Index into kStreamNames of a 608 stream.
std::size_t Slot608(bool inText, std::int32_t inField, std::int32_t inChannel) {
    return (inText ? 4u : 0u) + static_cast<std::size_t>((inField - 1) * 2 + (inChannel - 1));
}

void Mark608Modes(const BinaryData& inPairs, std::int32_t inField, std::array<bool, 14>& ioFound) {
    for (std::size_t i = 0; i + 1 < inPairs.size(); i += 2) {
        const std::uint8_t b1 = inPairs[i] & 0x7F;
        const std::uint8_t b2 = inPairs[i + 1] & 0x7F;
        if ((b1 & kMiscCodeMask) != kMiscCodeBits) continue;
        const std::int32_t channel = (b1 & kChannelBit) ? 2 : 1;
        for (const ModeCode& code : kModeCodes) {
            if (code.mSecondByte == b2) ioFound[Slot608(code.mText, inField, channel)] = true;
        }
    }
}

// Collects caption channel packets from the triplets of consecutive chunks
// and marks the services of their blocks.
class PacketCollector {
public:
    void Add(const Triplet& inTriplet, std::array<bool, 14>& ioFound) {
        if (inTriplet.mType == kCcTypePacketStart) {
            mPacket.clear();
            mStarted = true;
        } else if (inTriplet.mType != kCcTypePacketData || !mStarted) {
            return;
        }
        mPacket.push_back(inTriplet.mByte1);
        mPacket.push_back(inTriplet.mByte2);
        const std::size_t size = PacketSize();
        if (mPacket.size() >= size) {
            MarkServices(size, ioFound);
            mStarted = false;
            mPacket.clear();
        }
    }

private:
    // Bytes of the whole packet, header included: size code ssssss in the
    // header byte (qq ssssss), 0 meaning 128.
    std::size_t PacketSize() const {
        const std::size_t code = mPacket[0] & 0x3F;
        return code == 0 ? 128 : code * 2;
    }

    void MarkServices(std::size_t inSize, std::array<bool, 14>& ioFound) const {
        std::size_t at = 1;
        while (at < inSize) {
            const std::uint8_t header = mPacket[at++];  // sss bbbbb: service, block size
            std::int32_t service = header >> 5;
            const std::size_t blockSize = header & 0x1F;
            if (service == 0) break;  // null block: the rest is padding
            if (service == 7 && blockSize != 0) {
                if (at >= inSize) break;
                service = mPacket[at++] & 0x3F;  // 00ee eeee: extended service number
            }
            if (blockSize > 0 && service >= 1 && service <= 6) {
                ioFound[kFirstServiceSlot + static_cast<std::size_t>(service - 1)] = true;
            }
            at += blockSize;
        }
    }

    std::vector<std::uint8_t> mPacket;
    bool mStarted = false;
};

}  // namespace

bool ReadTriplets(const std::uint8_t* inBytes, std::size_t inSize, std::vector<Triplet>& outTriplets) {
    outTriplets.clear();
    if (inBytes == nullptr || inSize < 3 || inBytes[0] != kAncDataID || inBytes[1] != kAncSecondaryID) return false;
    const std::uint8_t* cdp = inBytes + 3;
    const std::size_t cdpSize = std::min<std::size_t>(inBytes[2], inSize - 3);
    if (cdpSize < 9 || cdp[0] != kCdpID0 || cdp[1] != kCdpID1 || !(cdp[4] & kCdpCcDataPresent)) return false;

    std::size_t at = 7;  // the first section identifier follows the 7-byte CDP header
    while (at < cdpSize) {
        const std::uint8_t section = cdp[at];
        if (section == kTimeCodeSection) {
            at += 5;
        } else if (section == kCcDataSection) {
            if (at + 1 >= cdpSize) return false;
            const std::size_t count = cdp[at + 1] & kCcCountMask;
            for (std::size_t i = 0; i < count; ++i) {
                const std::size_t triplet = at + 2 + 3 * i;
                if (triplet + 3 > cdpSize) break;
                const std::uint8_t marker = cdp[triplet];
                if (!(marker & kCcValid)) continue;
                outTriplets.push_back({static_cast<std::uint8_t>(marker & kCcTypeMask), cdp[triplet + 1],
                                       cdp[triplet + 2]});
            }
            return true;
        } else if (section >= kFirstFutureSection && section <= kLastFutureSection) {
            if (at + 1 >= cdpSize) return false;
            at += 2 + cdp[at + 1];
        } else {
            return false;
        }
    }
    return false;
}

void Field608Pairs(const Track& inTrack, const BinaryData& inPayload, std::int32_t inField, BinaryData& outPairs) {
    if (inTrack.mData->GetFormat() == Data::kDataFormat_608) {
        // Stored 608 chunks hold the field-1 pair, then the field-2 pair.
        const std::size_t at = inField == 1 ? 0 : 2;
        if (inPayload.size() >= at + 2) {
            outPairs.push_back(inPayload[at]);
            outPairs.push_back(inPayload[at + 1]);
        }
        return;
    }
    thread_local std::vector<Triplet> triplets;
    ReadTriplets(inPayload.GetData(), inPayload.size(), triplets);
    const std::uint8_t wanted = inField == 1 ? kCcTypeField1 : kCcTypeField2;
    for (const Triplet& triplet : triplets) {
        if (triplet.mType != wanted) continue;
        outPairs.push_back(triplet.mByte1);
        outPairs.push_back(triplet.mByte2);
    }
}

std::vector<std::string> StreamsWithCaptions(const Track& inTrack) {
    std::array<bool, 14> found{};
    const Data& data = *inTrack.mData;
    const bool is708 = data.GetFormat() == Data::kDataFormat_708;
    BinaryData pairs;
    std::vector<Triplet> triplets;
    PacketCollector packets;
    for (const auto& entry : data.GetChunkMap()) {
        const BinaryData& payload = entry.second->mData;
        for (std::int32_t field = 1; field <= 2; ++field) {
            pairs.clear();
            Field608Pairs(inTrack, payload, field, pairs);
            Mark608Modes(pairs, field, found);
        }
        if (!is708) continue;
        ReadTriplets(payload.GetData(), payload.size(), triplets);
        for (const Triplet& triplet : triplets) packets.Add(triplet, found);
    }
    std::vector<std::string> names;
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (found[i]) names.push_back(kStreamNames[i]);
    }
    return names;
}

}  // namespace ccview
