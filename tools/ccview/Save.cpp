// ccview save: a track written as its text form, in UTF-8, for later loading.
#include "Ccview.h"
#include "OutputFile.h"

#include <iterator>

namespace ccview {

namespace {

// Entries per slice of the track: a small part of a long file.
constexpr std::size_t kSaveSliceEntries = 32768;

// The text of a slice's own chunks, each ";ticks=payload", without the
// "format;flavour" that opens every slice's text and without the items of
// the chunks before the slice's own (the slice before wrote them).
std::string OwnItems(const std::u16string& inText, std::size_t inSkippedItems) {
    // The format and flavour fields, then the skipped chunk items.
    std::size_t position = 0;
    for (std::size_t field = 0; field < 2 + inSkippedItems && position != std::u16string::npos; ++field) {
        position = inText.find(u';', position == 0 ? 0 : position + 1);
    }
    return position == std::u16string::npos ? std::string() : ToUTF8(inText.substr(position));
}

}  // namespace

int RunSave(const SaveOptions& inOptions) {
    Reading reading;
    reading.mSliceEntries = kSaveSliceEntries;
    Track track = LoadTrack(inOptions.mFile, inOptions.mKind, reading);
    OutputFile out(inOptions.mOutput, inOptions.mFile);
    std::u16string text;
    bool first = true;
    // The text of the whole track, one slice after the other.
    do {
        const krocaptioning::Data& data = *track.mData;
        text.clear();
        data.SerializeOutToString(text);
        if (first) {
            out.Stream() << ToUTF8(text.substr(0, text.find(u';', text.find(u';') + 1)));
            first = false;
        }
        const auto& chunks = data.GetChunks();
        const auto skipped = std::distance(chunks.begin(), chunks.lower_bound(track.SliceStart()));
        out.Stream() << OwnItems(text, static_cast<std::size_t>(skipped));
    } while (track.NextSlice());
    out.Commit();
    return kExitOk;
}

}  // namespace ccview
