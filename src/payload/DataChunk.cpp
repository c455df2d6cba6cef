// DataChunk: one timed payload of a caption track.
#include <krocaptioning/CaptioningData>

namespace krocaptioning {

DataChunk::DataChunk(const TickTime& inTime, const BinaryData& inData) : mTime(inTime), mData(inData) {}

// The reference count is not copied (RefCountedObject), only time and bytes.
DataChunk::DataChunk(const DataChunk& inOther) : RefCountedObject(), mTime(inOther.mTime), mData(inOther.mData) {}

DataChunk::~DataChunk() = default;

void* DataChunk::operator new(std::size_t inSize) { return krocore::SmallBlockAllocator::Allocate(inSize); }

void DataChunk::operator delete(void* inPointer, std::size_t inSize) noexcept {
    krocore::SmallBlockAllocator::Dispose(inPointer, inSize);
}

}  // namespace krocaptioning
