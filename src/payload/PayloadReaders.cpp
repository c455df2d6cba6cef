// Readers of stored chunk payloads. A 708 payload is an ancillary data packet
// (0x61 0x01, data count, CDP, sum) whose CDP holds a ccdata section of
// cc_data triplets. Every read is checked against the end of its buffer.
#include "payload/PayloadReaders.h"

#include "payload/CcDataTriplets.h"

#include <krocaptioning/Caption708>

#include <algorithm>
#include <cstddef>

namespace krocaptioning {
namespace {

// Ancillary data packet: data identifier, secondary identifier, data count.
constexpr std::uint8_t kAncDataId = 0x61;
constexpr std::uint8_t kAncSecondaryId = 0x01;
constexpr std::size_t kAncHeaderSize = 3;
constexpr std::size_t kMinPayloadSize = 3;
constexpr std::size_t kMaxPayloadSize = 259;  // header + 255 data bytes + sum

// CDP header: 96 69 length rate flags seq seq, then the first section id.
constexpr std::uint8_t kCdpId0 = 0x96;
constexpr std::uint8_t kCdpId1 = 0x69;
constexpr std::size_t kCdpMinSize = 11;
constexpr std::size_t kCdpFlagsOffset = 4;
constexpr std::uint8_t kCdpCcDataPresent = 0x40;  // 0100 0000: ccdata_present
constexpr std::size_t kCdpFirstSection = 7;

// CDP section identifiers.
constexpr std::uint8_t kSectionTimeCode = 0x71;
constexpr std::uint8_t kSectionCcData = 0x72;
constexpr std::uint8_t kSectionServiceInfo = 0x73;
constexpr std::uint8_t kSectionFooter = 0x74;
constexpr std::uint8_t kSectionFutureFirst = 0x75;
constexpr std::uint8_t kSectionFutureLast = 0xEF;

constexpr std::size_t kTimeCodeBytes = 4;     // after the identifier
constexpr std::size_t kFooterBytes = 3;       // sequence counter (2), checksum
constexpr std::size_t kServiceEntryBytes = 6;  // walked per entry, plus one unless at the footer
constexpr std::uint8_t kServiceCountMask = 0x0F;     // xxxx CCCC: svc_count
constexpr std::size_t kServiceEntryFlagsOffset = 4;
constexpr std::size_t kServiceEntryWideOffset = 5;
constexpr std::uint8_t kServiceDigitalCc = 0x80;     // 1xxx xxxx: digital_cc
constexpr std::uint8_t kServiceWideAspect = 0x40;    // x1xx xxxx: wide_aspect_ratio
constexpr std::uint8_t kServiceNumberMask = 0x3F;    // xx11 1111: caption_service_number (708)
constexpr std::uint8_t kServiceLine21Field = 0x01;   // xxxx xxx1: line21_field (608)

// Caption channel packet and service block headers.
constexpr std::uint8_t kPacketSizeMask = 0x3F;     // xx11 1111: packet_size_code
constexpr std::int32_t kMaxPacketDataSize = 127;   // code 0: a 128-byte packet
constexpr std::int32_t kServiceShift = 5;          // 111x xxxx: service_number
constexpr std::uint8_t kBlockSizeMask = 0x1F;      // xxx1 1111: block_size
constexpr std::int32_t kExtendedService = 7;
constexpr std::uint8_t kExtendedServiceMask = 0x3F;  // xx11 1111: extended_service_number

bool HasByte(const std::uint8_t* inPosition, const std::uint8_t* inEnd, std::size_t inCount) {
    return static_cast<std::size_t>(inEnd - inPosition) >= inCount;
}

// The CDP of a 708 payload: its first byte and the end of the data count.
bool FindCdp(const BinaryData& inPayload, const std::uint8_t*& outBegin, const std::uint8_t*& outEnd) {
    const std::size_t size = inPayload.size();
    if (size < kMinPayloadSize || size > kMaxPayloadSize) return false;
    if (inPayload[0] != kAncDataId || inPayload[1] != kAncSecondaryId) return false;
    // A data count past the end of the payload leaves the CDP cut short: the
    // walk reads what is there and stops at the end.
    const std::size_t count = std::min<std::size_t>(inPayload[2], size - kAncHeaderSize);
    outBegin = inPayload.data() + kAncHeaderSize;
    outEnd = outBegin + count;
    return true;
}

// The ccdata of a CDP, found without copying: the bytes of its one ccdata
// section where it has one, or all its sections joined in ioJoined where it
// has several (encoders write one; several are read as one run of bytes).
class CcDataCollector {
public:
    explicit CcDataCollector(BinaryData& ioJoined) : mJoined(ioJoined) { mJoined.clear(); }

