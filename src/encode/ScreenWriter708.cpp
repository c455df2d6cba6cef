/*
 * Brings a 708 decoder's windows to a target screen by sending codes for what differs. Each code
 * sent goes through Emit, which also decodes it into a private model, and the comparisons that
 * decide what to send next are made against that model. Update settles visibility first, has
 * WriteContent rebuild or patch the windows that differ, then displays the new ones and deletes
 * those no longer wanted. Several methods clear and refill the same mScratch, so codes built there
 * must be emitted before another of them is called.
 */
#include "encode/ScreenWriter708.h"

#include "encode/Grid708.h"

namespace krocaptioning {
namespace {

// Window style 2: transparent fill, left to right, no border. Pen style 1:
// the default font without edges; every cell's own attributes follow.
constexpr std::int32_t kWindowStyle = 2;
constexpr std::int32_t kPenStyle = 1;
// Cells that already show what they should are written again rather than
// jumped over when the jump (a set pen location) would cost more.
constexpr std::int32_t kLongestRewrite = 2;
// A row losing at most this many cells at its end loses them by backspaces.
constexpr std::int32_t kMostBackSpaces = 3;

// IDs must be 0 to 7: the bit of a higher one is lost in the cast to a byte.
std::uint8_t Bit(std::int32_t inID) { return static_cast<std::uint8_t>(1u << inID); }

const CaptioningModelCell* TargetCell(const TargetWindow708& inTarget, std::int32_t inRow, std::int32_t inColumn) {
    const std::int32_t row = inTarget.mSourceRow + inRow;
    const std::int32_t column = inTarget.mSourceColumn + inColumn;
    // The skipped range is given in rows of the source, not of the target window, and its rows
    // read as empty.
    if (row >= inTarget.mSkipFirst && row <= inTarget.mSkipLast) return nullptr;
    // A target may reach past the edges of its source; what lies outside reads as empty too.
    if (row < 0 || row >= kRowSlots || column < 0 || column >= kCellSlots) return nullptr;
    const CaptioningModelRow* source = inTarget.mSource->PeekRow(row);
    return source ? source->PeekCell(column) : nullptr;
}

const CaptioningModelCell* ShownCell(const CaptioningModelWindow* inWindow, std::int32_t inRow, std::int32_t inColumn) {
    // A window that does not exist compares like one without cells.
    if (!inWindow) return nullptr;
    const CaptioningModelRow* row = inWindow->PeekRow(inRow);
    return row ? row->PeekCell(inColumn) : nullptr;
}

char16_t ShownCharacter(char16_t inUnit) {
    // G0 and G1 show their own code points (most text); the rest by their codes.
    if ((inUnit >= 0x20 && inUnit <= 0x7E) || (inUnit >= 0xA0 && inUnit <= 0xFF)) return inUnit;
    Code708 code;
    Encode708Character(inUnit, code);
    return Get708ShownCharacter(code);
}

// The shown cell is what the target cell becomes once written.
bool SameCell(const CaptioningModelCell* inTarget, const CaptioningModelCell* inShown) {
    if (!inTarget || !inShown) return inTarget == inShown;
    // The target's character is compared as it will look once encoded. Compared as it stands, one
    // that had to be replaced would differ each time and be sent again on every update.
    return inShown->GetCharacter() == ShownCharacter(inTarget->GetCharacter()) &&
           inShown->GetTextAttributes() == inTarget->GetTextAttributes();
}

// The two row numbers are separate so that WriteContent can also compare a target row with the
// shown row below it, which is how it finds a roll-up.
bool SameRow(const TargetWindow708& inTarget, std::int32_t inTargetRow, const CaptioningModelWindow* inWindow,
             std::int32_t inShownRow) {
    for (std::int32_t column = 0; column < inTarget.mColumns; ++column) {
        if (!SameCell(TargetCell(inTarget, inTargetRow, column), ShownCell(inWindow, inShownRow, column))) return false;
    }
    return true;
}

bool TargetRowEmpty(const TargetWindow708& inTarget, std::int32_t inRow) {
    for (std::int32_t column = 0; column < inTarget.mColumns; ++column) {
        if (TargetCell(inTarget, inRow, column)) return false;
    }
    return true;
}

bool TargetHasCells(const TargetWindow708& inTarget) {
    // TargetCell dereferences mSource, so a target without one is turned away here, and Update
    // then treats its window as not wanted.
    if (!inTarget.mSource) return false;
    for (std::int32_t row = 0; row < inTarget.mRows; ++row) {
        if (!TargetRowEmpty(inTarget, row)) return true;
    }
    return false;
}

bool SameGeometry(const CaptioningModelWindow& inWindow, const TargetWindow708& inTarget) {
    return inWindow.GetRowCount() == inTarget.mRows && inWindow.GetColumnCount() == inTarget.mColumns;
}

bool SameAnchor(const CaptioningModelWindow& inWindow, const TargetWindow708& inTarget) {
    std::int32_t horizontal = 0;
    std::int32_t vertical = 0;
    bool relative = false;
    inWindow.GetAnchorPosition(horizontal, vertical, relative);
    // The anchors are compared in percent, after the same conversion Define uses, so the rounding
    // cannot make a window Define placed look moved. An anchor that is not relative counts as
    // different.
    return relative && horizontal == GridColumnToAnchor(inTarget.mLeft) && vertical == GridRowToAnchor(inTarget.mTop) &&
           inWindow.GetAnchorID() == CaptioningModelWindow::kAnchorID_UpperLeft;
}

// The pen attributes SPA sets, and the colours SPC sets.
bool SamePenAttributes(const TextAttributes& inA, const TextAttributes& inB) {
    return inA.GetTextSize() == inB.GetTextSize() && inA.GetTextOffset() == inB.GetTextOffset() &&
           inA.GetTextTag() == inB.GetTextTag() && inA.GetFontStyle() == inB.GetFontStyle() &&
           inA.GetTextEdge() == inB.GetTextEdge() && inA.IsItalic() == inB.IsItalic() &&
           inA.IsUnderlined() == inB.IsUnderlined();
}

bool SamePenColors(const TextAttributes& inA, const TextAttributes& inB) {
    return inA.GetForegroundColor().GetRawColor() == inB.GetForegroundColor().GetRawColor() &&
           inA.GetBackgroundColor().GetRawColor() == inB.GetBackgroundColor().GetRawColor() &&
           inA.GetForegroundEdgeColor().GetRawColor() == inB.GetForegroundEdgeColor().GetRawColor();
}

}  // namespace

ScreenWriter708::ScreenWriter708() : mDecoder(CaptioningModelPtr(new CaptioningModel())) {}

void ScreenWriter708::Emit(const Code708& inCode, Codes708& ioCodes) {
    ioCodes.push_back(inCode);
    // Callers look at the model right after this for the pen, the current window and the cells, so
    // a code pushed to ioCodes without being decoded here would make their next choices wrong.
    mDecoder.DecodeBytes(inCode.mBytes, inCode.mBytes + inCode.mSize);
}

bool ScreenWriter708::NeedsContent(std::int32_t inID, const TargetWindow708& inTarget) const {
    const CaptioningModelWindow* window = GetModel().PeekWindow(inID);
    // Size comes before cells because SameRow looks only at the target's columns and would miss
    // cells shown beyond them.
    if (!window || !SameGeometry(*window, inTarget) || !SameAnchor(*window, inTarget)) return true;
    for (std::int32_t row = 0; row < inTarget.mRows; ++row) {
        if (!SameRow(inTarget, row, window, row)) return true;
    }
    return false;
}

void ScreenWriter708::Update(const TargetScreen708& inTarget, Codes708& ioCodes) {
    Codes708& codes = mScratch;
    codes.clear();
    std::array<bool, kWindowSlots> wanted{};
    std::uint8_t existing = 0;
    std::uint8_t unwanted = 0;
    for (std::int32_t id = 0; id < kWindowSlots; ++id) {
        // A target without a single cell is not wanted, even if it is marked visible: its window
        // is deleted at the end rather than kept empty.
        wanted[id] = TargetHasCells(inTarget[id]);
        if (!GetModel().PeekWindow(id)) continue;
        existing |= Bit(id);
        if (!wanted[id]) unwanted |= Bit(id);
    }
    std::array<bool, kWindowSlots> needs{};
    std::uint8_t show = 0;
    std::uint8_t hide = 0;
    for (std::int32_t id = 0; id < kWindowSlots; ++id) {
        if (!wanted[id]) continue;
        needs[id] = NeedsContent(id, inTarget[id]);
        const CaptioningModelWindow* window = GetModel().PeekWindow(id);
        if (!window || window->GetVisible() == inTarget[id].mVisible) continue;
        // A window that must be visible but still needs content waits for the display code after
        // the writing. Hiding does not wait, so a window to be hidden is changed off screen.
        if (inTarget[id].mVisible && !needs[id]) show |= Bit(id);
        if (!inTarget[id].mVisible) hide |= Bit(id);
    }
    // What is ready goes on screen first (a swap of two windows is one
    // toggle), then a window about to change leaves it.
    codes.clear();
    if (show != 0 && hide != 0) {
        // Each bit here marks a window whose visibility is the opposite of the target's, so one
        // toggle puts them all right: showing window 0 (0x01) and hiding window 1 (0x02) becomes
        // toggle 0x03.
        AppendToggleWindows(static_cast<std::uint8_t>(show | hide), codes);
    } else {
        if (show != 0) AppendDisplayWindows(show, codes);
        if (hide != 0) AppendHideWindows(hide, codes);
    }
    // This empties the use of mScratch before WriteContent and the methods it calls fill it again.
    for (const Code708& code : codes) Emit(code, ioCodes);

    // Windows on screen change first; windows loaded off screen after them.
    for (const bool visible : {true, false}) {
        for (std::int32_t id = 0; id < kWindowSlots; ++id) {
            if (needs[id] && inTarget[id].mVisible == visible) WriteContent(id, inTarget[id], ioCodes);
        }
    }
    // Define makes a new window hidden, so those meant to be visible are displayed now, together
    // and with their cells already in place.
    show = 0;
    for (std::int32_t id = 0; id < kWindowSlots; ++id) {
        const CaptioningModelWindow* window = GetModel().PeekWindow(id);
        if (needs[id] && inTarget[id].mVisible && window && !window->GetVisible()) show |= Bit(id);
    }
    if (show != 0) {
        codes.clear();
        AppendDisplayWindows(show, codes);
        Emit(codes.back(), ioCodes);
    }
    // Windows no longer wanted go last, so that a window replaced by another
    // stays until the other is on screen. Deleting every window tells
    // decoders they may start here.
    if (unwanted != 0) {
        // Counted again because WriteContent may have made windows since the first count.
        existing = 0;
        for (std::int32_t id = 0; id < kWindowSlots; ++id) {
            if (GetModel().PeekWindow(id)) existing |= Bit(id);
        }
        codes.clear();
        // If windows 0 and 1 exist and neither is wanted, both masks are 0x03 and 0xFF is sent. If
        // window 2 was just made, existing is 0x07 and only 0x03 is deleted.
        AppendDeleteWindows(unwanted == existing ? 0xFF : unwanted, codes);
        Emit(codes.back(), ioCodes);
    }
}

void ScreenWriter708::Define(std::int32_t inID, const TargetWindow708& inTarget, Codes708& ioCodes) {
    const CaptioningModelWindow* window = GetModel().PeekWindow(inID);
    WindowDefinition708 definition;
    definition.mWindow = inID;
    // An existing window keeps its visibility when it is moved; a new one starts hidden until
    // Update displays it.
    definition.mVisible = window && window->GetVisible();
    // Row 14 becomes 1400 / 15 = 93 percent, and SameAnchor expects exactly this rounded-down
    // value.
    definition.mAnchorVertical = GridRowToAnchor(inTarget.mTop);
    definition.mAnchorHorizontal = GridColumnToAnchor(inTarget.mLeft);
    definition.mRows = inTarget.mRows;
    definition.mColumns = inTarget.mColumns;
    definition.mWindowStyle = kWindowStyle;
    definition.mPenStyle = kPenStyle;
    Codes708& codes = mScratch;
    codes.clear();
    AppendDefineWindow(definition, codes);
    Emit(codes.back(), ioCodes);
    // The definition carries a pen style, so the next cell sends its attributes and colours
    // whatever the pen seems to hold.
    mPenSent = false;
}

void ScreenWriter708::WriteContent(std::int32_t inID, const TargetWindow708& inTarget, Codes708& ioCodes) {
    const CaptioningModelWindow* window = GetModel().PeekWindow(inID);
    if (window && !SameGeometry(*window, inTarget)) {
        // Another size: the window starts anew.
        Codes708& codes = mScratch;
    codes.clear();
        AppendDeleteWindows(Bit(inID), codes);
        Emit(codes.back(), ioCodes);
        // The old pointer no longer stands for a window; clearing it also makes the next test call
        // Define.
        window = nullptr;
    }
    // Defining an existing window again moves it and keeps its cells.
    if (!window || !SameAnchor(*window, inTarget)) Define(inID, inTarget, ioCodes);
    SelectWindow(inID, ioCodes);
    // Looked up again, since Define may just have created the window.
    window = GetModel().PeekWindow(inID);

    // Rows that rolled up by one: a carriage return on the last row moves
    // them all, as a roll-up caption does.
    if (inTarget.mRows >= 2) {
        // Both counters are rows that would have to be written: asShown if the cells stay where
        // they are, scrolled after moving them up by one. With A, B, C shown and B, C, D wanted,
        // asShown is 3 and scrolled is 1, for the last row.
        std::int32_t asShown = 0;
        // Rolling up leaves the last row empty, so it needs writing only if the target has cells
        // there.
        std::int32_t scrolled = TargetRowEmpty(inTarget, inTarget.mRows - 1) ? 0 : 1;
        for (std::int32_t row = 0; row < inTarget.mRows; ++row) {
            if (!SameRow(inTarget, row, window, row)) ++asShown;
            if (row + 1 < inTarget.mRows && !SameRow(inTarget, row, window, row + 1)) ++scrolled;
        }
        if (scrolled < asShown) {
            const std::int32_t column = mDecoder.GetEditor().GetPenXLocation();
            // A carriage return scrolls only from the last row; higher up it would just move the
            // pen down. The column is kept, so nothing is sent when the pen is already on that
            // row.
            MovePen(inTarget.mRows - 1, column, ioCodes);
            Codes708& codes = mScratch;
    codes.clear();
            AppendCarriageReturn(codes);
            Emit(codes.back(), ioCodes);
        }
    }
    for (std::int32_t row = 0; row < inTarget.mRows; ++row) {
        // Compared afresh with the model, so rows the carriage return has put right are passed
        // over.
        if (!SameRow(inTarget, row, window, row)) WriteRow(inID, inTarget, row, ioCodes);
    }
}

void ScreenWriter708::WriteRow(std::int32_t inID, const TargetWindow708& inTarget, std::int32_t inRow,
                               Codes708& ioCodes) {
    const CaptioningModelWindow* window = GetModel().PeekWindow(inID);
    const std::int32_t columns = inTarget.mColumns;
    Codes708& codes = mScratch;
    codes.clear();
    // Cells to lose: a few at the end go by backspaces, else the row is
    // emptied (a horizontal carriage return) and written again.
    std::int32_t firstLost = -1;
    std::int32_t lastLost = -1;
    bool lostRun = true;
    for (std::int32_t column = 0; column < columns; ++column) {
        // A lost cell is one shown now that the target leaves empty. Writing characters cannot
        // remove it, so it is dealt with before the cells are written.
        const bool lost = !TargetCell(inTarget, inRow, column) && ShownCell(window, inRow, column);
        if (!lost) continue;
        if (lastLost >= 0 && lastLost != column - 1) lostRun = false;
        if (firstLost < 0) firstLost = column;
        lastLost = column;
    }
    if (firstLost >= 0) {
        // Backspaces need the pen one column after the last lost cell. If that cell is in the
        // window's last column there is no such place, and the row is emptied instead.
        bool endsRow = lastLost + 1 < columns;
        for (std::int32_t column = lastLost + 1; column < columns && endsRow; ++column) {
            endsRow = !TargetCell(inTarget, inRow, column) && !ShownCell(window, inRow, column);
        }
        // With columns 0 to 11 shown and 0 to 9 wanted in a wider window, firstLost is 10 and
        // lastLost 11: the pen goes to column 12 and two backspaces follow.
        if (lostRun && endsRow && lastLost - firstLost + 1 <= kMostBackSpaces) {
            MovePen(inRow, lastLost + 1, ioCodes);
            for (std::int32_t column = firstLost; column <= lastLost; ++column) {
                // Has to come after MovePen, which leaves its own code in the same scratch vector.
                codes.clear();
                AppendBackSpace(codes);
                Emit(codes.back(), ioCodes);
            }
        } else {
            MovePen(inRow, 0, ioCodes);
            codes.clear();
            AppendHorizontalCarriageReturn(codes);
            // The row is now empty in the model, so the loop below finds every target cell missing
            // and writes it again.
            Emit(codes.back(), ioCodes);
        }
    }
    for (std::int32_t column = 0; column < columns; ++column) {
        const CaptioningModelCell* target = TargetCell(inTarget, inRow, column);
        if (!target || SameCell(target, ShownCell(window, inRow, column))) continue;
        const CaptionPen& pen = window->GetPenState();
        // Copied, because the pen moves on as the cells in between are written.
        const std::int32_t from = pen.GetXPosition();
        // With the pen at column 5 and the next difference at 7, cells 5 and 6 are written again;
        // a difference at 8 is three away and gets a pen move.
        bool rewrite = pen.GetYPosition() == inRow && from < column && column - from <= kLongestRewrite;
        for (std::int32_t between = from; rewrite && between < column; ++between) {
            // An empty target cell in between has nothing to write, so the pen has to jump over
            // it.
            rewrite = TargetCell(inTarget, inRow, between) != nullptr;
        }
        if (rewrite) {
            for (std::int32_t between = from; between < column; ++between) {
                WriteCell(*TargetCell(inTarget, inRow, between), ioCodes);
            }
        } else {
            // In a run of neighbouring cells the pen is already here after the last character, and
            // MovePen sends nothing.
            MovePen(inRow, column, ioCodes);
        }
        WriteCell(*target, ioCodes);
    }
}

void ScreenWriter708::SelectWindow(std::int32_t inID, Codes708& ioCodes) {
    const CaptioningModelWindow* current = mDecoder.GetEditor().PeekCurrentWindow();
    if (current && current->GetWindowID() == inID) return;
    Codes708& codes = mScratch;
    codes.clear();
    AppendSetCurrentWindow(inID, codes);
    Emit(codes.back(), ioCodes);
    // The pen belongs to the window, so nothing sent for the previous one may be relied on.
    mPenSent = false;
}

void ScreenWriter708::MovePen(std::int32_t inRow, std::int32_t inColumn, Codes708& ioCodes) {
    const CaptioningModelEditor& editor = mDecoder.GetEditor();
    if (editor.GetPenYLocation() == inRow && editor.GetPenXLocation() == inColumn) return;
    Codes708& codes = mScratch;
    codes.clear();
    AppendSetPenLocation(inRow, inColumn, codes);
    Emit(codes.back(), ioCodes);
}

void ScreenWriter708::WriteCell(const CaptioningModelCell& inCell, Codes708& ioCodes) {
    const TextAttributes wanted = inCell.GetTextAttributes();
    const TextAttributes& pen = mDecoder.GetEditor().GetTextAttributes();
    Codes708& codes = mScratch;
    codes.clear();
    // Attributes and colours are checked separately, so a change of colour alone sends only the
    // colour code. Until mPenSent is set both go out, even when the model's pen already matches.
    if (!mPenSent || !SamePenAttributes(wanted, pen)) AppendSetPenAttributes(wanted, codes);
    if (!mPenSent || !SamePenColors(wanted, pen)) AppendSetPenColor(wanted, codes);
    mPenSent = true;
    Code708 character;
    // A failed lookup is only recorded: the code left in character is still sent, and
    // ShownCharacter relies on the same one. The count goes up with each write, so a cell written
    // twice counts twice, while the examples hold a character once.
    if (!Encode708Character(inCell.GetCharacter(), character)) {
        ++mReplaced;
        if (mReplacedExamples.find(inCell.GetCharacter()) == std::u16string::npos) {
            mReplacedExamples += inCell.GetCharacter();
        }
    }
    codes.push_back(character);
    // The pen codes were added first, so they take effect before the character is written.
    for (const Code708& code : codes) Emit(code, ioCodes);
}

}  // namespace krocaptioning
