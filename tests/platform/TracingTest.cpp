/*
 * Checks the trace levels, the trace sink and the assert handler of the debug functions, with
 * MixHashGuid as the main source of trace lines. The fixture installs a sink that collects lines;
 * a test then sets a level, runs an accumulator and takes the lines to count or compare. Expected
 * GUID text is rebuilt from the hash words here, so the test does not lean on the accumulator's
 * own formatting. Sink and handler outlive a test unless they are reset.
 */
#include <krocaptioning/Platform>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace krocore;

// Captures trace lines and leaves the trace configuration off afterwards.
class TraceCapture : public ::testing::Test {
protected:
    void SetUp() override {
        debug::SetTraceSink([this](const std::string& inLine) {
            // The sink runs on whichever thread traces, and one test traces from a second thread.
            std::lock_guard<std::mutex> lock(mMutex);
            mLines.push_back(inLine);
        });
    }
    void TearDown() override {
        debug::SetTraceLevel("MixHashGuid", 0);
        // The sink holds a pointer to this fixture, so it has to go before the fixture is
        // destroyed.
        debug::SetTraceSink(nullptr);
    }
    // Swapping empties the buffer, so a call returns just the lines written since the previous
    // call.
    std::vector<std::string> Take() {
        std::lock_guard<std::mutex> lock(mMutex);
        std::vector<std::string> lines;
        lines.swap(mLines);
        return lines;
    }

private:
    std::mutex mMutex;
    std::vector<std::string> mLines;
};

// Reads the id of the calling thread, so call it on the thread that runs the accumulator.
std::string Prefix() {
    return "<" + std::to_string(threads::GetCurrentThreadID()) + "> <MixHashGuid> <6> ";
}

std::string GuidText(const MixHashValue& inValue) {
    MixHashValue value = inValue;
    Guid guid;
    guid.mData1 = value.mWords[0];
    guid.mData2 = static_cast<std::uint16_t>(value.mWords[1] >> 16);
    guid.mData3 = static_cast<std::uint16_t>(value.mWords[1]);
    // Picks the bytes of words 2 and 3, most significant first: 11 is word 2 shifted by 24, 8 is
    // word 2 unshifted, 15 is word 3 shifted by 24.
    const int order[8] = {11, 10, 9, 8, 15, 14, 13, 12};
    for (int i = 0; i < 8; ++i) guid.mData4[i] = static_cast<std::uint8_t>(value.mWords[order[i] / 4] >> (8 * (order[i] % 4)));
    return UTF16to8(guid.AsString());
}

// Advances ioValue as well as formatting it, so calls must follow the order of the mixes. The size
// goes into word 3 before the bytes are mixed.
std::string AddedLine(MixHashValue& ioValue, const void* inBytes, std::size_t inSize) {
    ioValue.mWords[3] += static_cast<std::uint32_t>(inSize);
    MixHash::MixInData(ioValue, inBytes, inSize);
    return Prefix() + "Added " + std::to_string(inSize) + " bytes, now: " + GuidText(ioValue) + "\r\n";
}

TEST_F(TraceCapture, AccumulationWritesTheExactLineSequence) {
    debug::SetTraceLevel("MixHashGuid", 6);
    {
        // The constructor alone accounts for two lines, the level start and the four bytes of the
        // name.
        MixHashGuid hash("Cell");
        hash.MixUInt16(0x0041);
        hash.MixInt32(-1);
        hash.Finish();
        hash.Finish();  // a second Finish writes nothing more
    }
    MixHashValue value;
    // The 16-bit value 0x0041 is expected to be mixed low byte first.
    const std::uint8_t character[2] = {0x41, 0x00};
    const std::uint8_t minusOne[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    // A braced list is evaluated left to right, so each AddedLine continues from the hash the one
    // before it left.
    const std::vector<std::string> expected = {
        Prefix() + "Start Level 'Cell'\r\n",
        AddedLine(value, "Cell", 4),
        AddedLine(value, character, 2),
        AddedLine(value, minusOne, 4),
        Prefix() + "End level\r\n",
    };
    EXPECT_EQ(Take(), expected);
}

TEST_F(TraceCapture, SwitchIsReadAgainWhenTheConfigurationChanges) {
    auto hashOnce = [] {
        MixHashGuid hash("H");
        hash.MixBool(false);
        hash.Finish();
    };
    debug::SetTraceLevel("MixHashGuid", 6);
    hashOnce();
    // Start, name, bool and end make four lines.
    EXPECT_EQ(Take().size(), 4u);

    debug::SetTraceLevel("MixHashGuid", 5);  // below the accumulator's level
    hashOnce();
    EXPECT_TRUE(Take().empty());

    debug::SetTraceLevel("MixHashGuid", 9);
    hashOnce();
    EXPECT_EQ(Take().size(), 4u);

    debug::SetTraceLevel("OtherCategory", 9);  // moves the count, answer unchanged
    hashOnce();
    EXPECT_EQ(Take().size(), 4u);
}

TEST_F(TraceCapture, LinesCarryTheThreadOfTheAccumulator) {
    debug::SetTraceLevel("MixHashGuid", 6);
    std::string prefix;
    // The accumulator goes out of scope without Finish, and two lines are expected: no end line.
    // The join makes prefix and the captured lines complete before they are read.
    std::thread([&prefix] {
        prefix = Prefix();
        MixHashGuid hash("T");
    }).join();
    const std::vector<std::string> lines = Take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], prefix + "Start Level 'T'\r\n");
    EXPECT_NE(prefix, Prefix());
}

