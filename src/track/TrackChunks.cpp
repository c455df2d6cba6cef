// TrackChunks: the track's chunks in blocks of sorted times, byte ends and
// one byte buffer each.
#include <krocaptioning/CaptioningData>

#include <algorithm>
#include <limits>

namespace krocaptioning {

namespace {

// The bytes of one block stay addressable by 32-bit ends.
constexpr std::size_t kMaxBlockBytes = std::numeric_limits<std::uint32_t>::max();

// About what an allocator hands out for inSize bytes: 16-byte steps, none
// for an empty buffer.
constexpr std::size_t HeapBlock(std::size_t inSize) { return (inSize + 15) / 16 * 16; }

}  // namespace

TrackChunks::TrackChunks() = default;
TrackChunks::TrackChunks(const TrackChunks& inOther) = default;
TrackChunks::TrackChunks(TrackChunks&& inOther) noexcept
    : mBlocks(std::move(inOther.mBlocks)), mSize(inOther.mSize) {
    inOther.mBlocks.clear();
    // Moving an integer only copies it, so the source's count is zeroed by hand to match its now
    // empty block list.
    inOther.mSize = 0;
}
TrackChunks& TrackChunks::operator=(const TrackChunks& inOther) = default;
TrackChunks& TrackChunks::operator=(TrackChunks&& inOther) noexcept {
    // On self-assignment the clear below would throw away the chunks just kept.
    if (this == &inOther) return *this;
    mBlocks = std::move(inOther.mBlocks);
    mSize = inOther.mSize;
    inOther.mBlocks.clear();
    inOther.mSize = 0;
    return *this;
}
TrackChunks::~TrackChunks() = default;

// Checks nothing itself: inTime must lie after the block's last time, and the byte total must
// still fit 32 bits. Chunks of 2, 0 and 3 bytes give the ends 2, 2, 5, so an empty chunk still has
// its own time and end.
void TrackChunks::Block::Append(const TickTime& inTime, const std::uint8_t* inBytes, std::size_t inSize) {
    mTimes.push_back(inTime);
    if (inSize != 0) mBytes.insert(mBytes.end(), inBytes, inBytes + inSize);
    mEnds.push_back(static_cast<std::uint32_t>(mBytes.size()));
}

// Binary search over the blocks' last times, which works only while no block is empty. With blocks
// ending at 10 and 20, time 10 gives block 0, or block 1 with inAfter; time 21 gives the block
// count, meaning none.
std::size_t TrackChunks::BlockFor(const TickTime& inTime, bool inAfter) const {
    const auto found = std::partition_point(mBlocks.begin(), mBlocks.end(), [&](const Block& inBlock) {
        return inAfter ? !(inTime < inBlock.mTimes.back()) : inBlock.mTimes.back() < inTime;
    });
    return static_cast<std::size_t>(found - mBlocks.begin());
}

TrackChunks::const_iterator TrackChunks::lower_bound(const TickTime& inTime) const {
    const std::size_t block = BlockFor(inTime, false);
    if (block == mBlocks.size()) return end();
    const std::vector<TickTime>& times = mBlocks[block].mTimes;
    // The block's last time is at or after inTime, so this finds a real entry. A time in the gap
    // between two blocks gives entry 0 of the later one.
    const auto entry = std::lower_bound(times.begin(), times.end(), inTime);
    return const_iterator(mBlocks.data(), block, static_cast<std::size_t>(entry - times.begin()));
}

TrackChunks::const_iterator TrackChunks::upper_bound(const TickTime& inTime) const {
    // Asks for a block ending strictly after inTime; otherwise a time equal to a block's last
    // would yield a position past that block's entries.
    const std::size_t block = BlockFor(inTime, true);
    if (block == mBlocks.size()) return end();
    const std::vector<TickTime>& times = mBlocks[block].mTimes;
    const auto entry = std::upper_bound(times.begin(), times.end(), inTime);
    return const_iterator(mBlocks.data(), block, static_cast<std::size_t>(entry - times.begin()));
}

TrackChunks::const_iterator TrackChunks::find(const TickTime& inTime) const {
    const const_iterator found = lower_bound(inTime);
    return found != end() && found.Time() == inTime ? found : end();
}

// May add an empty block, which the caller has to fill at once because the searches read every
// block's last time.
TrackChunks::Block& TrackChunks::LastBlockFor(std::size_t inSize) {
    if (!mBlocks.empty()) {
        Block& last = mBlocks.back();
        if (last.Count() < kBlockChunks && last.mBytes.size() + inSize <= kMaxBlockBytes) return last;
    }
    Block next;
    if (!mBlocks.empty()) {
        // A full block foretells the next: the same number of chunks of about
        // the same size, so that neither buffer doubles past its need.
        Block& full = mBlocks.back();
        // Copies the buffer to trim it only when over an eighth is spare: with 800 bytes used, a
        // capacity above 900.
        if (full.mBytes.capacity() > full.mBytes.size() + full.mBytes.size() / 8) full.mBytes.shrink_to_fit();
        next.mTimes.reserve(kBlockChunks);
        next.mEnds.reserve(kBlockChunks);
        next.mBytes.reserve(full.mBytes.size() * kBlockChunks / full.Count() + inSize);
    }
    // This can reallocate mBlocks and leave the reference to the full block dangling, so its sizes
    // are read before.
    mBlocks.push_back(std::move(next));
    return mBlocks.back();
}

// Needs at least two chunks, so that neither half ends up empty; five are split into two and
// three.
void TrackChunks::Split(std::size_t inBlock) {
    Block& full = mBlocks[inBlock];
    const std::size_t half = full.Count() / 2;
    const std::uint32_t cut = full.Start(half);
    Block upper;
    upper.mTimes.assign(full.mTimes.begin() + static_cast<std::ptrdiff_t>(half), full.mTimes.end());
    upper.mBytes.assign(full.mBytes.begin() + cut, full.mBytes.end());
    upper.mEnds.reserve(full.Count() - half);
    // Ends count from their own block's first byte: ends 2, 4, 6, 8 cut at 4 leave 2, 4 below and
    // become 2, 4 above.
    for (std::size_t entry = half; entry < full.Count(); ++entry) upper.mEnds.push_back(full.mEnds[entry] - cut);
    full.mTimes.resize(half);
    full.mEnds.resize(half);
    full.mBytes.resize(cut);
    full.mTimes.shrink_to_fit();
    full.mEnds.shrink_to_fit();
    full.mBytes.shrink_to_fit();
    // Moves later blocks up by one index and invalidates references into mBlocks.
    mBlocks.insert(mBlocks.begin() + static_cast<std::ptrdiff_t>(inBlock) + 1, std::move(upper));
}

bool TrackChunks::insert(const TickTime& inTime, const std::uint8_t* inBytes, std::size_t inSize) {
    // Chunks usually come in time order: then the chunk goes at the end.
    if (mBlocks.empty() || mBlocks.back().mTimes.back() < inTime) {
        LastBlockFor(inSize).Append(inTime, inBytes, inSize);
        ++mSize;
        return true;
    }
    std::size_t block = BlockFor(inTime, false);
    // Looks the block up anew on each call, since a split can move the blocks and change the
    // index.
    auto at = [&] {
        const std::vector<TickTime>& times = mBlocks[block].mTimes;
        return static_cast<std::size_t>(std::lower_bound(times.begin(), times.end(), inTime) - times.begin());
    };
    std::size_t entry = at();
    // A time already held keeps its stored bytes, and the new ones are dropped.
    if (mBlocks[block].mTimes[entry] == inTime) return false;
    // A full block splits; the halves have room.
    while (mBlocks[block].Count() > 1 &&
           (mBlocks[block].Count() >= kBlockChunks || mBlocks[block].mBytes.size() + inSize > kMaxBlockBytes)) {
        Split(block);
        // The lower half stays at this index; a time past its end belongs to the upper half, even
        // when it comes before that half's first chunk.
        if (mBlocks[block].mTimes.back() < inTime) ++block;
        entry = at();
    }
    Block& target = mBlocks[block];
    const std::uint32_t start = target.Start(entry);
    target.mTimes.insert(target.mTimes.begin() + static_cast<std::ptrdiff_t>(entry), inTime);
    target.mBytes.insert(target.mBytes.begin() + start, inBytes, inBytes + inSize);
    // The new entry starts out empty, then the loop widens it and shifts the later ones. Inserting
    // 3 bytes at entry 1 of ends 2, 4 gives 2, 2, 4 and then 2, 5, 7.
    target.mEnds.insert(target.mEnds.begin() + static_cast<std::ptrdiff_t>(entry), start);
    for (std::size_t later = entry; later < target.Count(); ++later) {
        target.mEnds[later] += static_cast<std::uint32_t>(inSize);
    }
    ++mSize;
    return true;
}

void TrackChunks::clear() {
    mBlocks.clear();
    mBlocks.shrink_to_fit();
    mSize = 0;
}

// Times and chunk count stay, even for a chunk rewritten to nothing. The callback must not read
// this track, whose earlier blocks are already emptied.
void TrackChunks::RewriteBytes(const std::function<void(const TickTime&, BinaryData&)>& inRewrite) {
    std::vector<Block> rewritten;
    rewritten.reserve(mBlocks.size());
    BinaryData scratch;
    for (Block& block : mBlocks) {
        Block next;
        next.mTimes.reserve(block.Count());
        next.mEnds.reserve(block.Count());
        next.mBytes.reserve(block.mBytes.size() + block.mBytes.size() / 2);
        for (std::size_t entry = 0; entry < block.Count(); ++entry) {
            scratch.assign(block.mBytes.begin() + block.Start(entry), block.mBytes.begin() + block.mEnds[entry]);
            inRewrite(block.mTimes[entry], scratch);
            // Grown past what one block addresses: the rest starts a block.
            if (next.Count() != 0 && next.mBytes.size() + scratch.size() > kMaxBlockBytes) {
                rewritten.push_back(std::move(next));
                next = Block();
            }
            next.Append(block.mTimes[entry], scratch.data(), scratch.size());
        }
        next.mBytes.shrink_to_fit();
        // The old block's buffers go before the next block is rewritten.
        block = Block();
        rewritten.push_back(std::move(next));
    }
    mBlocks = std::move(rewritten);
}

std::size_t TrackChunks::GetMemoryBytes() const {
    // Counts capacity rather than size, since reserved room is held too.
    std::size_t bytes = HeapBlock(mBlocks.capacity() * sizeof(Block));
    for (const Block& block : mBlocks) {
        bytes += HeapBlock(block.mTimes.capacity() * sizeof(TickTime)) +
                 HeapBlock(block.mEnds.capacity() * sizeof(std::uint32_t)) + HeapBlock(block.mBytes.capacity());
    }
    return bytes;
}

}  // namespace krocaptioning
