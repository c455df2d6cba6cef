// The fixed text at the top of every MCC file.
#pragma once

namespace krocaptioning {

// The "File Format" line, a blank line, the format's descriptive comment
// block and the blank line after it, each line ending in LF.
extern const char kMCCFileHead[];

}  // namespace krocaptioning
