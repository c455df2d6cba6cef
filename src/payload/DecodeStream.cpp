// DecodeStream: the field, data channel and service a selection stands for.
#include <krocaptioning/CaptioningData>

namespace krocaptioning {
namespace {

struct Stream608Row {
    std::int32_t mField;
    std::int32_t mDataChannel;
};

// Indexed by the Decode608Stream value. Caption (CCn) and text (Tn) streams of
// one field and channel are alike here: the mode codes in the data pick the
// caption or text window. Value 8 is decoded exactly like CC4.
constexpr Stream608Row kStream608Rows[] = {
    {1, 1},  // 0 CC1
    {1, 2},  // 1 CC2
    {2, 1},  // 2 CC3
    {2, 2},  // 3 CC4
    {1, 1},  // 4 T1
    {1, 2},  // 5 T2
    {2, 1},  // 6 T3
    {2, 2},  // 7 T4
    {2, 2},  // 8 field 2, channel 2
};
// Any other value, kDecode608Stream_None included.
constexpr Stream608Row kStream608Default = {1, 1};

const Stream608Row& RowOf(DecodeStream::Decode608Stream inStream) {
    const std::int32_t value = inStream;
    constexpr std::int32_t kRowCount = static_cast<std::int32_t>(sizeof(kStream608Rows) / sizeof(kStream608Rows[0]));
    return value >= 0 && value < kRowCount ? kStream608Rows[value] : kStream608Default;
}

}  // namespace

std::int32_t DecodeStream::Get608Field() const { return RowOf(m608Stream).mField; }

std::int32_t DecodeStream::Get608DataChannel() const { return RowOf(m608Stream).mDataChannel; }

std::int32_t DecodeStream::Get708ServiceNumber() const {
    const std::int32_t value = m708Stream;
    return value >= 1 && value <= 5 ? value + 1 : 1;
}

}  // namespace krocaptioning
