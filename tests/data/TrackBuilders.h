// Test input builders for caption tracks: 608 pairs with parity, 708 chunk
// payloads (ancillary packet, CDP, cc_data triplets), caption channel packets
// cut into triplets, and a dump of what a model shows a viewer.
#pragma once

#include <krocaptioning/Captioning>

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kro_test {

using namespace krocaptioning;
using kromediatypes::TickTime;

using Bytes = std::vector<std::uint8_t>;

// 30 frames per second exactly, so that whole seconds fall on frames.
constexpr std::int64_t kFrameTicks = TickTime::kTicksPerSecond / 30;

inline TickTime Frame(std::int64_t inFrame) { return TickTime::TicksToTime(inFrame * kFrameTicks); }
inline TickTime Seconds(std::int64_t inSeconds) { return TickTime::TicksToTime(inSeconds * TickTime::kTicksPerSecond); }
inline TickTime Ticks(std::int64_t inTicks) { return TickTime::TicksToTime(inTicks); }

// A 608 byte with its odd parity bit.
inline std::uint8_t Odd(std::uint8_t inByte) {
    const std::uint8_t low = inByte & 0x7F;
    return __builtin_popcount(low) % 2 == 0 ? static_cast<std::uint8_t>(low | 0x80) : low;
}

inline Bytes Pair(std::uint8_t inFirst, std::uint8_t inSecond) { return {Odd(inFirst), Odd(inSecond)}; }

// 608 codes of data channel 1 (first byte 0x14 in field 1, 0x15 in field 2).
inline Bytes Rcl(std::int32_t inField = 1) { return Pair(inField == 1 ? 0x14 : 0x15, 0x20); }  // resume caption loading
inline Bytes Eoc(std::int32_t inField = 1) { return Pair(inField == 1 ? 0x14 : 0x15, 0x2F); }  // end of caption
inline Bytes Enm(std::int32_t inField = 1) { return Pair(inField == 1 ? 0x14 : 0x15, 0x2E); }  // erase non-displayed
inline Bytes Edm(std::int32_t inField = 1) { return Pair(inField == 1 ? 0x14 : 0x15, 0x2C); }  // erase displayed
inline Bytes Rtc(std::int32_t inField = 1) { return Pair(inField == 1 ? 0x14 : 0x15, 0x2A); }  // text restart
inline Bytes Pac15() { return Pair(0x14, 0x70); }                                                // row 15, column 0
inline Bytes Text(char inFirst, char inSecond) { return Pair(inFirst, inSecond); }
inline Bytes NullPair() { return {0x80, 0x80}; }

inline Bytes Concat(std::initializer_list<Bytes> inParts) {
    Bytes all;
    for (const Bytes& part : inParts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline BinaryData ToBinary(const Bytes& inBytes) { return BinaryData(inBytes.begin(), inBytes.end()); }

// cc_data triplet markers: 1111 1VTT (V cc_valid, T cc_type).
constexpr std::uint8_t kMarkerField1 = 0xFC;       // 608, field 1
constexpr std::uint8_t kMarkerField2 = 0xFD;       // 608, field 2
constexpr std::uint8_t kMarkerPacketData = 0xFE;   // 708 packet data
constexpr std::uint8_t kMarkerPacketStart = 0xFF;  // 708 packet start
constexpr std::uint8_t kMarkerPadding = 0xFA;      // not valid, cc_type 2

struct Triplet {
    std::uint8_t mMarker;
    std::uint8_t mFirst;
    std::uint8_t mSecond;
};
using Triplets = std::vector<Triplet>;

// A 708 chunk payload holding exactly these triplets (at most 31):
// 61 01 count | 96 69 len 4F 43 seq seq 72 (E0|n) triplets 74 seq seq sum | sum.
inline BinaryData MakeCdpPayload(const Triplets& inTriplets, std::uint16_t inSequence = 0) {
    Bytes cdp = {0x96, 0x69, 0x00, 0x4F, 0x43, static_cast<std::uint8_t>(inSequence >> 8),
                 static_cast<std::uint8_t>(inSequence), 0x72,
                 static_cast<std::uint8_t>(0xE0 | inTriplets.size())};
    for (const Triplet& triplet : inTriplets) {
        cdp.insert(cdp.end(), {triplet.mMarker, triplet.mFirst, triplet.mSecond});
    }
    cdp.insert(cdp.end(), {0x74, static_cast<std::uint8_t>(inSequence >> 8), static_cast<std::uint8_t>(inSequence)});
    cdp[2] = static_cast<std::uint8_t>(cdp.size() + 1);
    std::uint8_t sum = 0;
    for (const std::uint8_t byte : cdp) sum = static_cast<std::uint8_t>(sum + byte);
    cdp.push_back(static_cast<std::uint8_t>(-sum));
    Bytes payload = {0x61, 0x01, static_cast<std::uint8_t>(cdp.size())};
    payload.insert(payload.end(), cdp.begin(), cdp.end());
    std::uint8_t total = 0;
    for (const std::uint8_t byte : payload) total = static_cast<std::uint8_t>(total + byte);
    payload.push_back(total);
    return ToBinary(payload);
}

struct ServiceBlock {
    std::int32_t mService;
    Bytes mBytes;  // at most 31
};

// A caption channel packet: header (sequence in bits 7-6, size code in 5-0),
// then the blocks, each after its header (service << 5 | size), padded with
// zero bytes to the packet size. Packets hold 2 x size code bytes in all,
// 128 for size code 0.
inline Bytes MakePacket(const std::vector<ServiceBlock>& inBlocks, std::uint8_t inSequence = 0) {
    Bytes data;
    for (const ServiceBlock& block : inBlocks) {
        data.push_back(static_cast<std::uint8_t>((block.mService << 5) | block.mBytes.size()));
        data.insert(data.end(), block.mBytes.begin(), block.mBytes.end());
    }
    const std::size_t code = (data.size() + 2) / 2;  // total = 1 + data, rounded up to even
    Bytes packet = {static_cast<std::uint8_t>(((inSequence & 3) << 6) | (code & 0x3F))};
    packet.insert(packet.end(), data.begin(), data.end());
    packet.resize(code * 2, 0x00);
    return packet;
}

// A packet as cc_data triplets: a packet start, then packet data.
inline Triplets PacketTriplets(const Bytes& inPacket) {
    Triplets triplets;
    for (std::size_t i = 0; i + 1 < inPacket.size(); i += 2) {
        triplets.push_back({i == 0 ? kMarkerPacketStart : kMarkerPacketData, inPacket[i], inPacket[i + 1]});
    }
    return triplets;
}

// Splits triplets into frames of at most inPerFrame each.
inline std::vector<Triplets> SplitTriplets(const Triplets& inTriplets, std::size_t inPerFrame) {
    std::vector<Triplets> frames;
    for (std::size_t i = 0; i < inTriplets.size(); i += inPerFrame) {
        frames.emplace_back(inTriplets.begin() + static_cast<std::ptrdiff_t>(i),
                            inTriplets.begin() + static_cast<std::ptrdiff_t>(std::min(i + inPerFrame, inTriplets.size())));
    }
    return frames;
}

inline DataChunkPtr MakeChunk(const TickTime& inTime, const BinaryData& inData) {
    return DataChunkPtr(new DataChunk(inTime, inData));
}

// A track of one format from payloads at frame numbers.
inline DataPtr MakeTrack(Data::DataFormat inFormat, const std::vector<std::pair<std::int64_t, BinaryData>>& inFrames) {
    DataPtr data(new Data);
    DataChunkList chunks;
    for (const auto& [frame, payload] : inFrames) chunks.push_back(MakeChunk(Frame(frame), payload));
    data->SetData(inFormat, chunks);
    return data;
}

// Characters of every visible window, rows joined by '|', windows by '#'.
// Cells that hold spaces at the ends of a row are left out.
inline std::string VisibleText(const CaptioningModelPtr& inModel) {
    if (!inModel) return "<null>";
    std::vector<std::int32_t> order;
    inModel->GetWindowRenderOrder(order);
    std::string text;
    for (const std::int32_t id : order) {
        const CaptioningModelWindowPtr window = inModel->GetWindow(id);
        if (!window || !window->GetVisible()) continue;
        std::vector<CaptioningModelRowPtr> rows;
        window->GetRows(rows);
        std::string windowText;
        for (const CaptioningModelRowPtr& row : rows) {
            if (!row) continue;
            std::vector<CaptioningModelCellPtr> cells;
            row->GetCells(cells);
            std::string line;
            for (const CaptioningModelCellPtr& cell : cells) {
                line.push_back(cell ? static_cast<char>(cell->GetCharacter() < 0x80 ? cell->GetCharacter() : '?') : ' ');
            }
            const auto first = line.find_first_not_of(' ');
            if (first == std::string::npos) continue;
            line = line.substr(first, line.find_last_not_of(' ') - first + 1);
            if (!windowText.empty()) windowText += '|';
            windowText += line;
        }
        if (windowText.empty()) continue;
        if (!text.empty()) text += '#';
        text += windowText;
    }
    return text;
}

// Everything a viewer sees: every visible window with its place and colours,
// and every cell's character and attributes, in render order. Window ids are
// left out: which of two 608 memories is on screen is not visible.
inline std::string VisibleContent(const CaptioningModelPtr& inModel) {
    if (!inModel) return "<null>";
    std::vector<std::int32_t> order;
    inModel->GetWindowRenderOrder(order);
    std::ostringstream out;
    for (const std::int32_t id : order) {
        const CaptioningModelWindowPtr window = inModel->GetWindow(id);
        if (!window || !window->GetVisible()) continue;
        std::int32_t horizontal = 0;
        std::int32_t vertical = 0;
        bool relative = false;
        window->GetAnchorPosition(horizontal, vertical, relative);
        out << "window anchor " << window->GetAnchorID() << ' ' << horizontal << ',' << vertical
            << (relative ? "r" : "a") << " fill " << int(window->GetFillColor().GetRawColor()) << " border "
            << window->GetBorderType() << '/' << int(window->GetBorderColor().GetRawColor()) << '\n';
        std::vector<CaptioningModelRowPtr> rows;
        window->GetRows(rows);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (!rows[r]) continue;
            std::vector<CaptioningModelCellPtr> cells;
            rows[r]->GetCells(cells);
            for (std::size_t c = 0; c < cells.size(); ++c) {
                if (!cells[c]) continue;
                const TextAttributes a = cells[c]->GetTextAttributes();
                out << "  " << r << ',' << c << " U+" << std::hex << int(cells[c]->GetCharacter()) << std::dec
                    << " fg " << int(a.GetForegroundColor().GetRawColor()) << " bg "
                    << int(a.GetBackgroundColor().GetRawColor()) << " edge "
                    << int(a.GetForegroundEdgeColor().GetRawColor()) << '/' << a.GetTextEdge() << " size "
                    << a.GetTextSize() << " offset " << a.GetTextOffset() << " font " << a.GetFontStyle()
                    << (a.IsItalic() ? " italic" : "") << (a.IsUnderlined() ? " underline" : "") << '\n';
            }
        }
    }
    return out.str();
}

}  // namespace kro_test