TEST(Tracing, EnabledNeedsTheFlagAndALevelAtLeastTheAsked) {
    debug::SetTraceLevel("Probe", 3);
    EXPECT_TRUE(debug::TraceEnabled("Probe", 3, true));
    EXPECT_TRUE(debug::TraceEnabled("Probe", 1, true));
    EXPECT_FALSE(debug::TraceEnabled("Probe", 4, true));
    EXPECT_FALSE(debug::TraceEnabled("Probe", 1, false));
    // A category without a configured level is off even when level 0 is asked for.
    EXPECT_FALSE(debug::TraceEnabled("NeverConfigured", 0, true));
    EXPECT_FALSE(debug::TraceEnabled(nullptr, 0, true));
}

TEST(Tracing, EveryConfigurationChangeMovesTheCount) {
    const std::uint32_t start = debug::TraceChangeCount();
    debug::SetTraceLevel("Probe", 1);
    const std::uint32_t afterLevel = debug::TraceChangeCount();
    // Setting the sink to null counts as a change too. The checks ask only for a different count,
    // not a larger one.
    debug::SetTraceSink(nullptr);
    const std::uint32_t afterSink = debug::TraceChangeCount();
    EXPECT_NE(afterLevel, start);
    EXPECT_NE(afterSink, afterLevel);
    EXPECT_EQ(debug::TraceChangeCount(), afterSink);
    debug::Trace("discarded without a sink\r\n");
}

TEST(Assertions, HandlerReportsUnlessDisabled) {
    struct Report {
        std::string mCondition, mMessage, mFile, mFunction;
        std::int32_t mLine = 0;
    };
    std::vector<Report> reports;
    debug::SetAssertHandler([&reports](const char* inCondition, const char* inMessage, const char* inFile,
                                       std::int32_t inLine, const char* inFunction) {
        // The values follow the member order of Report, where the function comes before the line,
        // not the parameter order.
        reports.push_back({inCondition, inMessage, inFile, inFunction, inLine});
    });
    bool disabled = false;
    EXPECT_FALSE(debug::BreakAfterAssertDialog(disabled, "a < b", "order", "Data.cpp", 42, "SetData"));
    disabled = true;
    EXPECT_FALSE(debug::BreakAfterAssertDialog(disabled, "c", "m", "f", 1, "g"));
    // Reset before the ASSERT below, which can leave the test early while the handler still refers
    // to the local vector.
    debug::SetAssertHandler(nullptr);
    EXPECT_TRUE(disabled);

    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].mCondition, "a < b");
    EXPECT_EQ(reports[0].mMessage, "order");
    EXPECT_EQ(reports[0].mFile, "Data.cpp");
    EXPECT_EQ(reports[0].mLine, 42);
    EXPECT_EQ(reports[0].mFunction, "SetData");
    EXPECT_FALSE(debug::IsDebuggerAttached());
}

TEST(Assertions, DefaultHandlerWritesOneLineOnStderr) {
    bool disabled = false;
    ::testing::internal::CaptureStderr();
    // The function name may be null here.
    debug::BreakAfterAssertDialog(disabled, "x != 0", "must be set", "File.cpp", 7, nullptr);
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find("x != 0"), std::string::npos);
    EXPECT_NE(written.find("File.cpp:7"), std::string::npos);
    // The first newline is also the last character, which proves a single, terminated line.
    EXPECT_EQ(written.find('\n'), written.size() - 1);
}

}  // namespace
