// The 608 control codes that broadcast sends twice in consecutive frames of
// field 1, as the 608 pass of Data::SetData knows them.
#pragma once

#include <cstdint>

namespace krocaptioning {

// True when the pair (parity bits ignored) is a control code that the 608
// pass of SetData treats as doubled: its second copy in the next frame is
// blanked when the track is stored.
bool IsDoubled608ControlCode(std::uint8_t inByte0, std::uint8_t inByte1);

}  // namespace krocaptioning
