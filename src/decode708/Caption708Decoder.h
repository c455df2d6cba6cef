// The CEA-708 service block decoder: walks the bytes of one caption service
// through the code spaces and carries every code it knows out on a model
// through an editor. All caption state lives in the model; the decoder keeps
// only its two handles and whether a reset code went by.
#pragma once

#include "decode708/CodeSpaces.h"
#include "decode708/ServiceBlockCursor.h"

#include <krocaptioning/CaptioningData>
#include <krocaptioning/CaptioningModel>
#include <krocaptioning/CaptioningModelEditor>

#include <cstdint>

namespace krocaptioning {

class Caption708Decoder {
public:
    // inModel must not be empty.
    explicit Caption708Decoder(CaptioningModelPtr inModel);

    // Decodes the chunk's bytes, which are the block data of one service.
    // A command cut off at the end is carried out as far as its bytes go and
    // is not continued by the next chunk. Raises nothing for any bytes.
    void DecodeChunk(const DataChunk& inChunk);
    // The same for the bytes inBegin..inEnd.
    void DecodeBytes(const std::uint8_t* inBegin, const std::uint8_t* inEnd);

    // The model being decoded into; a reset replaces it.
    const CaptioningModelPtr& GetModel() const { return mModel; }
    CaptioningModelEditor& GetEditor() const { return *mEditor; }
    // True once a code that clears or deletes every window, or a reset, went by.
    bool GetResetSeen() const { return mResetSeen; }
    void SetResetSeen() { mResetSeen = true; }
    // Starts over on a new empty model with a new editor.
    void ReplaceModel();

private:
    // Each step returns false when the block ended inside the code.
    bool Step(std::uint8_t inCode, ServiceBlockCursor& ioCursor);

    // What a code of each code space does (HandlerFor): inCode is the code,
    // inRange its row of the code space table.
    using CodeHandler = bool (Caption708Decoder::*)(std::uint8_t inCode, const CodeRange& inRange,
                                                    ServiceBlockCursor& ioCursor);
    static CodeHandler HandlerFor(CodeSpace inSpace);
    bool StepExtended(std::uint8_t inCode, const CodeRange& inRange, ServiceBlockCursor& ioCursor);
    bool RunC0Code(std::uint8_t inCode, const CodeRange& inRange, ServiceBlockCursor& ioCursor);
    bool RunC1Code(std::uint8_t inCode, const CodeRange& inRange, ServiceBlockCursor& ioCursor);
    bool SkipCode(std::uint8_t inCode, const CodeRange& inRange, ServiceBlockCursor& ioCursor);
    bool DrawG0(std::uint8_t inCode, const CodeRange& inRange, ServiceBlockCursor& ioCursor);
    bool DrawG1(std::uint8_t inCode, const CodeRange& inRange, ServiceBlockCursor& ioCursor);
    bool DrawG2(std::uint8_t inCode, const CodeRange& inRange, ServiceBlockCursor& ioCursor);
    bool DrawG3(std::uint8_t inCode, const CodeRange& inRange, ServiceBlockCursor& ioCursor);

    CaptioningModelPtr mModel;
    CaptioningModelEditorPtr mEditor;
    bool mResetSeen = false;
};

}  // namespace krocaptioning
