#include "encode/RowCodes608.h"

#include "encode/CharacterMap608.h"

namespace krocaptioning {
namespace {

constexpr std::int32_t kColumns = 32;

// One step of a style change: a mid-row code, or the black foreground
// attribute (sent after a space, which it replaces).
struct StyleStep {
    bool mBlack = false;
    CaptionCueColor mColor = kCaptionCueColor_White;
    bool mItalic = false;
    bool mUnderline = false;
};

// The steps from inFrom to inTo, at most three. A colour mid-row code ends
// italics and sets underline; the italics code keeps the colour; the black
// attribute changes neither italics nor a set underline.
int StyleSteps(const Style608& inFrom, const Style608& inTo, StyleStep (&outSteps)[3]) {
    if (inFrom == inTo) return 0;
    int count = 0;
    if (inTo.mColor != kCaptionCueColor_Black) {
        // Italics in the colour already in use need only the italics code.
        if (!inTo.mItalic || inFrom.mColor != inTo.mColor) {
            outSteps[count++] = StyleStep{false, inTo.mColor, false, inTo.mUnderline};
        }
    } else {
        const bool reset = (inFrom.mItalic && !inTo.mItalic) || (inFrom.mUnderline && !inTo.mUnderline);
        if (reset) outSteps[count++] = StyleStep{false, kCaptionCueColor_White, false, false};
        if (reset || inFrom.mColor != kCaptionCueColor_Black || inFrom.mUnderline != inTo.mUnderline) {
            if (!(inTo.mItalic && !reset && inFrom.mColor == kCaptionCueColor_Black)) {
                outSteps[count++] = StyleStep{true, kCaptionCueColor_Black, false, inTo.mUnderline};
            }
        }
    }
    if (inTo.mItalic) outSteps[count++] = StyleStep{false, inTo.mColor, true, inTo.mUnderline};
    return count;
}

// The style the pen has after an indent preamble address code for a row
// whose first cell has inFirst.
Style608 IndentStyle(const Style608& inFirst) {
    Style608 style;
    style.mUnderline = inFirst.mColor == kCaptionCueColor_White && !inFirst.mItalic && inFirst.mUnderline;
    return style;
}

// Walks the row: for each cell, the style steps before it and whether the
// cell itself is sent (a space may be taken by a step).
template <class Visit>
void WalkRow(const StyledCell* inBegin, const StyledCell* inEnd, Style608 inStart, Visit&& inVisit) {
    Style608 current = inStart;
    for (const StyledCell* cell = inBegin; cell != inEnd; ++cell) {
        // Spaces take no style worth changing for: a change waits for the
        // next character that is not a space, and its codes take the place
        // of the spaces before it.
        if (cell->mUnit == u' ') {
            const StyledCell* next = cell;
            while (next != inEnd && next->mUnit == u' ') ++next;
            if (next != inEnd && next->mStyle != current) {
                // Spaces up to next: the change is made there, in place of
                // as many of these spaces as it has steps.
                StyleStep steps[3];
                const int count = StyleSteps(current, next->mStyle, steps);
                const std::ptrdiff_t spaces = next - cell;
                const std::ptrdiff_t kept = spaces > count ? spaces - count : 0;
                for (std::ptrdiff_t i = 0; i < kept; ++i) inVisit(nullptr, 0, cell + i);
                // Steps that no space could take still take their column.
                inVisit(steps, count, nullptr);
                current = next->mStyle;
                cell = next - 1;
                continue;
            }
        }
        StyleStep steps[3];
        const int count = StyleSteps(current, cell->mStyle, steps);
        inVisit(steps, count, cell);
        current = cell->mStyle;
    }
}

// Collects basic characters two to a pair.
class PairPacker {
public:
    explicit PairPacker(Units608& ioUnits) : mUnits(ioUnits) {}
    ~PairPacker() { Flush(); }
    void Basic(std::uint8_t inByte) {
        if (mPending) {
            mUnits.push_back(Unit608{mFirst, inByte, false});
            mPending = false;
        } else {
            mFirst = inByte;
            mPending = true;
        }
    }
    void Control(const Unit608& inUnit) {
        Flush();
        mUnits.push_back(inUnit);
    }
    void Flush() {
        if (mPending) mUnits.push_back(Unit608{mFirst, 0x00, false});
        mPending = false;
    }

private:
    Units608& mUnits;
    std::uint8_t mFirst = 0;
    bool mPending = false;
};

void SendStep(const StyleStep& inStep, const Channel608& inChannel, PairPacker& ioPacker) {
    if (inStep.mBlack) {
        ioPacker.Basic(0x20);
        ioPacker.Control(BlackForegroundUnit(inStep.mUnderline, inChannel));
        return;
    }
    Unit608 unit;
    if (MidRowUnit(inStep.mColor, inStep.mItalic, inStep.mUnderline, inChannel, unit)) ioPacker.Control(unit);
}

void SendCharacter(char16_t inUnit, const Channel608& inChannel, PairPacker& ioPacker) {
    Code608Character code;
    if (!Find608Character(inUnit, code)) Find608Replacement(inUnit, code);
    const std::uint8_t channelBit = inChannel.mChannel == 2 ? 0x08 : 0x00;
    switch (code.mKind) {
        case Code608Character::kKind_Basic:
            ioPacker.Basic(code.mFirst);
            break;
        case Code608Character::kKind_Special:
            ioPacker.Control(Unit608{static_cast<std::uint8_t>(code.mFirst | channelBit), code.mSecond, true});
            break;
        case Code608Character::kKind_Extended:
            ioPacker.Basic(code.mFallback);
            ioPacker.Control(Unit608{static_cast<std::uint8_t>(code.mFirst | channelBit), code.mSecond, true});
            break;
    }
}

}  // namespace

std::int32_t RowWidth(const StyledCell* inBegin, const StyledCell* inEnd) {
    if (inBegin == inEnd) return 0;
    std::int32_t width = 0;
    WalkRow(inBegin, inEnd, IndentStyle(inBegin->mStyle), [&](const StyleStep*, int inSteps, const StyledCell* inCell) {
        width += inSteps + (inCell ? 1 : 0);
    });
    // An extended character replaces the fallback before it by a backspace,
    // which in the last column would take the character before: a row never
    // ends there with one.
    Code608Character code;
    if (Find608Character((inEnd - 1)->mUnit, code) && code.mKind == Code608Character::kKind_Extended) ++width;
    return width;
}

void AppendRowUnits(std::int32_t inRow, std::int32_t inColumn, const StyledCells& inCells,
                    const Channel608& inChannel, Units608& ioUnits) {
    if (inCells.empty()) return;
    const StyledCell* begin = inCells.data();
    const StyledCell* end = begin + inCells.size();
    PairPacker packer(ioUnits);
    Unit608 preamble;
    Style608 start;
    if (inColumn == 0 && StylePreambleUnit(inRow, begin->mStyle, inChannel, preamble)) {
        // At the first column the preamble address code itself carries the style.
        packer.Control(preamble);
        start = begin->mStyle;
    } else {
        const std::int32_t column = inColumn < 0 ? 0 : (inColumn > kColumns - 1 ? kColumns - 1 : inColumn);
        start = IndentStyle(begin->mStyle);
        packer.Control(IndentPreambleUnit(inRow, column / 4 * 4, start.mUnderline, inChannel));
        if (column % 4 != 0) packer.Control(TabOffsetUnit(column % 4, inChannel));
    }
    WalkRow(begin, end, start, [&](const StyleStep* inSteps, int inCount, const StyledCell* inCell) {
        for (int i = 0; i < inCount; ++i) SendStep(inSteps[i], inChannel, packer);
        if (inCell) SendCharacter(inCell->mUnit, inChannel, packer);
    });
}

}  // namespace krocaptioning
