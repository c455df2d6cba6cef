#include "decode708/Caption708Decoder.h"

#include "decode708/C1Commands.h"
#include "decode708/CodeSpaces.h"
#include "decode708/G2Map.h"

#include <utility>

namespace krocaptioning {

namespace {

// The C0 codes that act; every other C0 code only consumes its parameters.
struct C0Action {
    std::uint8_t mCode;
    const char* mMnemonic;
    void (CaptioningModelEditor::*mOperation)();
};

constexpr C0Action kC0Actions[] = {
    {0x08, "BS", &CaptioningModelEditor::BackSpace},
    {0x0C, "FF", &CaptioningModelEditor::FormFeed},
    {0x0D, "CR", &CaptioningModelEditor::CarriageReturn},
    {0x0E, "HCR", &CaptioningModelEditor::HorizontalCarriageReturn},
};

void RunC0(CaptioningModelEditor& ioEditor, std::uint8_t inCode) {
    for (const C0Action& action : kC0Actions) {
        if (action.mCode == inCode) {
            (ioEditor.*action.mOperation)();
            return;
        }
    }
}

}  // namespace

Caption708Decoder::Caption708Decoder(CaptioningModelPtr inModel)
    : mModel(std::move(inModel)), mEditor(new CaptioningModelEditor(mModel)) {}

void Caption708Decoder::DecodeChunk(const DataChunk& inChunk) {
    const std::uint8_t* begin = inChunk.mData.GetData();
    DecodeBytes(begin, begin + inChunk.mData.size());
}

void Caption708Decoder::DecodeBytes(const std::uint8_t* inBegin, const std::uint8_t* inEnd) {
    ServiceBlockCursor cursor(inBegin, inEnd);
    while (const std::optional<std::uint8_t> code = cursor.Next()) {
        if (!Step(*code, cursor)) {
            // The block ended inside the command's parameters.
            DecodeNote note;
            note.mKind = DecodeNote::kDecodeNote_CommandCutShort;
            note.mCode = *code;
            mEditor->AddDecodeNote(note);
            return;
        }
    }
}

void Caption708Decoder::ReplaceModel() {
    const bool notes = mModel && mModel->GetDecodeNotesEnabled();
    mModel = new CaptioningModel();
    mModel->SetDecodeNotesEnabled(notes);  // a reset keeps the caller's choice
    mEditor = new CaptioningModelEditor(mModel);
}

bool Caption708Decoder::Step(std::uint8_t inCode, ServiceBlockCursor& ioCursor) {
    const CodeRange& range = FindBaseCode(inCode);
    switch (range.mSpace) {
        case CodeSpace::kC0:
            RunC0(*mEditor, inCode);
            return SkipParameters(range, ioCursor);
        case CodeSpace::kExt1:
            return StepExtended(ioCursor);
        case CodeSpace::kG0:
            mEditor->SetCharacter(G0CodeUnit(inCode));
            return true;
        case CodeSpace::kC1:
            return RunC1Command(*this, inCode, ioCursor);
        case CodeSpace::kG1:
            mEditor->SetCharacter(G1CodeUnit(inCode));
            return true;
        default:
            return SkipParameters(range, ioCursor);
    }
}

bool Caption708Decoder::StepExtended(ServiceBlockCursor& ioCursor) {
    const std::optional<std::uint8_t> code = ioCursor.Next();
    if (!code) return false;
    const CodeRange& range = FindExtendedCode(*code);
    switch (range.mSpace) {
        case CodeSpace::kG2:
            if (const std::optional<char16_t> unit = LookupG2(*code)) {
                mEditor->SetCharacter(*unit);
            } else {
                mEditor->SetTransparentSpace();
            }
            return true;
        case CodeSpace::kG3:
            mEditor->SetCharacter(G3CodeUnit(*code));
            return true;
        default:  // C2 and C3 define no actions
            return SkipParameters(range, ioCursor);
    }
}

}  // namespace krocaptioning
