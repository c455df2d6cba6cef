#include "import/CaptionFileParser.h"

#include "payload/CdpBuilder.h"
#include "payload/HexCodec.h"

#include <cstddef>
#include <type_traits>

namespace krocaptioning {

namespace {

using namespace std::string_view_literals;

using kromediatypes::GetFrameRateForTimeDisplay;
using kromediatypes::kFrameRate_Film24;
using kromediatypes::kFrameRate_Zero;
using kromediatypes::kTimecodeFlags_None;
using kromediatypes::kTimeDisplay_24Timecode;
using kromediatypes::kTimeDisplay_25Timecode;
using kromediatypes::kTimeDisplay_30DropTimecode;
using kromediatypes::kTimeDisplay_30Timecode;
using kromediatypes::kTimeDisplay_50Timecode;
using kromediatypes::kTimeDisplay_60DropTimecode;
using kromediatypes::kTimeDisplay_60Timecode;

constexpr std::u16string_view kSCCHeaderKey = u"Scenarist_SCC"sv;
constexpr std::u16string_view kTimecodeCharacters = u"0123456789:;"sv;
constexpr std::size_t kTimecodeLength = 11;

// Which code units below 0x80 belong to the timecode character set.
struct TimecodeCharacterTable {
    bool mIsMember[0x80] = {};
    constexpr TimecodeCharacterTable() {
        for (const char16_t character : kTimecodeCharacters) mIsMember[character] = true;
    }
};
constexpr TimecodeCharacterTable kTimecodeCharacterTable;

bool IsTimecodeCharacter(char16_t inCharacter) {
    return inCharacter < 0x80 && kTimecodeCharacterTable.mIsMember[inCharacter];
}

// Line kinds recognised by their first characters, tried in this order after
// the caption line.
struct LineKeyRow {
    std::u16string_view mKey;
    LineKind mKind;
};
constexpr LineKeyRow kLineKeys[] = {
    {u"//"sv, kLineKind_Comment},
    {kSCCHeaderKey, kLineKind_SCCHeader},
    {u"UUID"sv, kLineKind_UUID},
    {u"File Format"sv, kLineKind_FileFormat},
    {u"Creation Program"sv, kLineKind_CreationProgram},
    {u"Creation Date"sv, kLineKind_CreationDate},
    {u"Creation Time"sv, kLineKind_CreationTime},
    {u"Time Code Rate"sv, kLineKind_TimeCodeRate},
};

struct TimeCodeRateRow {
    std::u16string_view mValue;
    TimeDisplay mDisplay;
};
constexpr TimeCodeRateRow kTimeCodeRates[] = {
    {u"24"sv, kTimeDisplay_24Timecode},
    {u"25"sv, kTimeDisplay_25Timecode},
    {u"30"sv, kTimeDisplay_30Timecode},
    {u"30DF"sv, kTimeDisplay_30DropTimecode},
    {u"50"sv, kTimeDisplay_50Timecode},
    {u"60"sv, kTimeDisplay_60Timecode},
    {u"60DF"sv, kTimeDisplay_60DropTimecode},
};

// Lines come as UTF-16 code units or as bytes from the file reader, one code
// unit each (bytes 0x80 to 0xFF as ISO 8859-1), where a tab byte stands for
// the space the reader would have made of it; the rules are the same for both.
template <class Char>
using LineView = std::basic_string_view<Char>;

char16_t Unit(char16_t inCharacter) { return inCharacter; }
char16_t Unit(char inByte) { return inByte == '\t' ? u' ' : static_cast<char16_t>(static_cast<unsigned char>(inByte)); }

// The position of the first space at or after inFrom, or npos.
std::size_t FindSpace(LineView<char16_t> inLine, std::size_t inFrom) { return inLine.find(u' ', inFrom); }
std::size_t FindSpace(LineView<char> inLine, std::size_t inFrom) {
    for (std::size_t i = inFrom; i < inLine.size(); ++i) {
        if (inLine[i] == ' ' || inLine[i] == '\t') return i;
    }
    return LineView<char>::npos;
}

template <class Char>
void AppendUnits(LineView<Char> inText, std::u16string& ioText) {
    const std::size_t oldSize = ioText.size();
    ioText.resize(oldSize + inText.size());
    char16_t* out = &ioText[oldSize];
    for (std::size_t i = 0; i < inText.size(); ++i) out[i] = Unit(inText[i]);
}

template <class Char>
void AssignUnits(LineView<Char> inText, std::u16string& outText) {
    outText.clear();
    AppendUnits(inText, outText);
}

template <class Char>
bool StartsWith(LineView<Char> inLine, std::u16string_view inKey) {
    if (inLine.size() < inKey.size()) return false;
    for (std::size_t i = 0; i < inKey.size(); ++i) {
        if (Unit(inLine[i]) != inKey[i]) return false;
    }
    return true;
}

// The text after a separator found at inFound; empty without one (the rest
// of a ChunkTokenizer after its first token).
template <class Char>
LineView<Char> RestAfter(LineView<Char> inLine, std::size_t inFound) {
    return inFound == LineView<Char>::npos ? LineView<Char>() : inLine.substr(inFound + 1);
}

template <class Char>
LineView<Char> WithoutTrailingSpacesAndTabs(LineView<Char> inText) {
    std::size_t size = inText.size();
    while (size > 0 && (inText[size - 1] == Char(' ') || inText[size - 1] == Char('\t'))) --size;
    return inText.substr(0, size);
}

// The value of a header line: the rest after its first "=", without trailing
// spaces and tabs.
template <class Char>
LineView<Char> HeaderValue(LineView<Char> inLine) {
    return WithoutTrailingSpacesAndTabs(RestAfter(inLine, inLine.find(Char('='))));
}

template <class Char>
bool IsDigit(Char inCharacter) {
    return inCharacter >= Char('0') && inCharacter <= Char('9');
}

// The length of the suffixes ".F" (field 0 or 1) and ",L" (a line number of
// 1 to 4 digits), either or both, that may follow an MCC timecode at inFrom.
template <class Char>
std::size_t TimecodeSuffixLength(LineView<Char> inLine, std::size_t inFrom) {
    constexpr std::size_t kMaxLineDigits = 4;
    std::size_t position = inFrom;
    if (position + 1 < inLine.size() && inLine[position] == Char('.') &&
        (inLine[position + 1] == Char('0') || inLine[position + 1] == Char('1'))) {
        position += 2;
    }
    if (position < inLine.size() && inLine[position] == Char(',')) {
        std::size_t digits = 0;
        while (position + 1 + digits < inLine.size() && IsDigit(inLine[position + 1 + digits])) ++digits;
        if (digits >= 1 && digits <= kMaxLineDigits) position += 1 + digits;
    }
    return position - inFrom;
}

// The length of the first word when it is a timecode (with its suffixes where
// they are allowed), else 0.
template <class Char>
std::size_t TimecodeWordLength(LineView<Char> inLine, bool inSuffixes) {
    if (inLine.size() < kTimecodeLength) return 0;
    for (std::size_t i = 0; i < kTimecodeLength; ++i) {
        if (!IsTimecodeCharacter(Unit(inLine[i]))) return 0;
    }
    // HH:MM:SS:FF or HH:MM:SS;FF
    if (inLine[2] != Char(':') || inLine[5] != Char(':') || (inLine[8] != Char(':') && inLine[8] != Char(';'))) {
        return 0;
    }
    const std::size_t length = kTimecodeLength + (inSuffixes ? TimecodeSuffixLength(inLine, kTimecodeLength) : 0);
    // The word ends at a space or at the end of the line; none of its
    // characters can be a space.
    if (inLine.size() > length && Unit(inLine[length]) != u' ') return 0;
    return length;
}

template <class Char>
bool IsTimecodeWord(LineView<Char> inLine) {
    return TimecodeWordLength(inLine, false) != 0;
}

template <class Char>
LineKind Classify(LineView<Char> inLine, bool inSuffixes, std::size_t& outTimecodeWordLength) {
    outTimecodeWordLength = TimecodeWordLength(inLine, inSuffixes);
    if (outTimecodeWordLength != 0) return kLineKind_Caption;
    for (const LineKeyRow& row : kLineKeys) {
        if (StartsWith(inLine, row.mKey)) return row.mKind;
    }
    return kLineKind_Ignored;
}

// Only the letters A to Z are folded, so the comparison does not depend on a locale.
char16_t ToLowerAscii(char16_t inCharacter) {
    return (inCharacter >= u'A' && inCharacter <= u'Z') ? static_cast<char16_t>(inCharacter - u'A' + u'a')
                                                        : inCharacter;
}

bool EqualIgnoringAsciiCase(std::u16string_view inLeft, std::u16string_view inRight) {
    if (inLeft.size() != inRight.size()) return false;
    for (std::size_t i = 0; i < inLeft.size(); ++i) {
        if (ToLowerAscii(inLeft[i]) != ToLowerAscii(inRight[i])) return false;
    }
    return true;
}

}  // namespace

void RemoveTrailingSpacesAndTabs(std::u16string& ioText) {
    const std::size_t last = ioText.find_last_not_of(u" \t");
    ioText.erase(last == std::u16string::npos ? 0 : last + 1);
}

bool LookUpTimeCodeRate(std::u16string_view inValue, TimeDisplay& outDisplay) {
    for (const TimeCodeRateRow& row : kTimeCodeRates) {
        if (EqualIgnoringAsciiCase(inValue, row.mValue)) {
            outDisplay = row.mDisplay;
            return true;
        }
    }
    return false;
}

bool TimeCodeRateValue(TimeDisplay inDisplay, std::u16string_view& outValue) {
    for (const TimeCodeRateRow& row : kTimeCodeRates) {
        if (row.mDisplay == inDisplay) {
            outValue = row.mValue;
            return true;
        }
    }
    return false;
}

CaptionFileParser::CaptionFileParser() : mFrameRate(kFrameRate_Film24), mTimeDisplay(kTimeDisplay_24Timecode) {}

void CaptionFileParser::SetSCCMode() {
    mIsSCC = true;
    mTimeDisplay = kTimeDisplay_30DropTimecode;
    mFrameRate = GetFrameRateForTimeDisplay(mTimeDisplay, kFrameRate_Zero);
}

bool CaptionFileParser::IsTimecodeLine(const std::u16string& inLine) {
    return IsTimecodeWord(std::u16string_view(inLine));
}

LineKind CaptionFileParser::ClassifyBytes(std::string_view inLine, bool inTimecodeSuffixes) {
    std::size_t timecodeWordLength = 0;
    return krocaptioning::Classify(inLine, inTimecodeSuffixes, timecodeWordLength);
}

std::size_t CaptionFileParser::TimecodeWordLength(std::string_view inLine, bool inSuffixes) {
    return krocaptioning::TimecodeWordLength(inLine, inSuffixes);
}

bool CaptionFileParser::HandleLine(const std::u16string& inLine, std::int32_t inLineNumber) {
    mLineNumber = inLineNumber > 0 ? inLineNumber : mLineNumber + 1;
    HandleLineOf(std::u16string_view(inLine));
    return true;
}

bool CaptionFileParser::HandleLine(std::string_view inLine, std::int32_t inLineNumber) {
    mLineNumber = inLineNumber > 0 ? inLineNumber : mLineNumber + 1;
    HandleLineOf(inLine);
    return true;
}

template <class Char>
void CaptionFileParser::HandleLineOf(std::basic_string_view<Char> inLine) {
    std::size_t timecodeWordLength = 0;
    const LineKind kind = Classify(inLine, !mIsSCC, timecodeWordLength);
    (this->*HandlerFor<Char>(kind))(inLine, timecodeWordLength);
}

template <class Char>
CaptionFileParser::LineHandler<Char> CaptionFileParser::HandlerFor(LineKind inKind) {
    // Indexed by LineKind, in its order.
    static constexpr LineHandler<Char> kHandlers[] = {
        &CaptionFileParser::HandleCaptionLine<Char>,                                           // caption
        &CaptionFileParser::HandleCommentLine<Char>,                                           // comment
        &CaptionFileParser::HandleSCCHeaderLine<Char>,                                         // SCC header
        &CaptionFileParser::HandleHeaderFieldLine<Char, &CaptionFileParser::mUUID>,            // UUID
        &CaptionFileParser::HandleHeaderFieldLine<Char, &CaptionFileParser::mFileFormat>,      // File Format
        &CaptionFileParser::HandleHeaderFieldLine<Char, &CaptionFileParser::mCreationProgram>, // Creation Program
        &CaptionFileParser::HandleHeaderFieldLine<Char, &CaptionFileParser::mCreationDate>,    // Creation Date
        &CaptionFileParser::HandleHeaderFieldLine<Char, &CaptionFileParser::mCreationTime>,    // Creation Time
        &CaptionFileParser::HandleTimeCodeRateLine<Char>,                                      // Time Code Rate
        &CaptionFileParser::HandleIgnoredLine<Char>,                                           // ignored
    };
    return kHandlers[static_cast<std::size_t>(inKind)];
}

// A header line whose value replaces one text of the parser.
template <class Char, std::u16string CaptionFileParser::*kField>
void CaptionFileParser::HandleHeaderFieldLine(std::basic_string_view<Char> inLine, std::size_t) {
    AssignUnits(HeaderValue(inLine), this->*kField);
}

template <class Char>
void CaptionFileParser::HandleCommentLine(std::basic_string_view<Char>, std::size_t) {}

// Blank lines are no news; anything else unread is.
template <class Char>
void CaptionFileParser::HandleIgnoredLine(std::basic_string_view<Char> inLine, std::size_t) {
    if (!inLine.empty()) mNotes.Add(ImportNote::kKind_LinesIgnored, mLineNumber);
}

bool CaptionFileParser::CountsBySeparator(const std::u16string& inTimecode) const {
    return mIsSCC && !mTimeCodeRateRead && inTimecode.size() == kTimecodeLength;
}

TimeDisplay CaptionFileParser::DisplayOf(const std::u16string& inTimecode) const {
    if (!CountsBySeparator(inTimecode)) return mTimeDisplay;
    return inTimecode[8] == u';' ? kTimeDisplay_30DropTimecode : kTimeDisplay_30Timecode;
}

TickTime CaptionFileParser::ConvertTimecode(const std::u16string& inTimecode, FrameRate& outStepRate) const {
    const TimeDisplay display = DisplayOf(inTimecode);
    outStepRate = CountsBySeparator(inTimecode) ? GetFrameRateForTimeDisplay(display, kFrameRate_Zero) : mFrameRate;
    return kromediatypes::TimecodeToTime(inTimecode, outStepRate, display, kTimecodeFlags_None);
}

template <>
std::string& CaptionFileParser::PreviousCaptionLine<char>() {
    return mPreviousCaptionBytes;
}
template <>
std::u16string& CaptionFileParser::PreviousCaptionLine<char16_t>() {
    return mPreviousCaptionUnits;
}

// The first word of a caption line is its 11-character timecode, with any
// suffixes (inWordLength in all); the payload is the rest of the line after
// the space that follows it.
template <class Char>
void CaptionFileParser::HandleCaptionLine(std::basic_string_view<Char> inLine, std::size_t inWordLength) {
    // Lines of another length are not compared; the copy is kept in the
    // line's own code units (a copy of the bytes, no conversion).
    const std::basic_string_view<Char> whole = WithoutTrailingSpacesAndTabs(inLine);
    std::basic_string<Char>& previous = PreviousCaptionLine<Char>();
    if (whole.size() == previous.size() && whole == std::basic_string_view<Char>(previous)) return;
    previous.assign(whole.data(), whole.size());
    // The timecode buffer keeps its 11 units from line to line.
    mTimecode.resize(kTimecodeLength);
    for (std::size_t i = 0; i < kTimecodeLength; ++i) mTimecode[i] = Unit(inLine[i]);
    if (!mCaptionLineRead) {
        mFirstLineDisplay = DisplayOf(mTimecode);
        mCaptionLineRead = true;
    }
    const std::basic_string_view<Char> payload = WithoutTrailingSpacesAndTabs(
        inLine.size() > inWordLength ? inLine.substr(inWordLength + 1) : std::basic_string_view<Char>());
    FrameRate stepRate;
    if (mIsSCC) {
        const TickTime time = ConvertTimecode(mTimecode, stepRate);
        AppendSCCWords(payload, time, stepRate);
        return;
    }
    FrameRate cdpRate;
    const bool hasCdp = CdpFrameRateOf(payload, cdpRate);
    const FrameRate rate = MCCLineRate(hasCdp, cdpRate);
    AppendMCCPayload(payload, kromediatypes::TimecodeToTime(mTimecode, rate, mTimeDisplay, kTimecodeFlags_None));
}

namespace {

// The nominal frames per second of a rate (24 for 23.976).
std::int64_t NominalRate(const FrameRate& inRate) {
    const std::int64_t denominator = inRate.GetDenominator();
    return denominator > 0 ? (inRate.GetNumerator() + denominator / 2) / denominator : 0;
}

}  // namespace

FrameRate CaptionFileParser::MCCLineRate(bool inHasCdp, const FrameRate& inCdpRate) {
    if (!mClockFixed && inHasCdp) {
        const bool fits = NominalRate(inCdpRate) == NominalRate(mFrameRate);
        if (!fits || (mCdpRateSeen && inCdpRate != mCdpRate)) {
            mCdpConflict = true;
        } else if (!mCdpRateSeen) {
            mCdpRateSeen = true;
            mCdpRate = inCdpRate;
        }
    }
    const MCCClock clock = mClockFixed ? mClock : GetMCCClock();
    const FrameRate rate = clock.mFromCdp ? clock.mRate : mFrameRate;
    if (inHasCdp && inCdpRate != rate) mNotes.Add(ImportNote::kKind_CdpFrameRatesIgnored, mLineNumber);
    if (!mAnyTimed) {
        mAnyTimed = true;
        mTimedRate = rate;
    } else if (rate != mTimedRate) {
        mTimedMixed = true;
    }
    return rate;
}

MCCClock CaptionFileParser::GetMCCClock() const {
    if (mClockFixed) return mClock;
    MCCClock clock;
    clock.mFromCdp = mCdpRateSeen && !mCdpConflict;
    clock.mRate = mCdpRate;
    return clock;
}

bool CaptionFileParser::MCCClockChanged() const {
    if (mClockFixed || mIsSCC || !mAnyTimed) return false;
    const MCCClock clock = GetMCCClock();
    return mTimedMixed || mTimedRate != (clock.mFromCdp ? clock.mRate : mFrameRate);
}

FrameRate CaptionFileParser::GetTimedFrameRate() const {
    const MCCClock clock = GetMCCClock();
    if (!mIsSCC && clock.mFromCdp) return clock.mRate;
    return GetFrameRateForTimeDisplay(GetFileTimeDisplay(), kFrameRate_Zero);
}

namespace {

template <class Char>
bool IsSpaceUnit(Char inUnit) {
    return Unit(inUnit) == u' ';
}

// The next word of an SCC payload from inPosition: where it ends (at the
// next space or the end), and whether it is a valid word, whose byte pair is
// then in outBytes. Words are cut at every single space; nearly every word is
// four hex digits followed by a space or the end, read in one pass over them.
template <class Char>
std::size_t NextSCCWord(LineView<Char> inPayload, std::size_t inPosition, bool& outValid,
                        std::uint8_t (&outBytes)[2]) {
    const std::size_t rest = inPayload.size() - inPosition;
    if (rest >= 4 && (rest == 4 || IsSpaceUnit(inPayload[inPosition + 4])) &&
        ReadSCCWord(inPayload.substr(inPosition, 4), outBytes)) {
        outValid = true;
        return inPosition + 4;
    }
    // Anything else is empty (two spaces in a row) or malformed.
    outValid = false;
    const std::size_t found = FindSpace(inPayload, inPosition);
    return found == LineView<Char>::npos ? inPayload.size() : found;
}

}  // namespace

// One entry per word, one frame apart: words are cut at every single space, so
// two adjacent spaces give an empty word and an empty payload one empty word
// (the tokens of a ChunkTokenizer). Every rate the parser steps at (those of
// the display codes) lasts a whole number of ticks per frame, so adding one
// frame duration per word is exactly AddFrames(1) without its division.
// The frame of each word comes from the placement, which never gives one
// frame twice (see SCCWordPlacement.h).
template <class Char>
void CaptionFileParser::AppendSCCWords(std::basic_string_view<Char> inPayload, TickTime inTime,
                                       const FrameRate& inStepRate) {
    mPlacement.StartLine(inTime, TickTime::FrameDuration(inStepRate), mLineNumber, mNotes);
    if constexpr (std::is_same_v<Char, char>) {
        if (mSink != nullptr) {
            TickTime refused;
            const std::size_t stop = SinkSCCWords(inPayload, false, TickTime(), refused);
            if (stop != std::string_view::npos) {
                mPendingWords.assign(inPayload.substr(stop));
                mPendingOffset = 0;
                mPendingFrame = refused;
                mPending = true;
            }
            return;
        }
    }
    std::size_t position = 0;
    bool exhausted = false;
    do {
        bool valid = false;
        std::uint8_t bytes[2];
        const std::size_t wordEnd = NextSCCWord(inPayload, position, valid, bytes);
        // An empty word (two spaces in a row) is a frame without data: it
        // takes its frame and makes no entry. A line without words keeps its
        // one empty entry.
        const std::basic_string_view<Char> word = inPayload.substr(position, wordEnd - position);
        // A malformed word is a frame without data too, noted with its line.
        const bool malformed = !word.empty() && !valid;
        if (malformed) mNotes.Add(ImportNote::kKind_SCCWordsMalformed, mLineNumber);
        if (valid || inPayload.empty()) {
            CaptionFileEntry& entry = mEntries.emplace_back();
            entry.mTime = mPlacement.PlaceWord(mNotes);
            entry.mLine = mLineNumber;
            AssignUnits(word, entry.mText);
        } else {
            mPlacement.PlaceWord(mNotes);
        }
        position = wordEnd == inPayload.size() ? wordEnd : wordEnd + 1;
        // A space at the very end yields no further word.
        exhausted = position >= inPayload.size();
    } while (!exhausted);
}

// The same cut into words as above, each word placed, the byte pairs of the
// valid words handed to the sink, up to the first it refuses.
std::size_t CaptionFileParser::SinkSCCWords(std::string_view inPayload, bool inFirstPlaced, TickTime inFirstFrame,
                                            TickTime& outRefusedFrame) {
    std::size_t position = 0;
    bool placed = inFirstPlaced;
    while (position < inPayload.size()) {
        bool valid = false;
        std::uint8_t bytes[2];
        const std::size_t wordEnd = NextSCCWord(inPayload, position, valid, bytes);
        const TickTime frame = placed ? inFirstFrame : mPlacement.PlaceWord(mNotes);
        placed = false;
        if (valid) {
            if (!mSink->Word(frame, mLineNumber, bytes[0], bytes[1])) {
                outRefusedFrame = frame;
                return position;
            }
            ++mSunkWords;
        } else if (wordEnd != position) {
            mNotes.Add(ImportNote::kKind_SCCWordsMalformed, mLineNumber);
        }
        position = wordEnd == inPayload.size() ? wordEnd : wordEnd + 1;
    }
    // A line without words still takes its frame.
    if (inPayload.empty()) {
        const TickTime frame = inFirstPlaced ? inFirstFrame : mPlacement.PlaceWord(mNotes);
        if (!mSink->EmptyLine(frame, mLineNumber)) {
            outRefusedFrame = frame;
            return 0;
        }
        ++mSunkWords;
    }
    return std::string_view::npos;
}

bool CaptionFileParser::ResumeSCCWords() {
    if (!mPending) return true;
    // The words wait in mPendingWords from mPendingOffset on: a long line is
    // copied once, not once a run.
    TickTime refused;
    const std::size_t stop = SinkSCCWords(std::string_view(mPendingWords).substr(mPendingOffset), true, mPendingFrame,
                                          refused);
    if (stop == std::string_view::npos) {
        mPending = false;
        mPendingWords.clear();
        mPendingOffset = 0;
        return true;
    }
    mPendingOffset += stop;
    mPendingFrame = refused;
    return false;
}

namespace {

constexpr std::uint8_t kCaptionDid = 0x61;
constexpr std::uint8_t kCaptionSdid = 0x01;
constexpr std::size_t kAncHeaderBytes = 3;  // DID, SDID, data count

template <class Char>
void DecodePayload(std::basic_string_view<Char> inPayload, std::u16string& ioText, BinaryData& outBytes) {
    ioText.clear();
    AppendUnits(inPayload, ioText);
    outBytes.clear();
    DecodeMCCHex(ioText, outBytes);
}

// True when the bytes hold an ANC packet's header and all the data words its
// data count announces (the checksum after them may be there or not).
bool HoldsWholeAncPacket(const BinaryData& inBytes) {
    return inBytes.size() >= kAncHeaderBytes && inBytes.size() >= kAncHeaderBytes + inBytes[2];
}

}  // namespace

// The frame rate a payload's CDP names: an ANC packet of caption data
// (61 01, data count) holding a CDP (96 69, cdp_length, then cdp_frame_rate
// with the rate code in its high nibble).
template <class Char>
bool CaptionFileParser::CdpFrameRateOf(std::basic_string_view<Char> inPayload, FrameRate& outRate) {
    // Seven bytes take at most fourteen characters.
    constexpr std::size_t kPrefixCharacters = 14;
    constexpr std::size_t kRateByte = 6;
    DecodePayload(inPayload.substr(0, kPrefixCharacters), mScratchText, mScratchBytes);
    if (mScratchBytes.size() <= kRateByte || mScratchBytes[0] != kCaptionDid || mScratchBytes[1] != kCaptionSdid ||
        mScratchBytes[3] != 0x96 || mScratchBytes[4] != 0x69) {
        return false;
    }
    return FrameRateOfCdpRateCode(static_cast<std::uint8_t>(mScratchBytes[kRateByte] >> 4), outRate);
}

// True when the payload is, on its own, one ANC packet that is not caption
// data: another DID/SDID (its first four characters give at least two
// bytes), and exactly its header, data words and checksum (or without the
// checksum). Text that is no ANC packet at all stays.
template <class Char>
bool CaptionFileParser::IsOtherAncPacket(std::basic_string_view<Char> inPayload) {
    constexpr std::size_t kPrefixCharacters = 4;
    if (inPayload.empty()) return false;
    DecodePayload(inPayload.substr(0, kPrefixCharacters), mScratchText, mScratchBytes);
    if (mScratchBytes.size() >= 2 && mScratchBytes[0] == kCaptionDid && mScratchBytes[1] == kCaptionSdid) {
        return false;
    }
    DecodePayload(inPayload, mScratchText, mScratchBytes);
    if (!HoldsWholeAncPacket(mScratchBytes)) return false;
    const std::size_t packet = kAncHeaderBytes + mScratchBytes[2];
    return mScratchBytes.size() == packet || mScratchBytes.size() == packet + 1;
}

// Consecutive lines at the same time make one entry, their texts joined in
// order, while the entry's packet is not yet whole. An ANC packet that is not
// caption data (DID/SDID other than 0x61 0x01) is left out, so that it neither
// joins a caption packet nor takes its frame; a further whole packet at the
// time of a whole one makes an entry of its own, which the conversion finds
// at a time already held.
template <class Char>
void CaptionFileParser::AppendMCCPayload(std::basic_string_view<Char> inPayload, const TickTime& inTime) {
    // Every pair of characters gives at least one byte, so a longer text
    // cannot be one ANC packet (header, at most 255 data words, checksum): it
    // is not kept, however long the line.
    constexpr std::size_t kLargestAncPacket = kAncHeaderBytes + 255 + 1;
    if (inPayload.size() > 2 * kLargestAncPacket + 1) {
        mNotes.Add(ImportNote::kKind_MCCLinesTooLong, mLineNumber);
        return;
    }
    if (IsOtherAncPacket(inPayload)) {
        mNotes.Add(ImportNote::kKind_AncPacketsSkipped, mLineNumber);
        return;
    }
    bool joins = !mEntries.empty() && mEntries.back().mTime == inTime;
    if (joins && !inPayload.empty()) {
        mScratchBytes.clear();
        DecodeMCCHex(mEntries.back().mText, mScratchBytes);
        joins = !HoldsWholeAncPacket(mScratchBytes);
    }
    if (!joins) {
        CaptionFileEntry& entry = mEntries.emplace_back();
        entry.mTime = inTime;
        entry.mLine = mLineNumber;
    }
    AppendUnits(inPayload, mEntries.back().mText);
}

// The constant key, one space and the rest of the line are appended: the
// line's own first word is not kept.
template <class Char>
void CaptionFileParser::HandleSCCHeaderLine(std::basic_string_view<Char> inLine, std::size_t) {
    mFileFormat.append(kSCCHeaderKey.data(), kSCCHeaderKey.size());
    mFileFormat += u' ';
    AppendUnits(RestAfter(inLine, FindSpace(inLine, 0)), mFileFormat);
    RemoveTrailingSpacesAndTabs(mFileFormat);
}

// An unknown value keeps the current display code; rate and code are set in
// either case, and from here on they hold in SCC mode too.
template <class Char>
void CaptionFileParser::HandleTimeCodeRateLine(std::basic_string_view<Char> inLine, std::size_t) {
    AssignUnits(HeaderValue(inLine), mTimeCodeRate);
    TimeDisplay display = mTimeDisplay;
    LookUpTimeCodeRate(mTimeCodeRate, display);
    mFrameRate = GetFrameRateForTimeDisplay(display, kFrameRate_Zero);
    mTimeDisplay = display;
    mTimeCodeRateRead = true;
}

}  // namespace krocaptioning
