// ccview screen: the model at each --at time, drawn as caption grids in the
// terminal or written as one JSON object per time.
#include "Ccview.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iostream>
#include <sstream>

namespace ccview {

using namespace krocaptioning;
using nlohmann::json;

namespace {

// The xterm 256-colour cube index of a CaptionColor's rr gg bb levels
// (0, 1/3, 2/3, full become cube steps 0, 1, 3, 5).
int CubeIndex(const CaptionColor& inColor) {
    // Each colour takes two bits of the raw value: red in bits 4-5, green in 2-3, blue in 0-1. The
    // mask with 3 keeps the table index in range whatever the higher bits hold. The cube starts at
    // index 16, so raw 0x30 (full red) gives 16 + 36 * 5 = 196.
    constexpr int kLevel[4] = {0, 1, 3, 5};
    const std::uint8_t raw = inColor.GetRawColor();
    return 16 + 36 * kLevel[(raw >> 4) & 3] + 6 * kLevel[(raw >> 2) & 3] + kLevel[raw & 3];
}

// The SGR sequence for one cell; empty when nothing is to be set.
std::string CellStyle(const TextAttributes& inAttributes, const CaptionColor& inFill) {
    // The codes are only ever added, and nothing here switches an attribute off. A caller that
    // moves from one style to another has to write a reset first, as DrawWindow does.
    std::string codes;
    const auto add = [&codes](const std::string& inCode) {
        if (!codes.empty()) codes += ';';
        codes += inCode;
    };
    const CaptionColor foreground = inAttributes.GetForegroundColor();
    CaptionColor background = inAttributes.GetBackgroundColor();
    // A transparent cell background lets the window fill show through. If the fill is transparent
    // too, no background code is written and the terminal's own background stays.
    if (background.IsTransparent()) background = inFill;
    if (!foreground.IsTransparent()) add("38;5;" + std::to_string(CubeIndex(foreground)));
    if (!background.IsTransparent()) add("48;5;" + std::to_string(CubeIndex(background)));
    if (inAttributes.IsItalic()) add("3");
    if (inAttributes.IsUnderlined()) add("4");
    if (foreground.IsFlashing()) add("5");
    return codes.empty() ? std::string() : "\x1b[" + codes + "m";
}

std::string Utf8Of(char16_t inCharacter) {
    return ToUTF8(std::u16string(1, inCharacter));
}

// A window's grid: the window's rows and columns, grown to hold any cell
// that stands outside them.
void GridSize(const CaptioningModelWindow& inWindow, std::int32_t& outRows, std::int32_t& outColumns) {
    // The declared size is held between 1 and the slot count, so an empty window still gives a
    // grid of one cell. The loop below can only enlarge it, and never past the slots it walks.
    outRows = std::max(1, std::min(inWindow.GetRowCount(), kRowSlots));
    outColumns = std::max(1, std::min(inWindow.GetColumnCount(), kCellSlots));
    for (std::int32_t row = 0; row < kRowSlots; ++row) {
        const CaptioningModelRowPtr rowPtr = inWindow.GetRow(row);
        if (!rowPtr) continue;
        for (std::int32_t column = 0; column < kCellSlots; ++column) {
            if (!rowPtr->GetCell(column)) continue;
            // The index becomes a count: a cell in row 4, column 20 needs at least 5 rows and 21
            // columns.
            outRows = std::max(outRows, row + 1);
            outColumns = std::max(outColumns, column + 1);
        }
    }
}

bool HasCells(const CaptioningModelWindow& inWindow) {
    for (std::int32_t row = 0; row < kRowSlots; ++row) {
        const CaptioningModelRow* const rowPtr = inWindow.PeekRow(row);
        if (rowPtr && rowPtr->HasCells()) return true;
    }
    return false;
}

// The size at the end is the one the window declares, not the one GridSize works out, so it can
// differ from the grid drawn above it.
std::string WindowLine(const CaptioningModelWindow& inWindow) {
    std::int32_t horizontal = 0;
    std::int32_t vertical = 0;
    bool relative = false;
    inWindow.GetAnchorPosition(horizontal, vertical, relative);
    std::ostringstream line;
    line << "window " << inWindow.GetWindowID() << ": anchor " << AnchorName(inWindow.GetAnchorID()) << " at "
         << horizontal << "," << vertical << (relative ? " (relative)" : " (absolute)") << ", "
         << PaintingStyleName(inWindow.GetPaintingStyle()) << ", priority " << inWindow.GetWindowPriority() << ", "
         << inWindow.GetRowCount() << "x" << inWindow.GetColumnCount();
    return line.str();
}

void DrawWindow(const CaptioningModelWindow& inWindow, bool inColor, std::ostream& ioOut) {
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    GridSize(inWindow, rows, columns);
    // Three spaces before the corner match the width of the row label, two digits and a space, so
    // that the corners line up with the side bars.
    const std::string edge = "   +" + std::string(static_cast<std::size_t>(columns), '-') + "+\n";
    ioOut << edge;
    const CaptionColor fill = inWindow.GetFillColor();
    const TextAttributes plain;
    // The style for positions without a cell: the window fill, or nothing when the fill is
    // transparent, which leaves the terminal's background there.
    const std::string fillStyle = fill.IsTransparent() ? std::string() : CellStyle(plain, fill);
    for (std::int32_t row = 0; row < rows; ++row) {
        char label[16];
        std::snprintf(label, sizeof label, "%2d |", row);
        ioOut << label;
        const CaptioningModelRowPtr rowPtr = inWindow.GetRow(row);
        // The style now in force on the terminal. It starts empty for each row because the row
        // before ended with a reset.
        std::string current;
        for (std::int32_t column = 0; column < columns; ++column) {
            const CaptioningModelCellPtr cell = rowPtr ? rowPtr->GetCell(column) : CaptioningModelCellPtr();
            std::string style = fillStyle;
            std::string glyph = " ";
            if (cell) {
                const TextAttributes attributes = cell->GetTextAttributes();
                style = CellStyle(attributes, fill);
                // A hidden character is drawn as a space but keeps the cell's style, so its
                // background still shows and the columns stay aligned.
                const bool hidden = attributes.GetForegroundColor().IsTransparent() ||
                                    attributes.GetTextTag() == TextAttributes::kTextTag_NotDisplayed;
                if (!hidden) glyph = Utf8Of(cell->GetCharacter());
            }
            // A sequence is written only where the style changes, so a run of equal cells costs
            // one. The reset comes first because CellStyle cannot turn off italics, underline or a
            // colour left by the cell before.
            if (inColor && style != current) {
                ioOut << "\x1b[0m" << style;
                current = style;
            }
            ioOut << glyph;
        }
        // Reset before the side bar, or the last cell's background would run on into the border
        // and the next label.
        if (inColor && !current.empty()) ioOut << "\x1b[0m";
        ioOut << "|\n";
    }
    ioOut << edge << WindowLine(inWindow) << "\n";
}

// Runs of adjacent present cells with equal attributes, row by row.
json CellRuns(const CaptioningModelWindow& inWindow) {
    json runs = json::array();
    // All slots are searched, not just the declared rows and columns, so cells outside the
    // window's size are reported too.
    for (std::int32_t row = 0; row < kRowSlots; ++row) {
        const CaptioningModelRowPtr rowPtr = inWindow.GetRow(row);
        if (!rowPtr) continue;
        std::int32_t column = 0;
        while (column < kCellSlots) {
            const CaptioningModelCellPtr cell = rowPtr->GetCell(column);
            if (!cell) {
                ++column;
                continue;
            }
            const TextAttributes attributes = cell->GetTextAttributes();
            std::u16string text;
            const std::int32_t start = column;
            // The first pass reads the starting cell again and matches it against its own
            // attributes, so at least one column is consumed and the outer loop always moves on. A
            // gap or a change of attributes ends the run: cells at 3, 4 and 5 with only 5 italic
            // give a run of two at column 3 and a run of one at column 5.
            while (column < kCellSlots) {
                const CaptioningModelCellPtr next = rowPtr->GetCell(column);
                if (!next || next->GetTextAttributes() != attributes) break;
                text += next->GetCharacter();
                ++column;
            }
            // Colours go out as raw values and the enumerations as their integers, so a reader of
            // the JSON needs the library's numbering.
            runs.push_back({
                {"row", row},
                {"col", start},
                {"text", ToUTF8(text)},
                {"foreground", attributes.GetForegroundColor().GetRawColor()},
                {"background", attributes.GetBackgroundColor().GetRawColor()},
                {"edge_color", attributes.GetForegroundEdgeColor().GetRawColor()},
                {"size", static_cast<int>(attributes.GetTextSize())},
                {"offset", static_cast<int>(attributes.GetTextOffset())},
                {"tag", static_cast<int>(attributes.GetTextTag())},
                {"font", static_cast<int>(attributes.GetFontStyle())},
                {"edge", static_cast<int>(attributes.GetTextEdge())},
                {"italic", attributes.IsItalic()},
                {"underline", attributes.IsUnderlined()},
            });
        }
    }
    return runs;
}

json WindowJson(const CaptioningModelWindow& inWindow) {
    std::int32_t horizontal = 0;
    std::int32_t vertical = 0;
    bool relative = false;
    inWindow.GetAnchorPosition(horizontal, vertical, relative);
    const CaptionPen& pen = inWindow.GetPenState();
    // A list made up of pairs that each begin with a string becomes a JSON object; the anchor and
    // pen entries nest in the same way.
    return {
        {"id", inWindow.GetWindowID()},
        {"visible", inWindow.GetVisible()},
        {"priority", inWindow.GetWindowPriority()},
        {"anchor",
         {{"id", static_cast<int>(inWindow.GetAnchorID())},
          {"name", AnchorName(inWindow.GetAnchorID())},
          {"horizontal", horizontal},
          {"vertical", vertical},
          {"relative", relative}}},
        {"row_count", inWindow.GetRowCount()},
        {"column_count", inWindow.GetColumnCount()},
        {"painting_style", PaintingStyleName(inWindow.GetPaintingStyle())},
        {"fill", inWindow.GetFillColor().GetRawColor()},
        {"pen", {{"row", pen.GetYPosition()}, {"col", pen.GetXPosition()}}},
        {"runs", CellRuns(inWindow)},
    };
}

void WriteJson(const Track& inTrack, const Stream& inStream, TickTime inTime, const CaptioningModelPtr& inModel,
               std::ostream& ioOut) {
    // Stays an empty array when there is no model, so every time asked for still gets its line.
    json windows = json::array();
    if (inModel) {
        std::vector<std::int32_t> order;
        inModel->GetWindowRenderOrder(order);
        for (const std::int32_t id : order) {
            // Visibility is not tested here, unlike in WriteScreen; the window's "visible" field
            // tells the reader instead.
            if (!WindowBelongsToStream(inStream, id)) continue;
            windows.push_back(WindowJson(*inModel->GetWindow(id)));
        }
    }
    const json line = {
        {"time", TimeJson(inTime, inTrack)},
        {"stream", inStream.mName},
        {"windows", windows},
    };
    // An indent of -1 keeps the object on one line. The replace handler puts U+FFFD in place of
    // invalid UTF-8, where the default handler would throw.
    ioOut << line.dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
}

void WriteScreen(const Track& inTrack, const Stream& inStream, TickTime inTime, const CaptioningModelPtr& inModel,
                 bool inColor, std::ostream& ioOut) {
    ioOut << inStream.mName << " at " << FormatTimecode(inTime, inTrack) << "\n";
    bool drawn = false;
    if (inModel) {
        std::vector<std::int32_t> order;
        inModel->GetWindowRenderOrder(order);
        for (const std::int32_t id : order) {
            const CaptioningModelWindowPtr window = inModel->GetWindow(id);
            // Windows without cells are passed over as well, so an empty visible window does not
            // suppress the "no captions" line below.
            if (!window->GetVisible() || !WindowBelongsToStream(inStream, id) || !HasCells(*window)) continue;
            DrawWindow(*window, inColor, ioOut);
            drawn = true;
        }
    }
    if (!drawn) ioOut << "(no captions on screen)\n";
}


// Entries per slice of the track: a small part of a long file.
constexpr std::size_t kScreenSliceEntries = 4096;

// The models at a set of times, by one forward decode over the track's
// slices: the times in order, each the model after every chunk at or before
// it, as a decode from the track's first chunk gives.
class ModelsAtTimes {
public:
    // The track is held by reference and At moves it from slice to slice, so it must outlive this
    // object and nothing else should advance it meanwhile.
    ModelsAtTimes(Track& ioTrack, const Stream& inStream) : mTrack(ioTrack), mStream(inStream) {}

