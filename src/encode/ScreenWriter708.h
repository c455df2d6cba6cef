// Brings the windows of a 708 service to a wanted screen with as few codes
// as it can: windows defined where they stand on the caption grid, only the
// rows and cells that differ written (a carriage return when a window's rows
// rolled up by one), pen attributes and colours sent when they change, and
// windows shown, hidden, toggled or deleted. Every code written is decoded
// into a model by the library's own 708 decoder, so each next update starts
// from what a receiver shows after the codes so far.
#pragma once

#include "decode708/Caption708Decoder.h"
#include "encode/Commands708.h"

#include <krocaptioning/CaptioningModel>

#include <array>
#include <cstdint>

namespace krocaptioning {

// What one 708 window should show: the cells of a source window (a 608
// memory, or a window holding a cue's text) from its row mSourceRow and
// column mSourceColumn on, mRows x mColumns of them, standing at mTop, mLeft
// of the caption grid. Source rows mSkipFirst..mSkipLast are left out (shown
// by another window). A target without a source has no window.
struct TargetWindow708 {
    const CaptioningModelWindow* mSource = nullptr;
    std::int32_t mSourceRow = 0;
    std::int32_t mSourceColumn = 0;
    std::int32_t mSkipFirst = 1;
    std::int32_t mSkipLast = 0;
    std::int32_t mTop = 0;
    std::int32_t mLeft = 0;
    std::int32_t mRows = 1;
    std::int32_t mColumns = 1;
    bool mVisible = false;
};
// By 708 window id.
using TargetScreen708 = std::array<TargetWindow708, kWindowSlots>;

class ScreenWriter708 {
public:
    ScreenWriter708();

    // Appends to ioCodes what turns the service's screen into inTarget:
    // a window whose target has no cell is deleted (all windows at once when
    // none is left, which decoders take as a point to start from).
    void Update(const TargetScreen708& inTarget, Codes708& ioCodes);

    // The service's screen after every code so far.
    const CaptioningModel& GetModel() const { return *mDecoder.GetModel(); }
    // Characters no 708 code set holds, sent as look-alikes or spaces.
    std::int32_t GetReplacedCharacters() const { return mReplaced; }
    const std::u16string& GetReplacedExamples() const { return mReplacedExamples; }

private:
    void Emit(const Code708& inCode, Codes708& ioCodes);
    bool NeedsContent(std::int32_t inID, const TargetWindow708& inTarget) const;
    void Define(std::int32_t inID, const TargetWindow708& inTarget, Codes708& ioCodes);
    void WriteContent(std::int32_t inID, const TargetWindow708& inTarget, Codes708& ioCodes);
    void WriteRow(std::int32_t inID, const TargetWindow708& inTarget, std::int32_t inRow, Codes708& ioCodes);
    void SelectWindow(std::int32_t inID, Codes708& ioCodes);
    void MovePen(std::int32_t inRow, std::int32_t inColumn, Codes708& ioCodes);
    void WriteCell(const CaptioningModelCell& inCell, Codes708& ioCodes);

    Caption708Decoder mDecoder;
    // Pen attributes and colours sent since the window was last selected or
    // defined (receivers keep a pen per window).
    bool mPenSent = false;
    // Codes made before they are emitted, kept from call to call.
    Codes708 mScratch;
    std::int32_t mReplaced = 0;
    std::u16string mReplacedExamples;
};

}  // namespace krocaptioning
