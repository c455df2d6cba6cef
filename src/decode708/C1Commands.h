// The CEA-708 C1 commands (0x80-0x9F): window selection, clearing, showing,
// hiding, toggling and deleting windows, delay, reset, pen attributes, colour
// and location, window attributes and window definition. Each row of the
// table names a byte range, its parameter byte count, its mnemonic and the
// handler that carries the parsed parameters out on the decoder's model.
#pragma once

#include "decode708/C1Parameters.h"
#include "decode708/ServiceBlockCursor.h"

#include <cstdint>

namespace krocaptioning {

class Caption708Decoder;

// inCommand is the C1 byte; inBytes holds the parameter bytes the block had,
// which may be fewer than the command takes.
using C1Handler = void (*)(Caption708Decoder& ioDecoder, std::uint8_t inCommand, const ParameterBytes& inBytes);

void HandleSetCurrentWindow(Caption708Decoder& ioDecoder, std::uint8_t inCommand, const ParameterBytes& inBytes);
void HandleClearWindows(Caption708Decoder& ioDecoder, std::uint8_t inCommand, const ParameterBytes& inBytes);
void HandleDisplayWindows(Caption708Decoder& ioDecoder, std::uint8_t inCommand, const ParameterBytes& inBytes);
void HandleHideWindows(Caption708Decoder& ioDecoder, std::uint8_t inCommand, const ParameterBytes& inBytes);
void HandleToggleWindows(Caption708Decoder& ioDecoder, std::uint8_t inCommand, const ParameterBytes& inBytes);
void HandleDeleteWindows(Caption708Decoder& ioDecoder, std::uint8_t inCommand, const ParameterBytes& inBytes);
void HandleNoAction(Caption708Decoder& ioDecoder, std::uint8_t inCommand, const ParameterBytes& inBytes);
void HandleReset(Caption708Decoder& ioDecoder, std::uint8_t inCommand, const ParameterBytes& inBytes);
void HandleSetPenAttributes(Caption708Decoder& ioDecoder, std::uint8_t inCommand, const ParameterBytes& inBytes);
void HandleSetPenColor(Caption708Decoder& ioDecoder, std::uint8_t inCommand, const ParameterBytes& inBytes);
void HandleSetPenLocation(Caption708Decoder& ioDecoder, std::uint8_t inCommand, const ParameterBytes& inBytes);
void HandleSetWindowAttributes(Caption708Decoder& ioDecoder, std::uint8_t inCommand, const ParameterBytes& inBytes);
void HandleDefineWindow(Caption708Decoder& ioDecoder, std::uint8_t inCommand, const ParameterBytes& inBytes);

struct C1Command {
    std::uint8_t mFirst;
    std::uint8_t mLast;
    std::uint8_t mParameterBytes;
    const char* mMnemonic;  // for a range, the stem of the numbered names (DF for DF0-DF7)
    C1Handler mHandler;
};

// In byte order, covering 0x80-0x9F once each; the parameter counts agree
// with the code space table (checked at compile time).
constexpr C1Command kC1Commands[] = {
    {0x80, 0x87, 0, "CW", &HandleSetCurrentWindow},
    {0x88, 0x88, 1, "CLW", &HandleClearWindows},
    {0x89, 0x89, 1, "DSW", &HandleDisplayWindows},
    {0x8A, 0x8A, 1, "HDW", &HandleHideWindows},
    {0x8B, 0x8B, 1, "TGW", &HandleToggleWindows},
    {0x8C, 0x8C, 1, "DLW", &HandleDeleteWindows},
    {0x8D, 0x8D, 1, "DLY", &HandleNoAction},  // the delay is not honoured
    {0x8E, 0x8E, 0, "DLC", &HandleNoAction},
    {0x8F, 0x8F, 0, "RST", &HandleReset},
    {0x90, 0x90, 2, "SPA", &HandleSetPenAttributes},
    {0x91, 0x91, 3, "SPC", &HandleSetPenColor},
    {0x92, 0x92, 2, "SPL", &HandleSetPenLocation},
    {0x93, 0x96, 0, "RSV", &HandleNoAction},
    {0x97, 0x97, 4, "SWA", &HandleSetWindowAttributes},
    {0x98, 0x9F, 6, "DF", &HandleDefineWindow},
};

// The row of a C1 byte (0x80-0x9F); the first row for any other byte.
constexpr const C1Command& FindC1Command(std::uint8_t inCommand) {
    for (const C1Command& command : kC1Commands) {
        if (inCommand >= command.mFirst && inCommand <= command.mLast) return command;
    }
    return kC1Commands[0];
}

// Reads the command's parameter bytes and carries it out. False when the
// block ended before all its parameter bytes.
bool RunC1Command(Caption708Decoder& ioDecoder, std::uint8_t inCommand, ServiceBlockCursor& ioCursor);

}  // namespace krocaptioning
