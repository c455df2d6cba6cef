// The markup of SRT and WebVTT cue text: tags that style spans, entities, and
// SRT's {\...} override blocks.
#include "import/CueText.h"

#include <krocaptioning/Platform>

#include <cstddef>

namespace krocaptioning {
namespace {

// What an open tag changes; -1 leaves the enclosing style as it is.
struct StyleChange {
    std::int8_t mItalic = -1;
    std::int8_t mUnderline = -1;
    // Holds a CaptionCueColor as a plain number, so that -1 can stand beside the real colours as
    // "not set".
    std::int32_t mColor = -1;
};

// An entry of the reader's stack of open tags. The name is stored in lower case and without
// classes, the same form Close() looks for.
struct OpenTag {
    std::u16string mName;
    StyleChange mChange;
};

// LookUpColor() lowers its input before comparing, so a name added to the table must be in lower
// case to be found.
struct ColorName {
    const char16_t* mName;
    CaptionCueColor mColor;
};

// Colour names of <font color> and WebVTT classes (the eight 608 colours and
// the names the web gives some of them).
constexpr ColorName kColorNames[] = {
    {u"white", kCaptionCueColor_White},   {u"green", kCaptionCueColor_Green},
    {u"lime", kCaptionCueColor_Green},    {u"blue", kCaptionCueColor_Blue},
    {u"cyan", kCaptionCueColor_Cyan},     {u"aqua", kCaptionCueColor_Cyan},
    {u"red", kCaptionCueColor_Red},       {u"yellow", kCaptionCueColor_Yellow},
    {u"magenta", kCaptionCueColor_Magenta}, {u"fuchsia", kCaptionCueColor_Magenta},
    {u"black", kCaptionCueColor_Black},
};

struct EntityName {
    const char16_t* mName;
    char16_t mUnit;  // 0: the entity stands for nothing visible and is dropped
};

// Unlike tag and colour names, these are compared as written: "&amp;" is read, while "&AMP;" stays
// in the text as it is.
constexpr EntityName kEntities[] = {
    {u"amp", u'&'},       {u"lt", u'<'},   {u"gt", u'>'},   {u"nbsp", u'\u00A0'},
    {u"quot", u'"'},      {u"apos", u'\''}, {u"lrm", 0},    {u"rlm", 0},
};

// Lowers ASCII letters only and keeps the length, so a position found in the lowered text is also
// valid in the original. AttributeValue() depends on that.
std::u16string Lower(std::u16string inText) {
    for (char16_t& unit : inText) {
        if (unit >= u'A' && unit <= u'Z') {
            unit = static_cast<char16_t>(unit - u'A' + u'a');
        }
    }
    return inText;
}

// Gives -1 for a unit that is no hex digit; callers test the sign before they use the value.
int HexDigit(char16_t inUnit) {
    if (inUnit >= u'0' && inUnit <= u'9') return inUnit - u'0';
    if (inUnit >= u'a' && inUnit <= u'f') return inUnit - u'a' + 10;
    if (inUnit >= u'A' && inUnit <= u'F') return inUnit - u'A' + 10;
    return -1;
}

// A colour name or #RGB / #RRGGBB, each channel taken as on (at least half)
// or off, which gives exactly the eight 608 colours.
bool LookUpColor(const std::u16string& inText, CaptionCueColor& outColor) {
    const std::u16string name = Lower(inText);
    for (const ColorName& row : kColorNames) {
        if (name == row.mName) {
            outColor = row.mColor;
            return true;
        }
    }
    // Four units are '#' with one digit per channel, seven are '#' with two. The size test comes
    // first, so an empty text never reaches name[0].
    if ((name.size() != 4 && name.size() != 7) || name[0] != u'#') {
        return false;
    }
    const std::size_t width = name.size() == 4 ? 1 : 2;
    bool on[3] = {false, false, false};
    for (std::size_t channel = 0; channel < 3; ++channel) {
        // The first digit of a channel decides alone, since 8 or more means at least half. A
        // second digit must be valid but has no influence: "#7F80FF" gives off, on, on.
        const int high = HexDigit(name[1 + channel * width]);
        if (high < 0 || (width == 2 && HexDigit(name[2 + channel * width]) < 0)) {
            return false;
        }
        on[channel] = high >= 8;
    }
    // Index by red, green, blue bits.
    constexpr CaptionCueColor kByBits[8] = {
        kCaptionCueColor_Black, kCaptionCueColor_Blue,   kCaptionCueColor_Green,   kCaptionCueColor_Cyan,
        kCaptionCueColor_Red,   kCaptionCueColor_Magenta, kCaptionCueColor_Yellow, kCaptionCueColor_White,
    };
    // Red counts 4, green 2 and blue 1, so off, on, on is index 3, cyan. The order of kByBits must
    // follow these weights.
    outColor = kByBits[(on[0] ? 4 : 0) | (on[1] ? 2 : 0) | (on[2] ? 1 : 0)];
    return true;
}

// The value of attribute inName in a tag's text (quoted or not); empty when absent.
std::u16string AttributeValue(const std::u16string& inTag, const std::u16string& inName) {
    // The search runs on the lowered copy, so inName must be in lower case; the value itself is
    // cut from inTag and keeps its case.
    const std::u16string lower = Lower(inTag);
    std::size_t at = lower.find(inName);
    while (at != std::u16string::npos) {
        std::size_t position = at + inName.size();
        while (position < lower.size() && lower[position] == u' ') ++position;
        // A match counts as the attribute only when '=' follows, with or without spaces before it.
        // Otherwise the search goes on one unit further.
        if (position < lower.size() && lower[position] == u'=') {
            ++position;
            while (position < lower.size() && lower[position] == u' ') ++position;
            char16_t quote = 0;
            if (position < lower.size() && (lower[position] == u'"' || lower[position] == u'\'')) {
                quote = lower[position++];
            }
            // A quoted value runs to the same quote mark and may hold spaces; an unquoted one ends
            // at the first space. Without a closing quote the rest of the tag is taken.
            std::size_t end = position;
            while (end < inTag.size() && (quote ? inTag[end] != quote : inTag[end] != u' ')) ++end;
            return inTag.substr(position, end - position);
        }
        at = lower.find(inName, at + 1);
    }
    return std::u16string();
}

// Builds the cue's lines span by span.
class SpanBuilder {
public:
    // The first line is made here because Add() writes to the last line and needs one to exist.
    explicit SpanBuilder(CaptionCue& ioCue) : mCue(ioCue) { mCue.mLines.emplace_back(); }

