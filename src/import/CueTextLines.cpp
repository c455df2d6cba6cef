// The lines of a text caption file and the notes on them.
#include "import/CueText.h"
#include "import/CaptionFileReader.h"

#include <krocaptioning/Platform>

namespace krocaptioning {

void SplitCueTextLines(const std::string& inText, std::vector<CueTextLine>& outLines) {
    outLines.clear();
    std::size_t position = 0;
    if (inText.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        position = 3;
    }
    std::int32_t number = 1;
    const std::size_t size = inText.size();
    while (position < size) {
        std::size_t end = position;
        while (end < size && inText[end] != '\n' && inText[end] != '\r') {
            ++end;
        }
        outLines.push_back(CueTextLine{std::string_view(inText).substr(position, end - position), number++});
        if (end < size && inText[end] == '\r' && end + 1 < size && inText[end + 1] == '\n') {
            ++end;
        }
        position = end + 1;
    }
}

void AddCueTextNote(CaptionCueFile& ioFile, std::int32_t inLine, std::string inText) {
    CaptionTextNote note;
    note.mLine = inLine;
    note.mText = std::move(inText);
    ioFile.mNotes.push_back(std::move(note));
}

bool ReadWholeTextFile(const std::u16string& inPath, std::string& outText) {
    CaptionFileReader reader;
    if (!reader.Open(krocore::UTF16to8(inPath))) {
        return false;
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(reader.GetFileSize()));
    while (reader.FillBuffer()) {
        text.append(reinterpret_cast<const char*>(reader.BufferBegin()),
                    static_cast<std::size_t>(reader.BufferEnd() - reader.BufferBegin()));
        reader.Consume(static_cast<std::size_t>(reader.BufferEnd() - reader.BufferBegin()));
    }
    if (reader.HasFailed()) {
        return false;
    }
    outText.swap(text);
    return true;
}

}  // namespace krocaptioning
