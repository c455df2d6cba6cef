// ccview save: a track written as its text form, in UTF-8, for later loading.
#include "Ccview.h"
#include "OutputFile.h"

namespace ccview {

int RunSave(const SaveOptions& inOptions) {
    const Track track = LoadTrack(inOptions.mFile, inOptions.mKind);
    OutputFile out(inOptions.mOutput, inOptions.mFile);
    std::u16string text;
    track.mData->SerializeOutToString(text);
    out.Stream() << ToUTF8(text);
    out.Commit();
    return kExitOk;
}

}  // namespace ccview
