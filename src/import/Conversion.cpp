#include <krocaptioning/CaptionImport>

#include "track/ModelAtTime.h"
#include "payload/PayloadReaders.h"
#include "import/ImportNotes.h"

#include <algorithm>

namespace krocaptioning {

namespace {

// A stored 608 chunk holds the field-1 and the field-2 pair once SetData has
// laid it out, so its buffer is made that large at once.
constexpr std::size_t k608StoredPayloadSize = 4;
constexpr std::size_t k708Batch = 4096;

// Counts the chunks of a batch that SetData did not store: the track holds
// another chunk at their time. inCountBefore is the track's chunk count
// before the batch; when the batch added all its chunks, none is looked up.
void NoteChunksNotStored(const Data& inData, std::size_t inCountBefore, const DataChunkList& inChunks,
                         const std::vector<std::int32_t>& inLines, ImportNoteCollector& ioNotes) {
    if (inData.GetChunkCount() - inCountBefore == inChunks.size()) return;
    const Data::ChunkMap& map = inData.GetChunkMap();
    for (std::size_t i = 0; i < inChunks.size(); ++i) {
        const auto found = map.find(inChunks[i]->mTime);
        if (found == map.end() || found->second != inChunks[i]) {
            ioNotes.Add(ImportNote::kKind_TimesAlreadyHeld, inLines[i]);
        }
    }
}

void NoteChecksum(const BinaryData& inPayload, std::int32_t inLine, ImportNoteCollector& ioNotes) {
    switch (CheckPayloadCdpChecksum(inPayload)) {
        case CdpChecksum::kMissing:
            ioNotes.Add(ImportNote::kKind_CdpChecksumMissing, inLine);
            break;
        case CdpChecksum::kWrong:
            ioNotes.Add(ImportNote::kKind_CdpChecksumWrong, inLine);
            break;
        case CdpChecksum::kNoCaptionData:
        case CdpChecksum::kGood:
            break;
    }
}

// The conversion; with ioNotes, what it finds is counted there.
void Convert(const FileData& inFileData, Data& ioData, const TickTime& inStartTime, ImportNoteCollector* ioNotes) {
    const Data::DataFormat format =
        inFileData.mFormat == Data::kDataFormat_608 ? Data::kDataFormat_608 : Data::kDataFormat_708;
    const std::vector<CaptionFileEntry>& entries = inFileData.mEntries;
    // 708 chunks are handed over in batches, which stores them exactly as one
    // call would and keeps the handle list small; the 608 clean-up pass runs
    // over the chunks of one call, so 608 chunks go in one call.
    const std::size_t batchSize = format == Data::kDataFormat_608 ? entries.size() : k708Batch;
    DataChunkList chunks;
    chunks.reserve(std::min(batchSize, entries.size()));
    // The file line of each chunk of the batch, kept only for the notes.
    std::vector<std::int32_t> lines;
    bool handedOver = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CaptionFileEntry& entry = entries[i];
        // An empty entry (a caption line without words) stores no chunk.
        if (entry.mText.empty()) continue;
        // The texts lie scattered on the heap: the next one is fetched while
        // this one is decoded.
        if (i + 1 < entries.size()) __builtin_prefetch(entries[i + 1].mText.data());
        DataChunkPtr chunk(new DataChunk());
        chunk->mTime = SaturatingSubtract(entry.mTime, inStartTime);
        // Each payload is decoded straight into its chunk; the decoders size
        // the buffer before writing, so no chunk buffer grows. 608 payloads
        // are plain hex, 708 payloads compressed hex; a file data of any other
        // format gives chunks without bytes.
        if (inFileData.mFormat == Data::kDataFormat_608) {
            chunk->mData.reserve(std::max(k608StoredPayloadSize, entry.mText.size() / 2));
            DecodeHex(entry.mText, chunk->mData);
        } else if (inFileData.mFormat == Data::kDataFormat_708) {
            DecodeCompressedHex(entry.mText, chunk->mData);
        }
        if (ioNotes != nullptr) {
            if (format == Data::kDataFormat_708) NoteChecksum(chunk->mData, entry.mLine, *ioNotes);
            lines.push_back(entry.mLine);
        }
        chunks.push_back(std::move(chunk));
        if (chunks.size() == batchSize) {
            const std::size_t countBefore = ioData.GetChunkCount();
            ioData.SetData(format, chunks);
            handedOver = true;
            if (ioNotes != nullptr) NoteChunksNotStored(ioData, countBefore, chunks, lines, *ioNotes);
            chunks.clear();
            lines.clear();
        }
    }
    // The last batch, and the one call that sets the format of a file
    // without chunks.
    if (!chunks.empty() || !handedOver) {
        const std::size_t countBefore = ioData.GetChunkCount();
        ioData.SetData(format, chunks);
        if (ioNotes != nullptr) NoteChunksNotStored(ioData, countBefore, chunks, lines, *ioNotes);
    }
}

}  // namespace

void ConvertFileDataToCaptionData(const FileData& inFileData, Data& ioData, const TickTime& inStartTime) {
    Convert(inFileData, ioData, inStartTime, nullptr);
}

void ConvertFileDataToCaptionData(const FileData& inFileData, Data& ioData, const TickTime& inStartTime,
                                  std::vector<ImportNote>& ioNotes) {
    ImportNoteCollector notes;
    Convert(inFileData, ioData, inStartTime, &notes);
    notes.MergeInto(ioNotes);
}

}  // namespace krocaptioning
