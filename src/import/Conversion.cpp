#include <krocaptioning/CaptionImport>

#include "import/ImportNotes.h"
#include "payload/PacketAssembly.h"
#include "payload/PayloadReaders.h"
#include "platform/SaturatingTime.h"
#include "track/TrackSlices.h"

#include <algorithm>

namespace krocaptioning {

using kromediatypes::platform::SaturatingSubtract;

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

// Decodes an entry's payload text into ioBytes: 608 payloads are plain hex,
// 708 payloads compressed hex; a file data of any other format gives no bytes.
void DecodeEntry(Data::DataFormat inFileFormat, const CaptionFileEntry& inEntry, BinaryData& ioBytes) {
    if (inFileFormat == Data::kDataFormat_608) {
        ioBytes.reserve(std::max(k608StoredPayloadSize, inEntry.mText.size() / 2));
        DecodeHex(inEntry.mText, ioBytes);
    } else if (inFileFormat == Data::kDataFormat_708) {
        DecodeCompressedHex(inEntry.mText, ioBytes);
    }
}

Data::DataFormat TrackFormat(const FileData& inFileData) {
    return inFileData.mFormat == Data::kDataFormat_608 ? Data::kDataFormat_608 : Data::kDataFormat_708;
}

// Converts the entries [inBegin, inEnd) into ioData; with ioNotes, what it
// finds is counted there. ioState is the 608 clean-up state, carried on from
// entries converted before. Returns whether SetData was called.
bool ConvertEntries(const FileData& inFileData, std::size_t inBegin, std::size_t inEnd, Data& ioData,
                    const TickTime& inStartTime, ImportNoteCollector* ioNotes, Pass608State& ioState) {
    const Data::DataFormat format = TrackFormat(inFileData);
    const std::vector<CaptionFileEntry>& entries = inFileData.mEntries;
    // 708 chunks are handed over in batches, which stores them exactly as one
    // call would and keeps the handle list small; the 608 clean-up pass runs
    // over the chunks of one call in time order, so 608 chunks go in one call.
    const std::size_t count = inEnd - inBegin;
    const std::size_t batchSize = format == Data::kDataFormat_608 ? count : k708Batch;
    DataChunkList chunks;
    chunks.reserve(std::min(batchSize, count));
    // The file line of each chunk of the batch, kept only for the notes.
    std::vector<std::int32_t> lines;
    bool handedOver = false;
    const auto handOver = [&]() {
        const std::size_t countBefore = ioData.GetChunkCount();
        TrackSliceAccess::SetData(ioData, format, chunks, ioState);
        handedOver = true;
        if (ioNotes != nullptr) NoteChunksNotStored(ioData, countBefore, chunks, lines, *ioNotes);
        chunks.clear();
        lines.clear();
    };
    for (std::size_t i = inBegin; i < inEnd; ++i) {
        const CaptionFileEntry& entry = entries[i];
        // An empty entry (a caption line without words) stores no chunk.
        if (entry.mText.empty()) continue;
        // The texts lie scattered on the heap: the next one is fetched while
        // this one is decoded.
        if (i + 1 < inEnd) __builtin_prefetch(entries[i + 1].mText.data());
        DataChunkPtr chunk(new DataChunk());
        chunk->mTime = SaturatingSubtract(entry.mTime, inStartTime);
        // Each payload is decoded straight into its chunk; the decoders size
        // the buffer before writing, so no chunk buffer grows.
        DecodeEntry(inFileData.mFormat, entry, chunk->mData);
        if (ioNotes != nullptr) {
            if (format == Data::kDataFormat_708) NoteChecksum(chunk->mData, entry.mLine, *ioNotes);
            lines.push_back(entry.mLine);
        }
        chunks.push_back(std::move(chunk));
        if (chunks.size() == batchSize) handOver();
    }
    if (!chunks.empty()) handOver();
    return handedOver;
}

// The conversion; with ioNotes, what it finds is counted there.
void Convert(const FileData& inFileData, Data& ioData, const TickTime& inStartTime, ImportNoteCollector* ioNotes) {
    Pass608State fresh;
    // The one call that sets the format of a file without chunks.
    if (!ConvertEntries(inFileData, 0, inFileData.mEntries.size(), ioData, inStartTime, ioNotes, fresh)) {
        ioData.SetData(TrackFormat(inFileData), DataChunkList());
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

// ---- the sliced conversion ----

struct SlicedConversion::State {
    const FileData& mFileData;
    TickTime mStartTime;
    std::size_t mSliceEntries;
    // Entries converted so far, and whether a slice was handed out.
    std::size_t mNext = 0;
    bool mStarted = false;
    // The latest time among them.
    TickTime mLatest;
    // For each block of mSliceEntries entries, the earliest time from the
    // block's first entry to the end of the file: a slice may end before a
    // block that begins after every earlier entry.
    std::vector<TickTime> mEarliestFrom;
    Data::DataFormat708Flavor mFlavor = Data::kDataFormat708Flavor_None;
    bool mWide = false;
    Pass608State m608State;
    // The last chunks of the slice before (708 tracks only).
    DataChunkList mTail;
    TickTime mFirstTime;
    ImportNoteCollector mNotes;

    State(const FileData& inFileData, const TickTime& inStartTime, std::size_t inSliceEntries)
        : mFileData(inFileData), mStartTime(inStartTime), mSliceEntries(std::max<std::size_t>(inSliceEntries, 1)) {}

    TickTime TimeOf(std::size_t inEntry) const {
        return SaturatingSubtract(mFileData.mEntries[inEntry].mTime, mStartTime);
    }
};

SlicedConversion::SlicedConversion(const FileData& inFileData, const TickTime& inStartTime,
                                   std::size_t inSliceEntries)
    : mState(new State(inFileData, inStartTime, inSliceEntries)) {
    State& state = *mState;
    const std::vector<CaptionFileEntry>& entries = inFileData.mEntries;
    const std::size_t blocks = (entries.size() + state.mSliceEntries - 1) / state.mSliceEntries;
    state.mEarliestFrom.resize(blocks);
    for (std::size_t block = blocks; block-- > 0;) {
        TickTime earliest =
            block + 1 < blocks ? state.mEarliestFrom[block + 1] : state.TimeOf(entries.size() - 1);
        const std::size_t end = std::min(entries.size(), (block + 1) * state.mSliceEntries);
        for (std::size_t i = block * state.mSliceEntries; i < end; ++i) earliest = std::min(earliest, state.TimeOf(i));
        state.mEarliestFrom[block] = earliest;
    }
    if (TrackFormat(inFileData) != Data::kDataFormat_708) return;
    // Every slice gets the flavour and wide flag of the whole track, which
    // decide how its chunks are decoded.
    BinaryData bytes;
    for (const CaptionFileEntry& entry : entries) {
        if (state.mFlavor == Data::kDataFormat708Flavor_Both && state.mWide) break;
        if (entry.mText.empty()) continue;
        bytes.clear();
        DecodeEntry(inFileData.mFormat, entry, bytes);
        bool has708 = false;
        bool has608 = false;
        bool wide = false;
        if (state.mFlavor == Data::kDataFormat708Flavor_Both) {
            Analyze708PayloadWide(bytes, wide);
        } else {
            Analyze708Payload(bytes, has708, has608, wide);
            state.mFlavor = static_cast<Data::DataFormat708Flavor>(
                state.mFlavor | (has608 ? Data::kDataFormat708Flavor_608Only : 0) |
                (has708 ? Data::kDataFormat708Flavor_708Only : 0));
        }
        if (wide) state.mWide = true;
    }
}

SlicedConversion::~SlicedConversion() { delete mState; }

bool SlicedConversion::NextSlice(Data& outData) {
    State& state = *mState;
    const std::size_t count = state.mFileData.mEntries.size();
    // A file without entries gives one empty slice, which has the format.
    if (state.mStarted && state.mNext >= count) return false;
    state.mStarted = true;
    const Data::DataFormat format = TrackFormat(state.mFileData);
    if (format == Data::kDataFormat_708) {
        TrackSliceAccess::SetFlavor(outData, state.mFlavor, state.mWide);
        TrackSliceAccess::SetData(outData, format, state.mTail, state.m608State);
    }
    const std::size_t held = outData.GetChunkCount();
    bool handedOver = false;
    // Whole blocks until the slice holds a chunk of its own and the next
    // block begins after every entry so far.
    while (state.mNext < count) {
        const std::size_t end = std::min(count, (state.mNext / state.mSliceEntries + 1) * state.mSliceEntries);
        for (std::size_t i = state.mNext; i < end; ++i) {
            if (i == 0 || state.mLatest < state.TimeOf(i)) state.mLatest = state.TimeOf(i);
        }
        handedOver = ConvertEntries(state.mFileData, state.mNext, end, outData, state.mStartTime, &state.mNotes,
                                    state.m608State) ||
                     handedOver;
        state.mNext = end;
        if (end < count && outData.GetChunkCount() > held &&
            state.mLatest < state.mEarliestFrom[end / state.mSliceEntries]) {
            break;
        }
    }
    if (!handedOver && held == 0) outData.SetData(format, DataChunkList());
    const Data::ChunkMap& map = outData.GetChunkMap();
    const auto own = state.mTail.empty() ? map.begin() : map.upper_bound(state.mTail.back()->mTime);
    state.mFirstTime = own == map.end() ? state.mLatest : own->first;
    state.mTail.clear();
    if (format == Data::kDataFormat_708) {
        auto position = map.end();
        for (std::int32_t i = 0; i < kPacketLookBackChunks && position != map.begin(); ++i) --position;
        for (; position != map.end(); ++position) state.mTail.push_back(position->second);
    }
    return true;
}

TickTime SlicedConversion::GetFirstTime() const { return mState->mFirstTime; }

void SlicedConversion::AddNotes(std::vector<ImportNote>& ioNotes) const { mState->mNotes.MergeInto(ioNotes); }

}  // namespace krocaptioning