    // Only remembers the style. The span is opened by the next Add(), so tags with no text between
    // them leave no empty spans.
    void SetStyle(bool inItalic, bool inUnderline, CaptionCueColor inColor) {
        mItalic = inItalic;
        mUnderline = inUnderline;
        mColor = inColor;
    }
    void Add(char16_t inUnit) {
        CaptionCueLine& line = mCue.mLines.back();
        // A new span starts only where the style really differs from the last one:
        // "<i>a</i><i>b</i>" becomes a single italic span "ab".
        if (line.empty() || line.back().mItalic != mItalic || line.back().mUnderline != mUnderline ||
            line.back().mColor != mColor) {
            CaptionCueSpan span;
            span.mItalic = mItalic;
            span.mUnderline = mUnderline;
            span.mColor = mColor;
            line.push_back(span);
        }
        line.back().mText += inUnit;
    }
    // The style stays as set, so text after the line break goes on in it, in a new span of the new
    // line.
    void NewLine() { mCue.mLines.emplace_back(); }

private:
    CaptionCue& mCue;
    bool mItalic = false;
    bool mUnderline = false;
    CaptionCueColor mColor = kCaptionCueColor_White;
};

// One reader serves a whole cue: its open tags and ruby state last from line to line, so a tag may
// open on one line and close on a later one.
class MarkupReader {
public:
    MarkupReader(CueMarkupDialect inDialect, CaptionCue& ioCue) : mDialect(inDialect), mCue(ioCue), mSpans(ioCue) {}

