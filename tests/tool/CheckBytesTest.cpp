// ccview check on what only the bytes of an MCC file show, and on a file
// whose 608 and 708 captions should say the same: small files made here,
// each with one fault.
#include "CcviewRunner.h"
#include "support/CaptionPackets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

namespace ccviewtest {
namespace {

using namespace kro_test;

// 608 field 1 of CC1, one pair a frame from frame 0: a pop-on "HELLO" shown
// by the EOC at frame 7 (its copy at 8) and erased at frame 60.
const std::map<int, std::pair<std::uint8_t, std::uint8_t>> kPairs = {
    {0, {0x94, 0x20}}, {1, {0x94, 0x20}}, {2, {0x94, 0xE0}}, {3, {0x94, 0xE0}}, {4, {0xC8, 0x45}},
    {5, {0x4C, 0x4C}}, {6, {0x4F, 0x80}}, {7, {0x94, 0x2F}}, {8, {0x94, 0x2F}}, {60, {0x94, 0x2C}},
    {61, {0x94, 0x2C}},
};

// Service 1 at frame 8: window 0 defined visible with the text; at frame 60
// it is deleted.
BinaryData ShowText(const std::string& inText) {
    BinaryData commands = {0x98, 0x39, 0x8A, 0x32, 0x10, 0x1F, 0x09};
    commands.insert(commands.end(), inText.begin(), inText.end());
    return commands;
}
const BinaryData kDelete = {0x8C, 0x01};

struct Faults {
    std::string mText708 = "HELLO";
    std::uint8_t mSecondSequence = 1;   // the packet sequence number at frame 60
    int mCrowdedFrame = -1;             // a frame with three field-1 pairs
    bool mDescriptorOfService2 = false;
};

std::string Timecode(int inFrame) {
    char text[32];
    std::snprintf(text, sizeof text, "00:00:%02d;%02d", 1 + inFrame / 30, inFrame % 30);
    return text;
}

std::string Mcc(const Faults& inFaults) {
    std::string file = "File Format=MacCaption_MCC V1.0\n\nTime Code Rate=30DF\n\n";
    for (int frame = 0; frame <= 61; ++frame) {
        Triplets triplets;
        const auto pair = kPairs.find(frame);
        if (pair != kPairs.end()) {
            triplets.push_back({kMarkerField1, pair->second.first, pair->second.second});
        } else {
            triplets.push_back({kMarkerField1, 0x80, 0x80});
        }
        if (frame == inFaults.mCrowdedFrame) {
            triplets.push_back({kMarkerField1, 0x80, 0x80});
            triplets.push_back({kMarkerField1, 0x80, 0x80});
        }
        triplets.push_back({kMarkerField2, 0x80, 0x80});
        BinaryData sections;
        if (frame == 8 || frame == 60) {
            const BinaryData block = Block(1, frame == 8 ? ShowText(inFaults.mText708) : kDelete);
            const Triplets packet =
                PacketTriplets(Packet(frame == 8 ? 0 : inFaults.mSecondSequence, block));
            triplets.insert(triplets.end(), packet.begin(), packet.end());
        }
        sections = CcDataSection(triplets);
        if (frame == 8 && inFaults.mDescriptorOfService2) {
            // One 708 entry: service 2.
            const BinaryData descriptor = {0x73, 0xE1, 0x82, 'e', 'n', 'g', 0xC2, 0x3F, 0xFF};
            sections.insert(sections.end(), descriptor.begin(), descriptor.end());
        }
        const BinaryData payload = Anc(Cdp(sections, static_cast<std::uint16_t>(frame)));
        std::string hex;
        for (const std::uint8_t byte : payload) {
            char digits[4];
            std::snprintf(digits, sizeof digits, "%02X", byte);
            hex += digits;
        }
        file += Timecode(frame) + "\t" + hex + "\n";
    }
    return file;
}

struct BytesCase {
    const char* mName;
    Faults mFaults;
    int mStatus;
    std::string mOut;  // without the summary line
};

TEST(CcviewCheckBytes, OneFaultEach) {
    Faults clean;
    Faults differ;
    differ.mText708 = "HELLP";
    Faults order;
    order.mSecondSequence = 3;
    Faults crowded;
    crowded.mCrowdedFrame = 20;
    Faults described;
    described.mDescriptorOfService2 = true;
    const BytesCase cases[] = {
        {"608 and 708 say the same", clean, 0, ""},
        {"608 and 708 differ", differ, 1,
         "00:00:01;07  CC1  608-708-differ  1 of 1 cues differ between CC1 and S1, first cue 1: CC1 \"HELLO\", "
         "S1 \"HELLP\"\n"},
        {"packets out of sequence", order, 1,
         "00:00:03;00  -  packet-order  1 caption channel packet(s) out of sequence, from here on (sequence number "
         "3 after 0)\n"},
        {"three pairs of field 1 in a frame", crowded, 1,
         "00:00:01;20  -  too-many-pairs  1 frame(s) with more than 1 608 pair(s) of a field (up to 3), more than a "
         "608 decoder takes in, from here on\n"},
        {"a descriptor of another service", described, 1,
         "00:00:01;08  -  service-descriptor  the caption service descriptor names what the data does not carry "
         "(S2) and leaves out what the data carries (S1, 608 field 1)\n"},
    };
    TempDir dir;
    for (const BytesCase& c : cases) {
        const std::string path = dir.File("F.mcc");
        WriteFile(path, Mcc(c.mFaults));
        const RunResult run = RunCcview({"check", path});
        EXPECT_EQ(run.mStatus, c.mStatus) << c.mName << ": " << run.mErr;
        const std::vector<std::string> lines = Lines(run.mOut);
        ASSERT_FALSE(lines.empty()) << c.mName;
        EXPECT_EQ(run.mOut.substr(0, run.mOut.size() - lines.back().size() - 1), c.mOut) << c.mName;
    }
    // The clean file shows the same caption on both streams, a frame apart.
    const std::string path = dir.File("clean.mcc");
    WriteFile(path, Mcc(clean));
    const RunResult cc1 = RunCcview({"text", path, "--stream", "CC1", "--format", "txt"});
    const RunResult s1 = RunCcview({"text", path, "--stream", "S1", "--format", "txt"});
    EXPECT_EQ(cc1.mOut, "00:00:01;07 00:00:03;00\nHELLO\n\n");
    EXPECT_EQ(s1.mOut, "00:00:01;08 00:00:03;00\nHELLO\n\n");
}

}  // namespace
}  // namespace ccviewtest
