// Trace switches, the trace sink and the assertion report.
#include <krocaptioning/Platform>

#include <cstdio>
#include <map>
#include <mutex>

namespace krocore {
namespace debug {
namespace {

// All trace and assertion configuration of the process, built on first use
// so that it is ready for calls made while the library is being loaded.
struct DebugState {
    // Goes up by one after each change of a level or of the sink; setting the assert handler
    // leaves it alone.
    std::atomic<std::uint32_t> mChangeCount{0};
    std::mutex mLevelsMutex;
    // The transparent comparator lets find take a const char* without building a std::string for
    // each lookup.
    std::map<std::string, std::int32_t, std::less<>> mLevels;
    std::mutex mSinkMutex;
    TraceSink mSink;
    std::mutex mAssertMutex;
    AssertHandler mAssertHandler;
};

DebugState& State() {
    static DebugState sState;
    return sState;
}

// Passing a null pointer to a %s conversion is undefined, so null texts are printed as empty ones.
const char* OrEmpty(const char* inText) { return inText != nullptr ? inText : ""; }

void WriteAssertToStderr(const char* inCondition, const char* inMessage, const char* inFile, std::int32_t inLine,
                         const char* inFunction) {
    std::fprintf(stderr, "krocaptioning: assertion failed: %s (%s) at %s:%d in %s\n", OrEmpty(inCondition),
                 OrEmpty(inMessage), OrEmpty(inFile), static_cast<int>(inLine), OrEmpty(inFunction));
}

}  // namespace

std::uint32_t TraceChangeCount() { return State().mChangeCount.load(std::memory_order_acquire); }

// A request passes when its level is at most the stored one: with 2 stored, level 2 is enabled and
// 3 is not. A category that was never set is off at every level, and a false flag returns before
// the lock is taken.
bool TraceEnabled(const char* inCategory, std::int32_t inLevel, bool inFlag) {
    if (!inFlag || inCategory == nullptr) return false;
    DebugState& state = State();
    std::lock_guard<std::mutex> lock(state.mLevelsMutex);
    const auto found = state.mLevels.find(inCategory);
    return found != state.mLevels.end() && found->second >= inLevel;
}

void Trace(const std::string& inLine) {
    DebugState& state = State();
    // The sink runs with this lock held, so lines from several threads reach it one at a time. It
    // must not call Trace or SetTraceSink itself, as the mutex is not recursive.
    std::lock_guard<std::mutex> lock(state.mSinkMutex);
    if (state.mSink) state.mSink(inLine);
}

void SetTraceSink(TraceSink inSink) {
    DebugState& state = State();
    {
        std::lock_guard<std::mutex> lock(state.mSinkMutex);
        state.mSink = std::move(inSink);
    }
    // Counted after the sink is in place: a thread that reads the new count through
    // TraceChangeCount then also finds the new sink.
    state.mChangeCount.fetch_add(1, std::memory_order_acq_rel);
}

void SetTraceLevel(const std::string& inCategory, std::int32_t inLevel) {
    DebugState& state = State();
    {
        std::lock_guard<std::mutex> lock(state.mLevelsMutex);
        state.mLevels[inCategory] = inLevel;
    }
    state.mChangeCount.fetch_add(1, std::memory_order_acq_rel);
}

void SetAssertHandler(AssertHandler inHandler) {
    DebugState& state = State();
    std::lock_guard<std::mutex> lock(state.mAssertMutex);
    state.mAssertHandler = std::move(inHandler);
}

bool BreakAfterAssertDialog(bool& ioDisabled, const char* inCondition, const char* inMessage, const char* inFile,
                            std::int32_t inLine, const char* inFunction) {
    if (ioDisabled) return false;
    // The handler is copied under the lock but called outside it, so it may call SetAssertHandler
    // itself.
    AssertHandler handler;
    {
        DebugState& state = State();
        std::lock_guard<std::mutex> lock(state.mAssertMutex);
        handler = state.mAssertHandler;
    }
    if (handler) {
        handler(inCondition, inMessage, inFile, inLine, inFunction);
    } else {
        WriteAssertToStderr(inCondition, inMessage, inFile, inLine, inFunction);
    }
    return IsDebuggerAttached();
}

bool IsDebuggerAttached() { return false; }

}  // namespace debug
}  // namespace krocore
