// What a viewer sees on the 15-row, 32-column caption grid, cell by cell:
// from the visible windows of a 608 data channel, or from the visible
// windows of a 708 service whose upper-left corners are anchored in percent
// of the screen (the grid place of an anchor is the first whose percentage,
// rounded down, reaches it). Two grids compare cell by cell: character and
// every text attribute.
#pragma once

#include <krocaptioning/Captioning>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kro_test {

using namespace krocaptioning;

struct GridCell {
    char16_t mCharacter = u' ';
    TextAttributes mAttributes;
    bool operator==(const GridCell& inOther) const {
        return mCharacter == inOther.mCharacter && mAttributes == inOther.mAttributes;
    }
};
using CaptionGrid = std::array<std::array<std::optional<GridCell>, 32>, 15>;

inline void AddWindowToGrid(const CaptioningModelWindow& inWindow, std::int32_t inTop, std::int32_t inLeft,
                            CaptionGrid& ioGrid) {
    for (std::int32_t row = 0; row < inWindow.GetRowCount() && row < kRowSlots; ++row) {
        const CaptioningModelRow* cells = inWindow.PeekRow(row);
        if (!cells) continue;
        for (std::int32_t column = 0; column < inWindow.GetColumnCount() && column < kCellSlots; ++column) {
            const CaptioningModelCell* cell = cells->PeekCell(column);
            const std::int32_t y = inTop + row;
            const std::int32_t x = inLeft + column;
            if (!cell || y < 0 || y >= 15 || x < 0 || x >= 32) continue;
            ioGrid[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
                GridCell{cell->GetCharacter(), cell->GetTextAttributes()};
        }
    }
}

// The visible windows of a 608 model for data channel 1 or 2 (its memories
// and text window), which stand on the grid as they are.
inline CaptionGrid Grid608(const CaptioningModel& inModel, std::int32_t inChannel) {
    CaptionGrid grid;
    const std::int32_t ids[2][3] = {{k608Window_Channel1MemoryA, k608Window_Channel1MemoryB, k608Window_Channel1Text},
                                    {k608Window_Channel2MemoryA, k608Window_Channel2MemoryB, k608Window_Channel2Text}};
    for (const std::int32_t id : ids[inChannel == 2 ? 1 : 0]) {
        const CaptioningModelWindow* window = inModel.PeekWindow(id);
        if (window && window->GetVisible()) AddWindowToGrid(*window, 0, 0, grid);
    }
    return grid;
}

// The visible windows of a 708 model, in render order.
inline CaptionGrid Grid708(const CaptioningModel& inModel) {
    CaptionGrid grid;
    std::vector<std::int32_t> order;
    inModel.GetWindowRenderOrder(order);
    for (const std::int32_t id : order) {
        const CaptioningModelWindow* window = inModel.PeekWindow(id);
        if (!window || !window->GetVisible()) continue;
        std::int32_t horizontal = 0;
        std::int32_t vertical = 0;
        bool relative = false;
        window->GetAnchorPosition(horizontal, vertical, relative);
        if (!relative) continue;
        AddWindowToGrid(*window, (vertical * 15 + 99) / 100, (horizontal * 32 + 99) / 100, grid);
    }
    return grid;
}

// The grid's rows as text, blanks where no cell stands, trailing blanks cut.
inline std::string GridText(const CaptionGrid& inGrid) {
    std::string text;
    for (const auto& row : inGrid) {
        std::u16string line;
        for (const auto& cell : row) line += cell ? cell->mCharacter : u' ';
        while (!line.empty() && line.back() == u' ') line.pop_back();
        text += krocore::UTF16to8(line) + "\n";
    }
    return text;
}

}  // namespace kro_test
