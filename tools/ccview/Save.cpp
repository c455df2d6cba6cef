// ccview save: a track written as its text form, in UTF-8, for later loading.
#include "Ccview.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace ccview {

int RunSave(const SaveOptions& inOptions) {
    const Track track = LoadTrack(inOptions.mFile);
    std::u16string text;
    track.mData->SerializeOutToString(text);
    std::ofstream out(inOptions.mOutput, std::ios::binary | std::ios::trunc);
    if (!out) throw Failure(kExitFile, inOptions.mOutput, std::strerror(errno));
    out << ToUTF8(text);
    out.close();
    if (!out) throw Failure(kExitFile, inOptions.mOutput, "write error");
    return kExitOk;
}

}  // namespace ccview
