// The hash accumulator and its "MixHashGuid" trace lines.
#include <krocaptioning/Platform>

#include <cstring>

namespace krocore {
namespace {

// Folds a name and then further data into a running MixHash value and reads that value out as a
// GUID. The typed mixers turn an integer into bytes and pass them to Mix, which adds the size,
// hashes the bytes and, if tracing, logs the GUID so far. Whether to trace is settled once, at
// construction, through a process-wide remembered answer.
constexpr const char* kTraceCategory = "MixHashGuid";
constexpr std::int32_t kTraceLevel = 6;

// The remembered answer of TraceEnabled for the accumulator's category,
// packed as: bit 33 = valid, bits 1-32 = the change count it was asked at,
// bit 0 = enabled. One atomic word, so readers never see half an update.
std::atomic<std::uint64_t> sTraceSwitch{0};

constexpr std::uint64_t kSwitchValid = std::uint64_t{1} << 33;

bool IsTracing() {
    // Read before TraceEnabled is asked: if the count moves in between, the answer is stored under
    // the old count and the next call asks again.
    const std::uint32_t changeCount = debug::TraceChangeCount();
    const std::uint64_t remembered = sTraceSwitch.load(std::memory_order_acquire);
    if ((remembered & kSwitchValid) != 0 && static_cast<std::uint32_t>(remembered >> 1) == changeCount) {
        return (remembered & 1) != 0;
    }
    const bool enabled = debug::TraceEnabled(kTraceCategory, kTraceLevel, true);
    sTraceSwitch.store(kSwitchValid | (static_cast<std::uint64_t>(changeCount) << 1) | (enabled ? 1 : 0),
                       std::memory_order_release);
    return enabled;
}

void WriteTraceLine(const std::string& inMessage) {
    std::string line = "<";
    line += std::to_string(threads::GetCurrentThreadID());
    line += "> <";
    line += kTraceCategory;
    line += "> <";
    line += std::to_string(kTraceLevel);
    line += "> ";
    line += inMessage;
    line += "\r\n";
    debug::Trace(line);
}

std::uint8_t ValueByte(const MixHashValue& inValue, int inIndex) {
    // Byte 0 is the low byte of word 0; index 11 picks word 2 and shifts by 24, its top byte.
    return static_cast<std::uint8_t>(inValue.mWords[inIndex / 4] >> (8 * (inIndex % 4)));
}

}  // namespace

MixHashGuid::MixHashGuid(const char* inName) : mTracing(IsTracing()) {
    const char* name = inName != nullptr ? inName : "";
    if (mTracing) WriteTraceLine(std::string("Start Level '") + name + "'");
    Mix(name, std::strlen(name));
}

void MixHashGuid::Mix(const void* inData, std::size_t inSize) {
    // The length goes in before the data and wraps modulo 2^32; swapping the two steps would
    // change the resulting GUIDs.
    mValue.mWords[3] += static_cast<std::uint32_t>(inSize);
    MixHash::MixInData(mValue, inData, inSize);
    if (mTracing) {
        WriteTraceLine("Added " + std::to_string(inSize) + " bytes, now: " + UTF16to8(GetGuid().AsString()));
    }
}

void MixHashGuid::MixUInt16(std::uint16_t inValue) {
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(inValue), static_cast<std::uint8_t>(inValue >> 8)};
    Mix(bytes, sizeof bytes);
}

void MixHashGuid::MixInt32(std::int32_t inValue) {
    const std::uint32_t value = static_cast<std::uint32_t>(inValue);
    std::uint8_t bytes[4];
    // Low byte first whatever the host's byte order, so 0x01020304 is mixed as 04 03 02 01.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    Mix(bytes, sizeof bytes);
}

void MixHashGuid::MixInt64(std::int64_t inValue) {
    const std::uint64_t value = static_cast<std::uint64_t>(inValue);
    std::uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    Mix(bytes, sizeof bytes);
}

Guid MixHashGuid::GetGuid() const {
    Guid guid;
    guid.mData1 = mValue.mWords[0];
    guid.mData2 = static_cast<std::uint16_t>(mValue.mWords[1] >> 16);
    guid.mData3 = static_cast<std::uint16_t>(mValue.mWords[1]);
    // Words 2 and 3, each from its top byte down: 0x11223344 in word 2 becomes 11 22 33 44.
    constexpr int kByteOrder[8] = {11, 10, 9, 8, 15, 14, 13, 12};
    for (int i = 0; i < 8; ++i) guid.mData4[i] = ValueByte(mValue, kByteOrder[i]);
    return guid;
}

Guid MixHashGuid::Finish() {
    const Guid result = GetGuid();
    // Only the first call logs the end; the value is left untouched, so repeated calls without
    // mixing return the same GUID.
    if (mTracing && !mFinished) WriteTraceLine("End level");
    mFinished = true;
    return result;
}

}  // namespace krocore