    void Add(const std::uint8_t* inBegin, const std::uint8_t* inEnd) {
        if (mSections == 0) {
            mBegin = inBegin;
            mEnd = inEnd;
        } else {
            if (mSections == 1) mJoined.assign(mBegin, mEnd);
            mJoined.insert(mJoined.end(), inBegin, inEnd);
        }
        ++mSections;
    }
    void Clear() {
        mSections = 0;
        mJoined.clear();
    }
    bool IsEmpty() const { return mSections == 0; }
    const std::uint8_t* Begin() const { return mSections > 1 ? mJoined.data() : mBegin; }
    const std::uint8_t* End() const { return mSections > 1 ? mJoined.data() + mJoined.size() : mEnd; }

private:
    BinaryData& mJoined;
    const std::uint8_t* mBegin = nullptr;
    const std::uint8_t* mEnd = nullptr;
    std::size_t mSections = 0;
};

bool CollectCdpCcData(const std::uint8_t* inBegin, const std::uint8_t* inEnd, CcDataCollector& ioCcData,
                      bool& outWide);

// The ccdata of a 708 payload.
bool CollectPayloadCcData(const BinaryData& inPayload, CcDataCollector& ioCcData, bool& outWide) {
    outWide = false;
    const std::uint8_t* begin = nullptr;
    const std::uint8_t* end = nullptr;
    if (!FindCdp(inPayload, begin, end)) return false;
    return CollectCdpCcData(begin, end, ioCcData, outWide);
}

using ccdata::ForEachTriplet;
using ccdata::kTypes608;
using ccdata::kTypes708;
using ccdata::kTypesField1;
using ccdata::kTypesField2;

bool AppendTripletData(const std::uint8_t* inBegin, const std::uint8_t* inEnd, std::uint8_t inTypes,
                       BinaryData& outBytes) {
    outBytes.clear();
    ForEachTriplet(inBegin, inEnd, inTypes, [&outBytes](std::uint8_t, std::uint8_t inD1, std::uint8_t inD2) {
        outBytes.push_back(inD1);
        outBytes.push_back(inD2);
        return true;
    });
    return !outBytes.empty();
}

bool Extract608Types(const BinaryData& inPayload, std::uint8_t inTypes, BinaryData& outBytes) {
    BinaryData joined;
    CcDataCollector ccData(joined);
    bool wide = false;
    if (!CollectPayloadCcData(inPayload, ccData, wide)) return false;
    BinaryData pairs;
    if (!AppendTripletData(ccData.Begin(), ccData.End(), inTypes, pairs)) return false;
    outBytes.swap(pairs);
    return true;
}

// Where the walk found the footer's checksum byte; null when the CDP ends
// before it.
struct CdpFooter {
    const std::uint8_t* mChecksum = nullptr;
};

// What the caption service descriptor names, for readers that ask.
struct ServiceInfo {
    bool mPresent = false;
    std::uint64_t mServices = 0;  // bit n: 708 service n
    std::uint32_t mFields = 0;    // bit 1, bit 2: 608 field 1, field 2
};

// One CDP section at ioPosition (its identifier); moves past it. Returns
// false on an error; sets ioDone at the footer. ioServices, when given,
// gathers the entries of a caption service descriptor.
bool ReadSection(const std::uint8_t*& ioPosition, const std::uint8_t* inEnd, CcDataCollector& ioCcData,
                 bool& ioWide, bool& ioDone, CdpFooter& outFooter, ServiceInfo* ioServices) {
    const std::uint8_t* p = ioPosition;
    if (!HasByte(p, inEnd, 1)) return false;
    const std::uint8_t id = *p++;
    if (id == kSectionTimeCode) {
        if (!HasByte(p, inEnd, kTimeCodeBytes)) return false;
        p += kTimeCodeBytes;
    } else if (id == kSectionCcData) {
        if (!HasByte(p, inEnd, 1)) return false;
        const std::size_t bytes = ccdata::SectionSize(*p);
        if (!HasByte(p, inEnd, bytes)) return false;
        ioCcData.Add(p, p + bytes);
        p += bytes;
    } else if (id == kSectionServiceInfo) {
        if (!HasByte(p, inEnd, 1)) return false;
        const std::size_t entries = *p++ & kServiceCountMask;
        if (ioServices != nullptr) ioServices->mPresent = true;
        for (std::size_t i = 0; i < entries; ++i) {
            // The entry and the byte after it, which tells whether the footer
            // follows directly.
            if (!HasByte(p, inEnd, kServiceEntryBytes + 1)) return false;
            const std::uint8_t flags = p[kServiceEntryFlagsOffset];
            if ((flags & kServiceDigitalCc) != 0) {
                ioWide = (p[kServiceEntryWideOffset] & kServiceWideAspect) != 0;
                if (ioServices != nullptr) ioServices->mServices |= std::uint64_t{1} << (flags & kServiceNumberMask);
            } else if (ioServices != nullptr) {
                ioServices->mFields |= (flags & kServiceLine21Field) != 0 ? 4u : 2u;
            }
            p += kServiceEntryBytes;
            if (*p != kSectionFooter) ++p;
        }
    } else if (id == kSectionFooter) {
        if (!HasByte(p, inEnd, kFooterBytes)) return false;
        outFooter.mChecksum = p + kFooterBytes - 1;
        p += kFooterBytes;
        ioDone = true;
    } else if (id >= kSectionFutureFirst && id <= kSectionFutureLast) {
        if (!HasByte(p, inEnd, 1)) return false;
        const std::size_t bytes = 1 + *p;
        if (!HasByte(p, inEnd, bytes)) return false;
        p += bytes;
    } else {
        return false;
    }
    ioPosition = p;
    return true;
}

// The walk over the sections. A complete ccdata section is kept when the walk
// fails after it (a footer cut short, a checksum missing, a section running
// past the end): encoders that drop the footer's last bytes still carry their
// captions. A failure before any ccdata section gives false.
bool CollectCdpCcData(const std::uint8_t* inBegin, const std::uint8_t* inEnd, CcDataCollector& ioCcData,
                      bool& outWide, CdpFooter& outFooter, ServiceInfo* ioServices = nullptr) {
    ioCcData.Clear();
    outWide = false;
    outFooter = CdpFooter();
    if (inBegin == nullptr || inEnd < inBegin || !HasByte(inBegin, inEnd, kCdpMinSize)) return false;
    if (inBegin[0] != kCdpId0 || inBegin[1] != kCdpId1 || (inBegin[kCdpFlagsOffset] & kCdpCcDataPresent) == 0) {
        return false;
    }
    const std::uint8_t* position = inBegin + kCdpFirstSection;
    bool done = false;
    while (!done) {
        if (!ReadSection(position, inEnd, ioCcData, outWide, done, outFooter, ioServices)) break;
    }
    return !ioCcData.IsEmpty();
}

bool CollectCdpCcData(const std::uint8_t* inBegin, const std::uint8_t* inEnd, CcDataCollector& ioCcData,
                      bool& outWide) {
    CdpFooter footer;
    return CollectCdpCcData(inBegin, inEnd, ioCcData, outWide, footer);
}

}  // namespace

bool ReadCdpCcData(const std::uint8_t* inBegin, const std::uint8_t* inEnd, BinaryData& outCcData, bool& outWide) {
    BinaryData joined;
    CcDataCollector ccData(joined);
    const bool found = CollectCdpCcData(inBegin, inEnd, ccData, outWide);
    if (!found) {
        outCcData.clear();
        return false;
    }
    outCcData.assign(ccData.Begin(), ccData.End());
    return true;
}

bool LocatePayloadCcData(const BinaryData& inPayload, BinaryData& ioJoined, const std::uint8_t*& outBegin,
                         const std::uint8_t*& outEnd) {
    CcDataCollector ccData(ioJoined);
    bool wide = false;
    if (!CollectPayloadCcData(inPayload, ccData, wide)) {
        outBegin = nullptr;
        outEnd = nullptr;
        return false;
    }
    outBegin = ccData.Begin();
    outEnd = ccData.End();
    return true;
}

void Analyze708Payload(const BinaryData& inPayload, bool& outHas708, bool& outHas608, bool& outWide) {
    outHas708 = false;
    outHas608 = false;
    BinaryData joined;
    CcDataCollector ccData(joined);
    if (!CollectPayloadCcData(inPayload, ccData, outWide)) return;
    ForEachTriplet(ccData.Begin(), ccData.End(), kTypes608 | kTypes708, [&](std::uint8_t inType, std::uint8_t, std::uint8_t) {
        if (((1u << inType) & kTypes708) != 0) outHas708 = true;
        else outHas608 = true;
        return !(outHas708 && outHas608);
    });
}

void Analyze708PayloadWide(const BinaryData& inPayload, bool& outWide) {
    BinaryData joined;
    CcDataCollector ccData(joined);
    CollectPayloadCcData(inPayload, ccData, outWide);
}

bool Extract608FromPayload(const BinaryData& inPayload, const DecodeStream&, BinaryData& outBytes) {
    return Extract608Types(inPayload, kTypes608, outBytes);
}

bool Extract608FieldFromPayload(const BinaryData& inPayload, std::int32_t inField, BinaryData& outBytes) {
    return Extract608Types(inPayload, inField == 2 ? kTypesField2 : kTypesField1, outBytes);
}

std::int32_t CaptionChannelPacketDataSize(std::uint8_t inHeader) {
    const std::int32_t code = inHeader & kPacketSizeMask;
    return code == 0 ? kMaxPacketDataSize : code * 2 - 1;
}

bool AppendServiceBlocksOfPacket(const std::uint8_t* inBegin, const std::uint8_t* inEnd, std::int32_t inService,
                                 BinaryData& outBytes) {
    if (inBegin == nullptr || inEnd <= inBegin) return false;
    bool found = false;
    const std::uint8_t* p = inBegin + 1;  // past the packet header
    while (p < inEnd) {
        const std::uint8_t header = *p++;
        std::int32_t service = header >> kServiceShift;
        const std::size_t blockSize = header & kBlockSizeMask;
        if (service == 0) break;  // a null block pads out the rest of the packet
        if (service == kExtendedService && blockSize != 0) {
            if (p >= inEnd) break;
            // Extended services are 7 to 63; a smaller value in this byte is
            // malformed and must not pass for one of services 1 to 6 either.
            const std::int32_t extended = *p++ & kExtendedServiceMask;
            service = extended < kExtendedService ? -1 : extended;
        }
        if (!HasByte(p, inEnd, blockSize)) break;
        if (service == inService) {
            outBytes.insert(outBytes.end(), p, p + blockSize);
            found = true;
        }
        p += blockSize;
    }
    return found;
}

bool Read708PayloadMakeUp(const BinaryData& inPayload, Payload708MakeUp& outMakeUp) {
    outMakeUp = Payload708MakeUp();
    const std::uint8_t* begin = nullptr;
    const std::uint8_t* end = nullptr;
    if (!FindCdp(inPayload, begin, end)) return false;
    BinaryData joined;
    CcDataCollector ccData(joined);
    bool wide = false;
    CdpFooter footer;
    ServiceInfo services;
    if (!CollectCdpCcData(begin, end, ccData, wide, footer, &services)) return false;
    outMakeUp.mHasServiceDescriptor = services.mPresent;
    outMakeUp.mDescribedServices = services.mServices;
    outMakeUp.mDescribedFields = services.mFields;
    ForEachTriplet(ccData.Begin(), ccData.End(), kTypes608 | ccdata::kTypesPacketStart,
                   [&outMakeUp](std::uint8_t inType, std::uint8_t inD1, std::uint8_t) {
                       if (inType == ccdata::kCcTypePacketStart) {
                           const std::size_t capacity = std::size(outMakeUp.mPacketSequences);
                           if (static_cast<std::size_t>(outMakeUp.mPacketStarts) < capacity) {
                               // The packet header's two top bits: sequence_number.
                               outMakeUp.mPacketSequences[outMakeUp.mPacketStarts++] =
                                   static_cast<std::uint8_t>(inD1 >> 6);
                           }
                       } else {
                           ++outMakeUp.m608Pairs[inType];
                       }
                       return true;
                   });
    return true;
}

CdpChecksum CheckPayloadCdpChecksum(const BinaryData& inPayload) {
    const std::uint8_t* begin = nullptr;
    const std::uint8_t* end = nullptr;
    if (!FindCdp(inPayload, begin, end)) return CdpChecksum::kNoCaptionData;
    BinaryData joined;
    CcDataCollector ccData(joined);
    bool wide = false;
    CdpFooter footer;
    if (!CollectCdpCcData(begin, end, ccData, wide, footer)) return CdpChecksum::kNoCaptionData;
    if (footer.mChecksum == nullptr) return CdpChecksum::kMissing;
    // The checksum makes the 8-bit sum of the CDP, from its identifier to the
    // checksum byte, zero.
    std::uint8_t sum = 0;
    for (const std::uint8_t* p = begin; p <= footer.mChecksum; ++p) sum = static_cast<std::uint8_t>(sum + *p);
    return sum == 0 ? CdpChecksum::kGood : CdpChecksum::kWrong;
}

}  // namespace krocaptioning
