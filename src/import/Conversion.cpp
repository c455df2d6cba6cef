#include <krocaptioning/CaptionImport>

namespace krocaptioning {

void ConvertFileDataToCaptionData(const FileData& inFileData, Data& ioData, const TickTime& inStartTime) {
    DataChunkList chunks;
    chunks.reserve(inFileData.mEntries.size());
    // Each payload is decoded into one scratch buffer that keeps its capacity,
    // then copied into its chunk at its exact size: no chunk buffer grows.
    BinaryData decoded;
    for (const CaptionFileEntry& entry : inFileData.mEntries) {
        decoded.clear();
        // 608 payloads are plain hex, 708 payloads compressed hex; a file data
        // of any other format gives chunks without bytes.
        if (inFileData.mFormat == Data::kDataFormat_608) {
            DecodeHex(entry.mText, decoded);
        } else if (inFileData.mFormat == Data::kDataFormat_708) {
            DecodeCompressedHex(entry.mText, decoded);
        }
        DataChunkPtr chunk(new DataChunk());
        chunk->mTime = entry.mTime - inStartTime;
        chunk->mData.assign(decoded.begin(), decoded.end());
        chunks.push_back(std::move(chunk));
    }
    const Data::DataFormat format =
        inFileData.mFormat == Data::kDataFormat_608 ? Data::kDataFormat_608 : Data::kDataFormat_708;
    ioData.SetData(format, chunks);
}

}  // namespace krocaptioning
