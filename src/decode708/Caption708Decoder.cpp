#include "decode708/Caption708Decoder.h"

#include "decode708/C1Commands.h"
#include "decode708/CodeSpaces.h"
#include "decode708/CharacterSets708.h"

#include <utility>

namespace krocaptioning {

namespace {

// The C0 codes that act; every other C0 code only consumes its parameters.
struct C0Action {
    std::uint8_t mCode;
    void (CaptioningModelEditor::*mOperation)();
};

constexpr C0Action kC0Actions[] = {
    {0x08, &CaptioningModelEditor::BackSpace},                 // BS
    {0x0C, &CaptioningModelEditor::FormFeed},                  // FF
    {0x0D, &CaptioningModelEditor::CarriageReturn},            // CR
    {0x0E, &CaptioningModelEditor::HorizontalCarriageReturn},  // HCR
};

// A code without a row does nothing here; RunC0Code skips its parameters either way.
void RunC0(CaptioningModelEditor& ioEditor, std::uint8_t inCode) {
    for (const C0Action& action : kC0Actions) {
        if (action.mCode == inCode) {
            (ioEditor.*action.mOperation)();
            return;
        }
    }
}

}  // namespace

// The editor is built from mModel because inModel has already been moved from. This relies on
// mModel being declared before mEditor, as members are initialised in declaration order.
Caption708Decoder::Caption708Decoder(CaptioningModelPtr inModel)
    : mModel(std::move(inModel)), mEditor(new CaptioningModelEditor(mModel)) {}

void Caption708Decoder::DecodeChunk(const DataChunk& inChunk) {
    const std::uint8_t* begin = inChunk.mData.GetData();
    DecodeBytes(begin, begin + inChunk.mData.size());
}

void Caption708Decoder::DecodeBytes(const std::uint8_t* inBegin, const std::uint8_t* inEnd) {
    ServiceBlockCursor cursor(inBegin, inEnd);
    // The test is for presence, not value, so a 0x00 byte is still decoded.
    while (const std::optional<std::uint8_t> code = cursor.Next()) {
        if (!Step(*code, cursor)) {
            // The block ended inside the command's parameters.
            DecodeNote note;
            note.mKind = DecodeNote::kDecodeNote_CommandCutShort;
            // For an extended code this is the extension byte, not the code that followed it.
            note.mCode = *code;
            // Uses the editor as it is now, since a reset earlier in the block may have replaced
            // it.
            mEditor->AddDecodeNote(note);
            return;
        }
    }
}

void Caption708Decoder::ReplaceModel() {
    // Must be read before mModel is overwritten; without an old model, notes are off.
    const bool notes = mModel && mModel->GetDecodeNotesEnabled();
    mModel = new CaptioningModel();
    mModel->SetDecodeNotesEnabled(notes);  // a reset keeps the caller's choice
    mEditor = new CaptioningModelEditor(mModel);
}

bool Caption708Decoder::Step(std::uint8_t inCode, ServiceBlockCursor& ioCursor) {
    const CodeRange& range = FindBaseCode(inCode);
    return (this->*HandlerFor(range.mSpace))(inCode, range, ioCursor);
}

// Reads the code after the extension byte and dispatches it through the same handler table, using
// the extended code ranges.
bool Caption708Decoder::StepExtended(std::uint8_t, const CodeRange&, ServiceBlockCursor& ioCursor) {
    const std::optional<std::uint8_t> code = ioCursor.Next();
    if (!code) return false;
    const CodeRange& range = FindExtendedCode(*code);
    return (this->*HandlerFor(range.mSpace))(*code, range, ioCursor);
}

bool Caption708Decoder::RunC0Code(std::uint8_t inCode, const CodeRange& inRange, ServiceBlockCursor& ioCursor) {
    // The action comes before the parameters are skipped, so it stands even if the block ends
    // among them.
    RunC0(*mEditor, inCode);
    return SkipParameters(inRange, ioCursor);
}

bool Caption708Decoder::RunC1Code(std::uint8_t inCode, const CodeRange& inRange, ServiceBlockCursor& ioCursor) {
    return RunC1Command(*this, inCode, inRange.mParameterBytes, ioCursor);
}

bool Caption708Decoder::SkipCode(std::uint8_t, const CodeRange& inRange, ServiceBlockCursor& ioCursor) {
    return SkipParameters(inRange, ioCursor);
}

bool Caption708Decoder::DrawG0(std::uint8_t inCode, const CodeRange&, ServiceBlockCursor&) {
    mEditor->SetCharacter(G0CodeUnit(inCode));
    return true;
}

bool Caption708Decoder::DrawG1(std::uint8_t inCode, const CodeRange&, ServiceBlockCursor&) {
    mEditor->SetCharacter(G1CodeUnit(inCode));
    return true;
}

bool Caption708Decoder::DrawG2(std::uint8_t inCode, const CodeRange&, ServiceBlockCursor&) {
    if (const std::optional<char16_t> unit = LookupG2(inCode)) {
        mEditor->SetCharacter(*unit);
    } else {
        // A G2 code without a mapping becomes a transparent space instead of being dropped.
        mEditor->SetTransparentSpace();
    }
    return true;
}

bool Caption708Decoder::DrawG3(std::uint8_t inCode, const CodeRange&, ServiceBlockCursor&) {
    mEditor->SetCharacter(G3CodeUnit(inCode));
    return true;
}

Caption708Decoder::CodeHandler Caption708Decoder::HandlerFor(CodeSpace inSpace) {
    // Indexed by CodeSpace, in its order.
    static constexpr CodeHandler kHandlers[] = {
        &Caption708Decoder::RunC0Code,     // kC0
        &Caption708Decoder::StepExtended,  // kExt1
        &Caption708Decoder::DrawG0,        // kG0
        &Caption708Decoder::RunC1Code,     // kC1
        &Caption708Decoder::DrawG1,        // kG1
        &Caption708Decoder::SkipCode,      // kC2: no actions defined
        &Caption708Decoder::DrawG2,        // kG2
        &Caption708Decoder::SkipCode,      // kC3: no actions defined
        &Caption708Decoder::DrawG3,        // kG3
    };
    // The enumerator's value is the index, so a CodeSpace value added or moved needs the same
    // change in kHandlers.
    return kHandlers[static_cast<std::size_t>(inSpace)];
}

}  // namespace krocaptioning
