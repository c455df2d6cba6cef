#include "import/CaptionFileParser.h"

#include "data/ChunkTokenizer.h"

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

// Header lines whose value replaces one text of the parser.
struct HeaderFieldRow {
    LineKind mKind;
    std::u16string CaptionFileParser::*mField;
};
constexpr HeaderFieldRow kHeaderFields[] = {
    {kLineKind_UUID, &CaptionFileParser::mUUID},
    {kLineKind_FileFormat, &CaptionFileParser::mFileFormat},
    {kLineKind_CreationProgram, &CaptionFileParser::mCreationProgram},
    {kLineKind_CreationDate, &CaptionFileParser::mCreationDate},
    {kLineKind_CreationTime, &CaptionFileParser::mCreationTime},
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

bool StartsWith(const std::u16string& inLine, std::u16string_view inKey) {
    return inLine.size() >= inKey.size() && std::u16string_view(inLine).substr(0, inKey.size()) == inKey;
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

std::u16string GetHeaderValue(const std::u16string& inLine) {
    ChunkTokenizer tokenizer(inLine, u'=');
    tokenizer.NextToken();
    std::u16string value = tokenizer.Rest();
    RemoveTrailingSpacesAndTabs(value);
    return value;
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

LineKind ClassifyCaptionFileLine(const std::u16string& inLine) {
    if (CaptionFileParser::IsTimecodeLine(inLine)) return kLineKind_Caption;
    for (const LineKeyRow& row : kLineKeys) {
        if (StartsWith(inLine, row.mKey)) return row.mKind;
    }
    return kLineKind_Ignored;
}

CaptionFileParser::CaptionFileParser() : mFrameRate(kFrameRate_Film24), mTimeDisplay(kTimeDisplay_24Timecode) {}

void CaptionFileParser::SetSCCMode() {
    mIsSCC = true;
    mTimeDisplay = kTimeDisplay_30DropTimecode;
    mFrameRate = GetFrameRateForTimeDisplay(mTimeDisplay, kFrameRate_Zero);
}

bool CaptionFileParser::IsTimecodeLine(const std::u16string& inLine) {
    // The first word is 11 characters long when the line is, or when a space
    // follows them; none of the 11 can be a space, as the set holds none.
    if (inLine.size() < kTimecodeLength) return false;
    if (inLine.size() > kTimecodeLength && inLine[kTimecodeLength] != u' ') return false;
    for (std::size_t i = 0; i < kTimecodeLength; ++i) {
        if (!IsTimecodeCharacter(inLine[i])) return false;
    }
    // HH:MM:SS:FF or HH:MM:SS;FF
    return inLine[2] == u':' && inLine[5] == u':' && (inLine[8] == u':' || inLine[8] == u';');
}

bool CaptionFileParser::HandleLine(const std::u16string& inLine) {
    const LineKind kind = ClassifyCaptionFileLine(inLine);
    switch (kind) {
        case kLineKind_Caption:
            HandleCaptionLine(inLine);
            break;
        case kLineKind_SCCHeader:
            HandleSCCHeaderLine(inLine);
            break;
        case kLineKind_TimeCodeRate:
            HandleTimeCodeRateLine(inLine);
            break;
        case kLineKind_Comment:
        case kLineKind_Ignored:
            break;
        default:
            for (const HeaderFieldRow& row : kHeaderFields) {
                if (row.mKind == kind) this->*row.mField = GetHeaderValue(inLine);
            }
            break;
    }
    return true;
}

TickTime CaptionFileParser::ConvertTimecode(const std::u16string& inTimecode, FrameRate& outStepRate) const {
    TimeDisplay display = mTimeDisplay;
    outStepRate = mFrameRate;
    if (mIsSCC && !mTimeCodeRateRead && inTimecode.size() == kTimecodeLength) {
        display = inTimecode[8] == u';' ? kTimeDisplay_30DropTimecode : kTimeDisplay_30Timecode;
        outStepRate = GetFrameRateForTimeDisplay(display, kFrameRate_Zero);
    }
    return kromediatypes::TimecodeToTime(inTimecode, outStepRate, display, kTimecodeFlags_None);
}

void CaptionFileParser::HandleCaptionLine(const std::u16string& inLine) {
    ChunkTokenizer tokenizer(inLine, u' ');
    tokenizer.NextToken(mTimecode);
    std::u16string payload = tokenizer.Rest();
    RemoveTrailingSpacesAndTabs(payload);

    FrameRate stepRate;
    const TickTime time = ConvertTimecode(mTimecode, stepRate);
    if (mIsSCC) {
        AppendSCCWords(payload, time, stepRate);
    } else {
        AppendMCCPayload(std::move(payload), time);
    }
}

// One entry per word, one frame apart: words are cut at every single space, so
// two adjacent spaces give an empty word and an empty payload one empty word.
// Every rate the parser steps at (those of the display codes) lasts a whole
// number of ticks per frame, so adding one frame duration per word is exactly
// AddFrames(1) without its division.
void CaptionFileParser::AppendSCCWords(const std::u16string& inPayload, TickTime inTime,
                                       const FrameRate& inStepRate) {
    const TickTime frameDuration = TickTime::FrameDuration(inStepRate);
    ChunkTokenizer tokenizer(inPayload, u' ');
    do {
        CaptionFileEntry& entry = mEntries.emplace_back();
        entry.mTime = inTime;
        tokenizer.NextToken(entry.mText);
        inTime += frameDuration;
    } while (!tokenizer.IsExhausted());
}

// Consecutive lines at the same time make one entry, their texts joined in order.
void CaptionFileParser::AppendMCCPayload(std::u16string&& inPayload, const TickTime& inTime) {
    if (!mEntries.empty() && mEntries.back().mTime == inTime) {
        mEntries.back().mText += inPayload;
    } else {
        mEntries.push_back(CaptionFileEntry{inTime, std::move(inPayload)});
    }
}

// The constant key, one space and the rest of the line are appended: the
// line's own first word is not kept.
void CaptionFileParser::HandleSCCHeaderLine(const std::u16string& inLine) {
    ChunkTokenizer tokenizer(inLine, u' ');
    tokenizer.NextToken();
    mFileFormat.append(kSCCHeaderKey.data(), kSCCHeaderKey.size());
    mFileFormat += u' ';
    mFileFormat += tokenizer.Rest();
    RemoveTrailingSpacesAndTabs(mFileFormat);
}

// An unknown value keeps the current display code; rate and code are set in
// either case, and from here on they hold in SCC mode too.
void CaptionFileParser::HandleTimeCodeRateLine(const std::u16string& inLine) {
    mTimeCodeRate = GetHeaderValue(inLine);
    TimeDisplay display = mTimeDisplay;
    LookUpTimeCodeRate(mTimeCodeRate, display);
    mFrameRate = GetFrameRateForTimeDisplay(display, kFrameRate_Zero);
    mTimeDisplay = display;
    mTimeCodeRateRead = true;
}

}  // namespace krocaptioning
