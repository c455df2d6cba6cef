// Decode notes of the 708 byte walk: a command cut short by the end of its
// block is noted with its code; whole commands and a reset are not, and a
// reset keeps the notes switched on.
#include "support/Decoding.h"
#include "support/ModelDump.h"

#include <gtest/gtest.h>

namespace krocaptioning {
namespace {

using namespace kro_test;

std::vector<DecodeNote> NotesOf(const Bytes& inBytes) {
    CaptioningModelPtr model(new CaptioningModel());
    model->SetDecodeNotesEnabled(true);
    DataChunkList chunks{Chunk(inBytes)};
    Decode708Data(chunks, model);
    std::vector<DecodeNote> notes;
    model->TakeDecodeNotes(notes);
    return notes;
}

TEST(DecodeNotes708Test, CommandsCutShortAreNoted) {
    struct Case {
        const char* mName;
        Bytes mBytes;
        std::size_t mNotes;
        std::uint16_t mCode;
    };
    const Case cases[] = {
        // DefineWindow 0 (0x98) needs six parameter bytes; two are left.
        {"DefineWindow with 2 of 6", Concat({DefineFullWindow(0), {0x41, 0x98, 0x38, 0x00}}), 1, 0x98},
        // SetPenColor (0x91) needs three.
        {"SetPenColor with 1 of 3", Concat({DefineFullWindow(0), {0x91, 0x2A}}), 1, 0x91},
        // EXT1 with nothing after it.
        {"EXT1 at the end", Concat({DefineFullWindow(0), {0x41, 0x10}}), 1, 0x10},
        {"whole commands", Concat({DefineFullWindow(0), {0x41, 0x42, 0x91, 0x2A, 0x00, 0x00}}), 0, 0},
    };
    for (const Case& c : cases) {
        const std::vector<DecodeNote> notes = NotesOf(c.mBytes);
        ASSERT_EQ(notes.size(), c.mNotes) << c.mName;
        if (c.mNotes == 0) continue;
        EXPECT_EQ(notes[0].mKind, DecodeNote::kDecodeNote_CommandCutShort) << c.mName;
        EXPECT_EQ(notes[0].mCode, c.mCode) << c.mName;
    }
}

TEST(DecodeNotes708Test, AResetKeepsNotesOnAndOffAsTheyWere) {
    for (const bool enabled : {true, false}) {
        CaptioningModelPtr model(new CaptioningModel());
        model->SetDecodeNotesEnabled(enabled);
        // Reset (0x8F), then a cut DefineWindow.
        DataChunkList chunks{Chunk({0x8F, 0x98, 0x38})};
        Decode708Data(chunks, model);
        EXPECT_EQ(model->GetDecodeNotesEnabled(), enabled);
        std::vector<DecodeNote> notes;
        model->TakeDecodeNotes(notes);
        EXPECT_EQ(notes.size(), enabled ? 1u : 0u);
    }
}

}  // namespace
}  // namespace krocaptioning
