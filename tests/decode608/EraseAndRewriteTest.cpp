// Erasing memories and writing captions again: a model whose rows reuse
// the cells they deleted stays what a model with fresh cells would be.
#include "support/Decoding.h"
#include "support/ModelDump.h"

#include <gtest/gtest.h>

#include <iterator>

namespace krocaptioning {
namespace {

using namespace kro_test;

// Captions of different looks loaded, shown and erased one after the other:
// the model that reuses its cells and a clone (fresh rows, no spare cells)
// that decodes the same pairs from a point on stay alike in every accessor,
// the hash and the revision.
TEST(EraseAndRewriteTest, EraseAndRewriteMatchesAModelWithFreshCells) {
    const Pairs captions[] = {
        Pairs().Code(Misc(kRCL)).Code(Pac(14, 0x0F)).Text("Italic and underlined long line").Code(Misc(kEOC)),
        Pairs().Code(Misc(kENM)).Code(Misc(kRCL)).Code(Pac(15, 0x02)).Text("Green").Code(Misc(kEOC)),
        Pairs().Code(Misc(kEDM)).Code(Misc(kRCL)).Code(Pac(14)).Text("Ab").Code(0x11, 0x2E).Text("cd").Code(Misc(kEOC)),
        Pairs().Code(Misc(kENM)).Code(Misc(kRCL)).Code(Pac(15)).Text("x").Code(Misc(kBS)).Text("y").Code(Misc(kEOC)),
        Pairs().Code(Misc(kRU2)).Code(Pac(15)).Text("Rolling").Code(Misc(kCR)).Text("up").Code(Misc(kEDM)),
        Pairs().Code(Misc(kRDC)).Code(Pac(3, 0x1E)).Text("Paint").Code(Misc(kDER)).Code(Misc(kEDM)).Text("on"),
        Pairs().Code(Misc(kRCL)).Code(Pac(14, 0x0F)).Text("Italic and underlined long line").Code(Misc(kEOC)),
    };
    const krocore::geom::RectT<long> rect{};
    const krocore::geom::PointT<float> point{};
    for (std::size_t split = 0; split < std::size(captions); ++split) {
        CaptioningModelPtr reused;
        for (std::size_t i = 0; i < split; ++i) {
            reused = Decode(captions[i], DecodeStream::kDecode608Stream_CC1, reused);
            reused = Decode(captions[i], DecodeStream::kDecode608Stream_CC1, reused);
        }
        CaptioningModelPtr fresh = reused ? reused->Clone() : nullptr;
        for (std::size_t i = split; i < std::size(captions); ++i) {
            for (int twice = 0; twice < 2; ++twice) {
                reused = Decode(captions[i], DecodeStream::kDecode608Stream_CC1, reused);
                fresh = Decode(captions[i], DecodeStream::kDecode608Stream_CC1, fresh);
                ASSERT_EQ(DumpModel(reused), DumpModel(fresh)) << "split " << split << " caption " << i;
                EXPECT_EQ(reused->CalculateHash(rect, point), fresh->CalculateHash(rect, point))
                    << "split " << split << " caption " << i;
                EXPECT_EQ(reused->GetRevision(), fresh->GetRevision()) << "split " << split << " caption " << i;
            }
        }
    }
}

}  // namespace
}  // namespace krocaptioning