    // Each pass either consumes a complete tag, entity or override block, or adds one unit as
    // text. Markup that doesn't end on its own line is therefore shown as written, as the '<' in
    // "a < b".
    void ReadLine(const std::u16string& inText) {
        std::size_t position = 0;
        while (position < inText.size()) {
            const char16_t unit = inText[position];
            if (unit == u'<') {
                const std::size_t end = inText.find(u'>', position + 1);
                if (end != std::u16string::npos) {
                    ReadTag(inText.substr(position + 1, end - position - 1));
                    position = end + 1;
                    continue;
                }
            } else if (unit == u'&') {
                // ReadEntity() moves the position itself when it succeeds. Otherwise the position
                // is unchanged and the '&' falls through to AddText() below.
                if (ReadEntity(inText, position)) continue;
            } else if (unit == u'{' && mDialect == kCueMarkupDialect_SRT && position + 1 < inText.size() &&
                       inText[position + 1] == u'\\') {
                const std::size_t end = inText.find(u'}', position);
                if (end != std::u16string::npos) {
                    ReadOverride(inText.substr(position + 1, end - position - 1));
                    position = end + 1;
                    continue;
                }
            }
            AddText(unit == u'\t' ? u' ' : unit);
            ++position;
        }
    }
    void NextLine() { mSpans.NewLine(); }

private:
    void ReadTag(const std::u16string& inTag) {
        if (inTag.empty()) return;
        if (inTag[0] == u'/') {
            Close(Lower(TagName(inTag.substr(1))));
            return;
        }
        if (inTag[0] >= u'0' && inTag[0] <= u'9') {
            return;  // a timestamp inside the cue: karaoke timing, not shown
        }
        const std::u16string name = Lower(TagName(inTag));
        StyleChange change;
        if (name == u"i") {
            change.mItalic = 1;
        } else if (name == u"u") {
            change.mUnderline = 1;
        } else if (name == u"font") {
            // Has no value until LookUpColor() succeeds. With a missing or unknown colour the
            // change stays -1 and the enclosing colour goes on.
            CaptionCueColor color;
            if (LookUpColor(AttributeValue(inTag, u"color"), color)) change.mColor = color;
        } else if (name == u"c") {
            // Classes after the name: <c.yellow.bg_black>; the first colour wins.
            std::size_t dot = inTag.find(u'.');
            // For "c.yellow.bg_black" the first dot is at 1 and the next at 8, so six units from 2
            // on give "yellow" and the loop ends. An unknown class is passed over and the next one
            // tried.
            while (dot != std::u16string::npos && change.mColor < 0) {
                std::size_t next = inTag.find_first_of(u". ", dot + 1);
                CaptionCueColor color;
                if (LookUpColor(inTag.substr(dot + 1, next == std::u16string::npos ? next : next - dot - 1),
                                color)) {
                    change.mColor = color;
                }
                // A space ends the class list; dots after it belong to other text of the tag and
                // are not read as classes.
                dot = next != std::u16string::npos && inTag[next] == u'.' ? next : std::u16string::npos;
            }
        } else if (name == u"rt") {
            mRubyText = true;  // ruby annotations are not part of the line
        }
        // <b>, <v>, <lang>, <ruby> and tags of no known kind style nothing
        // here; they are still matched with their closing tag.
        mOpen.push_back(OpenTag{name, change});
        ApplyStyle();
    }

    // The tag's name: up to a space, a dot or the end.
    static std::u16string TagName(const std::u16string& inTag) {
        const std::size_t end = inTag.find_first_of(u" .\t");
        return end == std::u16string::npos ? inTag : inTag.substr(0, end);
    }

    // Closes the innermost open tag of that name together with all tags opened inside it: in
    // "<i><u>x</i>y" the "y" is neither italic nor underlined. A closing tag without a match
    // leaves the stack as it is.
    void Close(const std::u16string& inName) {
        for (std::size_t i = mOpen.size(); i-- > 0;) {
            if (mOpen[i].mName == inName) {
                mOpen.erase(mOpen.begin() + static_cast<std::ptrdiff_t>(i), mOpen.end());
                break;
            }
        }
        if (inName == u"rt") mRubyText = false;
        ApplyStyle();
    }

    // Works out the style anew from the outermost tag to the innermost, so the innermost setting
    // wins and closing a tag brings back what surrounds it. In "<font color=red>a<font
    // color=blue>b</font>c" the "c" is red again.
    void ApplyStyle() {
        bool italic = false;
        bool underline = false;
        CaptionCueColor color = kCaptionCueColor_White;
        for (const OpenTag& tag : mOpen) {
            if (tag.mChange.mItalic >= 0) italic = tag.mChange.mItalic != 0;
            if (tag.mChange.mUnderline >= 0) underline = tag.mChange.mUnderline != 0;
            if (tag.mChange.mColor >= 0) color = static_cast<CaptionCueColor>(tag.mChange.mColor);
        }
        mSpans.SetStyle(italic, underline, color);
    }