    // The model at inTime, which is not before the time asked last.
    const CaptioningModelPtr& At(TickTime inTime) {
        while (true) {
            // Fetched again on each pass, because NextSlice changes what the track holds.
            const krocaptioning::Data& data = *mTrack.mData;
            // A null model starts as the decode from the track's first chunk does.
            krocaptioning::DecodeModelForward(data, mNext, inTime, mStream.mDecodeStream, mModel,
                                              [](const TickTime&, const krocaptioning::ChunkView&, bool) {});
            // One tick past inTime, so that chunks already applied are not applied again when the
            // next time is asked. The maximum keeps a start that a new slice has put beyond
            // inTime.
            mNext = std::max(mNext, SaturatingAdd(inTime, TickTime::TicksToTime(1)));
            const auto& chunks = data.GetChunks();
            // A chunk after inTime in this slice proves that nothing relevant follows. With a last
            // chunk exactly at inTime the next slice is still read, since it may begin with more
            // chunks of that same time.
            const bool later = !chunks.empty() && inTime < (--chunks.end()).Time() - data.GetTimeOffset();
            if (later || !mTrack.NextSlice()) return mModel;
            // The next slice begins with chunks of this one, decoded already.
            mNext = mTrack.SliceStart() - mTrack.mData->GetTimeOffset();
        }
    }

private:
    Track& mTrack;
    Stream mStream;
    // Null until the first decode, then carried from slice to slice. At returns a reference to it,
    // so a later call changes what an earlier result refers to.
    CaptioningModelPtr mModel;
    TickTime mNext = kromediatypes::kTime_Min;
};

}  // namespace

int RunScreen(const ScreenOptions& inOptions) {
    Reading reading;
    reading.mSliceEntries = kScreenSliceEntries;
    Track track = LoadTrack(inOptions.mFile, inOptions.mKind, reading);
    const Stream stream = inOptions.mStream.empty() ? DefaultStream(track) : ParseStream(inOptions.mStream);
    std::vector<TickTime> times;
    // Times are parsed before the check for captions, so a malformed --at is an error even for a
    // file that has none.
    for (const std::string& text : inOptions.mTimes) times.push_back(ParseTime(text, track, "--at"));
    const bool asJson = inOptions.mFormat == OutputFormat::kJson;
    if (!HasCaptions(track)) {
        SayNoCaptions(track);
        return kExitOk;
    }
    CheckStreamFits(stream, track);
    const bool color = UseColor(inOptions.mColor);
    // One decode forward through the times in order; each screen is kept
    // and they are printed in the order asked.
    std::vector<std::size_t> order(times.size());
    // Indices are sorted rather than the times, to keep the order asked. Times of 10, 2 and 5
    // seconds give the order 1, 2, 0, which meets At's need for times that never go back.
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&times](std::size_t inA, std::size_t inB) { return times[inA] < times[inB]; });
    std::vector<std::string> screens(times.size());
    ModelsAtTimes models(track, stream);
    for (const std::size_t index : order) {
        // The model is turned into text at once, because the next call to At moves this same model
        // on.
        const CaptioningModelPtr& model = models.At(times[index]);
        std::ostringstream screen;
        if (asJson) {
            WriteJson(track, stream, times[index], model, screen);
        } else {
            WriteScreen(track, stream, times[index], model, color, screen);
        }
        // Stored under the original index, so the printing loop below restores the order asked; a
        // time given twice gets two screens.
        screens[index] = screen.str();
    }
    for (std::size_t i = 0; i < screens.size(); ++i) {
        // Blank lines separate the drawn screens only; JSON output stays at one object per line.
        if (!asJson && i > 0) std::cout << "\n";
        std::cout << screens[i];
    }
    return kExitOk;
}

}  // namespace ccview
