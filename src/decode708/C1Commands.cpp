/*
 * Carries out C1 commands on the decoder's model and editor. RunC1Command finds the table row of
 * the command byte, reads that row's parameter bytes from the cursor and calls its handler, which
 * parses them into optional fields and applies those present. A command cut short by the end of
 * the block therefore still takes effect as far as its bytes reach, and the return value reports
 * the cut. Pen changes go through the editor, while visibility and window definitions are written
 * to windows fetched from the model.
 */
#include "decode708/C1Commands.h"

#include "decode708/Caption708Decoder.h"
#include "decode708/CodeSpaces.h"

namespace krocaptioning {

namespace {

// Walks the rows with next holding the first byte not yet covered, so a gap, an overlap, a
// reversed range or a misplaced row gives false. Each byte of a row is also looked up in the code
// space table: 0x98 to 0x9F must all be kC1 with 6 parameter bytes.
constexpr bool C1TableAgreesWithCodeSpaces() {
    std::int32_t next = 0x80;
    for (const C1Command& command : kC1Commands) {
        if (command.mFirst != next || command.mLast < command.mFirst) return false;
        for (std::int32_t code = command.mFirst; code <= command.mLast; ++code) {
            const CodeRange& range = FindBaseCode(static_cast<std::uint8_t>(code));
            if (range.mSpace != CodeSpace::kC1 || range.mParameterBytes != command.mParameterBytes) return false;
        }
        next = command.mLast + 1;
    }
    // A table that stops early passes the loop and is caught here: ending at 0x97 would leave next
    // at 0x98.
    return next == 0xA0;
}
static_assert(C1TableAgreesWithCodeSpaces(), "C1 command table and code space table disagree");

// Calls inVisit(id) for every window whose bit is set, from window 0 to 7.
template <class Visit>
void ForEachWindowInBitmap(std::uint8_t inBitmap, Visit inVisit) {
    for (std::int32_t id = 0; id < kWindowSlots; ++id) {
        // Bit n selects window n, so 0x05 visits window 0 and then window 2.
        if (inBitmap & (1u << id)) inVisit(id);
    }
}

// Calls inVisit(window) for every window of the bitmap that exists.
template <class Visit>
void ForEachExistingWindowInBitmap(const CaptioningModel& inModel, std::uint8_t inBitmap, Visit inVisit) {
    ForEachWindowInBitmap(inBitmap, [&](std::int32_t inID) {
        // A window that does not exist tests false and is passed over, so showing, hiding or
        // toggling it does not create it.
        if (const CaptioningModelWindowPtr window = inModel.GetWindow(inID)) inVisit(*window);
    });
}

// Clearing or deleting with this bitmap also marks a reset as seen, whether or not all eight
// windows exist.
constexpr std::uint8_t kAllWindows = 0xFF;

// Changes the attributes in place. An empty field means its byte was missing and keeps the old
// value: with one byte read, size, offset and tag change while font style, edge, underline and
// italic stay.
void ApplyPenAttributes(TextAttributes& ioAttributes, const PenAttributesParameters& inParameters) {
    if (inParameters.mSize) ioAttributes.SetTextSize(*inParameters.mSize);
    if (inParameters.mOffset) ioAttributes.SetTextOffset(*inParameters.mOffset);
    if (inParameters.mTag) ioAttributes.SetTextTag(*inParameters.mTag);
    if (inParameters.mFontStyle) ioAttributes.SetFontStyle(*inParameters.mFontStyle);
    if (inParameters.mEdge) ioAttributes.SetTextEdge(*inParameters.mEdge);
    if (inParameters.mUnderlined) ioAttributes.SetUnderlined(*inParameters.mUnderlined);
    if (inParameters.mItalic) ioAttributes.SetItalic(*inParameters.mItalic);
}

// Each colour has its own byte, so a command cut after two bytes sets foreground and background
// and keeps the edge colour.
void ApplyPenColor(CaptioningModelEditor& ioEditor, const PenColorParameters& inParameters) {
    if (inParameters.mForeground) ioEditor.SetForegroundColor(*inParameters.mForeground);
    if (inParameters.mBackground) ioEditor.SetBackgroundColor(*inParameters.mBackground);
    if (inParameters.mEdge) ioEditor.SetForegroundEdgeColor(*inParameters.mEdge);
}

void ApplyPenLocation(CaptioningModelEditor& ioEditor, const PenLocationParameters& inParameters) {
    if (inParameters.mRow) ioEditor.SetPenYLocation(*inParameters.mRow);
    if (inParameters.mColumn) ioEditor.SetPenXLocation(*inParameters.mColumn);
}

void ApplyWindowAttributes(CaptioningModelEditor& ioEditor, const WindowAttributesParameters& inParameters) {
    if (inParameters.mFill) ioEditor.SetWindowFillColor(*inParameters.mFill);
    if (inParameters.mBorderColor) ioEditor.SetWindowBorderColor(*inParameters.mBorderColor);
    // Print direction before scroll direction: each sets its partner.
    if (inParameters.mPrintDirection) ioEditor.SetPrintDirection(*inParameters.mPrintDirection);
    // Both directions come from the third parameter byte, so they are present or absent together.
    if (inParameters.mScrollDirection) ioEditor.SetScrollDirection(*inParameters.mScrollDirection);
    if (inParameters.mJustification) ioEditor.SetWindowJustification(*inParameters.mJustification);
    if (inParameters.mBorderType) ioEditor.SetWindowBorderType(*inParameters.mBorderType);
}

void ApplyDefineWindow(CaptioningModel& ioModel, CaptioningModelEditor& ioEditor,
                       const DefineWindowParameters& inParameters) {
    // An existing window keeps its contents and the settings not named here.
    CaptioningModelWindowPtr window = ioModel.GetWindow(inParameters.mWindow);
    // The first lookup gave nothing, so the pointer has to be fetched again once the model has
    // created the window.
    if (!window) {
        ioModel.DefineWindow(inParameters.mWindow);
        window = ioModel.GetWindow(inParameters.mWindow);
    }
    if (inParameters.mVisible) window->SetVisible(*inParameters.mVisible);
    if (inParameters.mPriority) window->SetWindowPriority(*inParameters.mPriority);
    // Written without a presence test, unlike the settings around it: a command cut before its
    // anchor bytes moves an existing window to position 0, 0.
    window->SetAnchorPosition(inParameters.mAnchorHorizontal, inParameters.mAnchorVertical,
                              inParameters.mAnchorRelative);
    if (inParameters.mAnchorPoint) window->SetAnchorID(*inParameters.mAnchorPoint);
    if (inParameters.mRowCount) window->SetRowCount(*inParameters.mRowCount);
    if (inParameters.mColumnCount) window->SetColumnCount(*inParameters.mColumnCount);
    if (inParameters.mWindowStyle) window->SetWindowStyle(*inParameters.mWindowStyle);
    if (inParameters.mPenStyle) ioEditor.SetPenStyle(*inParameters.mPenStyle);
    // Defining a window also selects it, so no separate CW command is needed.
    ioEditor.SetCurrentWindow(inParameters.mWindow);
}

}  // namespace

void HandleSetCurrentWindow(Caption708Decoder& ioDecoder, std::uint8_t inCommand, const ParameterBytes&) {
    // The window number sits in the command byte itself: 0x83 selects window 3.
    ioDecoder.GetEditor().SetCurrentWindow(inCommand & 0x07);  // 1000 0nnn
}

void HandleClearWindows(Caption708Decoder& ioDecoder, std::uint8_t, const ParameterBytes& inBytes) {
    const WindowBitmapParameters parameters = ParseWindowBitmap(inBytes);
    // Empty means the block ended before the bitmap byte. A bitmap of 0 passes this test but
    // selects no window.
    if (!parameters.mWindows) return;
    CaptioningModelEditor& editor = ioDecoder.GetEditor();
    // The pen resets act on the current window, once per cleared window.
    ForEachWindowInBitmap(*parameters.mWindows, [&](std::int32_t inID) {
        editor.ClearWindow(inID);
        editor.ResetPenXLocation();
        editor.ResetPenYLocation();
    });
    // The model object stays in place here, unlike in HandleReset; only the flag is shared.
    if (*parameters.mWindows == kAllWindows) ioDecoder.SetResetSeen();
}

void HandleDisplayWindows(Caption708Decoder& ioDecoder, std::uint8_t, const ParameterBytes& inBytes) {
    const WindowBitmapParameters parameters = ParseWindowBitmap(inBytes);
    if (!parameters.mWindows) return;
    ForEachExistingWindowInBitmap(*ioDecoder.GetModel(), *parameters.mWindows,
                                  [](CaptioningModelWindow& ioWindow) { ioWindow.SetVisible(true); });
}

void HandleHideWindows(Caption708Decoder& ioDecoder, std::uint8_t, const ParameterBytes& inBytes) {
    const WindowBitmapParameters parameters = ParseWindowBitmap(inBytes);
    if (!parameters.mWindows) return;
    ForEachExistingWindowInBitmap(*ioDecoder.GetModel(), *parameters.mWindows,
                                  [](CaptioningModelWindow& ioWindow) { ioWindow.SetVisible(false); });
}

void HandleToggleWindows(Caption708Decoder& ioDecoder, std::uint8_t, const ParameterBytes& inBytes) {
    const WindowBitmapParameters parameters = ParseWindowBitmap(inBytes);
    if (!parameters.mWindows) return;
    // Each window flips from its own state: bitmap 0x03 with window 0 shown and window 1 hidden
    // leaves 0 hidden and 1 shown.
    ForEachExistingWindowInBitmap(*ioDecoder.GetModel(), *parameters.mWindows,
                                  [](CaptioningModelWindow& ioWindow) { ioWindow.SetVisible(!ioWindow.GetVisible()); });
}

void HandleDeleteWindows(Caption708Decoder& ioDecoder, std::uint8_t, const ParameterBytes& inBytes) {
    const WindowBitmapParameters parameters = ParseWindowBitmap(inBytes);
    if (!parameters.mWindows) return;
    CaptioningModelEditor& editor = ioDecoder.GetEditor();
    ForEachWindowInBitmap(*parameters.mWindows, [&](std::int32_t inID) { editor.DeleteWindow(inID); });
    // Needs the exact value 0xFF: 0x7F deletes windows 0 to 6 without setting the flag.
    if (*parameters.mWindows == kAllWindows) ioDecoder.SetResetSeen();
}

// Serves DLY, DLC and the reserved bytes. RunC1Command has already taken DLY's parameter byte off
// the cursor, so it is not mistaken for the next code.
void HandleNoAction(Caption708Decoder&, std::uint8_t, const ParameterBytes&) {}

void HandleReset(Caption708Decoder& ioDecoder, std::uint8_t, const ParameterBytes&) {
    // Replaces both the model and the editor, so a reference to either obtained before this call
    // must not be used after it.
    ioDecoder.ReplaceModel();
    ioDecoder.SetResetSeen();
}

void HandleSetPenAttributes(Caption708Decoder& ioDecoder, std::uint8_t, const ParameterBytes& inBytes) {
    ApplyPenAttributes(ioDecoder.GetEditor().GetTextAttributes(), ParsePenAttributes(inBytes));
}

void HandleSetPenColor(Caption708Decoder& ioDecoder, std::uint8_t, const ParameterBytes& inBytes) {
    ApplyPenColor(ioDecoder.GetEditor(), ParsePenColor(inBytes));
}

void HandleSetPenLocation(Caption708Decoder& ioDecoder, std::uint8_t, const ParameterBytes& inBytes) {
    ApplyPenLocation(ioDecoder.GetEditor(), ParsePenLocation(inBytes));
}

void HandleSetWindowAttributes(Caption708Decoder& ioDecoder, std::uint8_t, const ParameterBytes& inBytes) {
    ApplyWindowAttributes(ioDecoder.GetEditor(), ParseWindowAttributes(inBytes));
}

// The window number comes from the command byte, 0x9A giving window 2, so a DF command with no
// parameter bytes left still creates and selects its window.
void HandleDefineWindow(Caption708Decoder& ioDecoder, std::uint8_t inCommand, const ParameterBytes& inBytes) {
    ApplyDefineWindow(*ioDecoder.GetModel(), ioDecoder.GetEditor(), ParseDefineWindow(inCommand, inBytes));
}

bool RunC1Command(Caption708Decoder& ioDecoder, std::uint8_t inCommand, ServiceBlockCursor& ioCursor) {
    // Other bytes than 0x80-0x9F would get the CW row, so callers must pass C1 bytes only.
    const C1Command& command = FindC1Command(inCommand);
    const ParameterBytes bytes = ReadParameterBytes(ioCursor, command.mParameterBytes);
    command.mHandler(ioDecoder, inCommand, bytes);
    // Row counts must not exceed ParameterBytes::kMaximum (6), because reading stops there and a
    // larger count could never be matched.
    return bytes.mCount == command.mParameterBytes;
}

}  // namespace krocaptioning