    // An entity at ioPosition; false (nothing read) when the '&' starts none.
    bool ReadEntity(const std::u16string& inText, std::size_t& ioPosition) {
        const std::size_t end = inText.find(u';', ioPosition + 1);
        // At most nine units may stand between '&' and ';', enough for "#x10FFFF" and "#1114111".
        // The limit keeps a plain '&' from pairing with a semicolon far behind it.
        if (end == std::u16string::npos || end - ioPosition > 10) return false;
        const std::u16string body = inText.substr(ioPosition + 1, end - ioPosition - 1);
        char32_t value = 0;
        bool known = false;
        if (body.size() > 1 && body[0] == u'#') {
            const bool hex = body[1] == u'x' || body[1] == u'X';
            // At least one digit must follow "#" or "#x".
            known = body.size() > (hex ? 2u : 1u);
            for (std::size_t i = hex ? 2 : 1; i < body.size() && known; ++i) {
                const int digit = HexDigit(body[i]);
                known = digit >= 0 && (hex || digit < 10);
                value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
                // Tested after each digit, which ends the loop before the value can overflow 32
                // bits.
                if (value > 0x10FFFF) known = false;
            }
        } else {
            for (const EntityName& row : kEntities) {
                if (body == row.mName) {
                    value = row.mUnit;
                    known = true;
                }
            }
            if (known && value == 0) {
                ioPosition = end + 1;  // a direction mark: nothing to show
                return true;
            }
        }
        // A numeric zero such as "&#0;" ends here and stays in the text; a named entity with unit
        // 0 was already dropped above.
        if (!known || value == 0) return false;
        // Values beyond 16 bits become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which
        // gives 0xD83D and 0xDE00.
        if (value > 0xFFFF) {
            value -= 0x10000;
            AddText(static_cast<char16_t>(0xD800 + (value >> 10)));
            AddText(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
        } else {
            AddText(static_cast<char16_t>(value));
        }
        ioPosition = end + 1;
        return true;
    }

    // All text passes through here, so ruby text is left out in one place while the tags and
    // entities within it are still read.
    void AddText(char16_t inUnit) {
        if (!mRubyText) mSpans.Add(inUnit);
    }

    // {\an1}-{\an9}: the numeric keypad's places. Other overrides are dropped.
    void ReadOverride(const std::u16string& inBlock) {
        // The block comes without its braces, and the search finds the override behind others too,
        // as in "\i1\an8".
        const std::size_t at = inBlock.find(u"\\an");
        if (at == std::u16string::npos || at + 3 >= inBlock.size()) return;
        const char16_t digit = inBlock[at + 3];
        if (digit < u'1' || digit > u'9') return;
        // For '8' the place is 7: column 7 % 3 = 1 is the centre and row 7 / 3 = 2 the top.
        const int place = digit - u'1';  // 0-2 bottom, 3-5 middle, 6-8 top
        // The placement belongs to the whole cue, wherever in the text the block stands; a later
        // block replaces an earlier one's choice.
        CaptionCuePlacement& placement = mCue.mPlacement;
        constexpr CaptionCuePlacement::Edge kColumns[3] = {CaptionCuePlacement::kEdge_Start,
                                                           CaptionCuePlacement::kEdge_Center,
                                                           CaptionCuePlacement::kEdge_End};
        placement.mAlign = kColumns[place % 3];
        placement.mPositionPercent = -1.0;
        if (place / 3 == 0) {
            placement.mVertical = CaptionCuePlacement::kVertical_Bottom;
        } else if (place / 3 == 1) {
            placement.mVertical = CaptionCuePlacement::kVertical_Percent;
            placement.mLinePercent = 50.0;
            placement.mLineEdge = CaptionCuePlacement::kEdge_Center;
        } else {
            placement.mVertical = CaptionCuePlacement::kVertical_Line;
            placement.mLine = 0;
            placement.mLineEdge = CaptionCuePlacement::kEdge_Start;
        }
    }

    CueMarkupDialect mDialect;
    CaptionCue& mCue;
    SpanBuilder mSpans;
    std::vector<OpenTag> mOpen;
    bool mRubyText = false;
};

}  // namespace

void ReadCueMarkup(const std::vector<std::string_view>& inLines, CueMarkupDialect inDialect, CaptionCue& ioCue) {
    // Must come before the reader is made, since its SpanBuilder adds the first line on
    // construction. The cue's placement is not reset here and changes only through an override
    // block.
    ioCue.mLines.clear();
    MarkupReader reader(inDialect, ioCue);
    for (std::size_t i = 0; i < inLines.size(); ++i) {
        // The first line already exists, so only the later ones are added.
        if (i > 0) reader.NextLine();
        reader.ReadLine(krocore::UTF8to16(std::string(inLines[i])));
    }
    // A cue without text has no lines rather than one empty line.
    if (ioCue.mLines.size() == 1 && ioCue.mLines[0].empty()) ioCue.mLines.clear();
}

}  // namespace krocaptioning
