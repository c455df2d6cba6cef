// WebVTT cue settings: where the cue stands.
#include "import/CueText.h"

#include <cstdlib>

namespace krocaptioning {
namespace {

// A number with an optional fraction and sign; false when the text is not
// all number.
bool ReadDecimal(std::string_view inText, double& outValue) {
    // The size check comes first because the test on text[0] below needs a character. Text longer
    // than 16 characters is refused, not cut short.
    if (inText.empty() || inText.size() > 16) return false;
    // strtod needs a terminating null, which a string_view does not promise, hence the copy.
    const std::string text(inText);
    char* end = nullptr;
    outValue = std::strtod(text.c_str(), &end);
    // The end check refuses trailing characters, as in "5x". The first character check refuses
    // text that strtod would otherwise take, such as " 5" with its leading space or "inf".
    return end == text.c_str() + text.size() && (text[0] == '-' || text[0] == '+' || text[0] == '.' ||
                                                 (text[0] >= '0' && text[0] <= '9'));
}

// "50%" gives 50, while "%" alone, "-1%" and "101%" are refused. outValue may have been written
// even when the result is false.
bool ReadPercent(std::string_view inText, double& outValue) {
    return inText.size() > 1 && inText.back() == '%' && ReadDecimal(inText.substr(0, inText.size() - 1), outValue) &&
           outValue >= 0.0 && outValue <= 100.0;
}

struct EdgeName {
    const char* mName;
    CaptionCuePlacement::Edge mEdge;
};

constexpr EdgeName kLineEdges[] = {
    {"start", CaptionCuePlacement::kEdge_Start},
    {"center", CaptionCuePlacement::kEdge_Center},
    {"end", CaptionCuePlacement::kEdge_End},
};
// align: start and end are the left and right of left-to-right text.
constexpr EdgeName kAlignments[] = {
    {"start", CaptionCuePlacement::kEdge_Start}, {"left", CaptionCuePlacement::kEdge_Start},
    {"center", CaptionCuePlacement::kEdge_Center}, {"middle", CaptionCuePlacement::kEdge_Center},
    {"end", CaptionCuePlacement::kEdge_End},     {"right", CaptionCuePlacement::kEdge_End},
};
// "auto" is missing here because ReadPosition handles it before the lookup.
constexpr EdgeName kPositionEdges[] = {
    {"line-left", CaptionCuePlacement::kEdge_Start},
    {"center", CaptionCuePlacement::kEdge_Center},
    {"middle", CaptionCuePlacement::kEdge_Center},
    {"line-right", CaptionCuePlacement::kEdge_End},
};

// Names match exactly, case included. Without a match outEdge keeps its value, so a refused align
// leaves the earlier alignment in place.
template <std::size_t N>
bool LookUpEdge(const EdgeName (&inRows)[N], std::string_view inName, CaptionCuePlacement::Edge& outEdge) {
    for (const EdgeName& row : inRows) {
        if (inName == row.mName) {
            outEdge = row.mEdge;
            return true;
        }
    }
    return false;
}

// line:N, line:N%, each with an optional ",start|center|end".
bool ReadLine(std::string_view inValue, CaptionCuePlacement& ioPlacement) {
    const std::size_t comma = inValue.find(',');
    const std::string_view where = inValue.substr(0, comma);
    CaptionCuePlacement::Edge edge = CaptionCuePlacement::kEdge_Start;
    // The edge is checked before anything is stored, so a setting with an unknown edge leaves
    // ioPlacement as it was.
    if (comma != std::string_view::npos && !LookUpEdge(kLineEdges, inValue.substr(comma + 1), edge)) return false;
    double value = 0.0;
    // The two forms cannot be confused, since ReadDecimal refuses a trailing percent sign. Without
    // the sign only whole numbers pass: "-1" and "2.0" are taken as lines -1 and 2, "1.5" is
    // refused.
    if (ReadPercent(where, value)) {
        ioPlacement.mVertical = CaptionCuePlacement::kVertical_Percent;
        ioPlacement.mLinePercent = value;
    } else if (ReadDecimal(where, value) && value == static_cast<double>(static_cast<std::int32_t>(value))) {
        ioPlacement.mVertical = CaptionCuePlacement::kVertical_Line;
        ioPlacement.mLine = static_cast<std::int32_t>(value);
    } else {
        return false;
    }
    ioPlacement.mLineEdge = edge;
    return true;
}

// position:N% with an optional ",line-left|center|line-right", which names
// the edge of the lines that stands at the position.
bool ReadPosition(std::string_view inValue, CaptionCuePlacement& ioPlacement, bool& outEdgeGiven,
                  CaptionCuePlacement::Edge& outEdge) {
    const std::size_t comma = inValue.find(',');
    double value = 0.0;
    if (!ReadPercent(inValue.substr(0, comma), value)) return false;
    // Cleared for each position setting, so that in "position:10%,line-left position:20%" the edge
    // of the first does not outlive it.
    outEdgeGiven = false;
    if (comma != std::string_view::npos) {
        const std::string_view name = inValue.substr(comma + 1);
        if (name != "auto") {
            if (!LookUpEdge(kPositionEdges, name, outEdge)) return false;
            outEdgeGiven = true;
        }
    }
    // Stored only once the edge has been accepted too.
    ioPlacement.mPositionPercent = value;
    return true;
}

}  // namespace

void ReadWebVTTCueSettings(std::string_view inSettings, CaptionCuePlacement& ioPlacement,
                           std::vector<std::string>& outProblems) {
    bool positionEdgeGiven = false;
    CaptionCuePlacement::Edge positionEdge = CaptionCuePlacement::kEdge_Center;
    std::size_t position = 0;
    while (position < inSettings.size()) {
        while (position < inSettings.size() && (inSettings[position] == ' ' || inSettings[position] == '\t')) {
            ++position;
        }
        std::size_t end = position;
        while (end < inSettings.size() && inSettings[end] != ' ' && inSettings[end] != '\t') ++end;
        const std::string_view setting = inSettings.substr(position, end - position);
        position = end;
        // White space at the end of the settings leaves an empty piece, which is no problem to
        // report.
        if (setting.empty()) continue;
        const std::size_t colon = setting.find(':');
        const std::string_view name = setting.substr(0, colon);
        // The split is at the first colon. A setting without one gets an empty value and ends up
        // among the problems, as does "line:".
        const std::string_view value = colon == std::string_view::npos ? std::string_view() : setting.substr(colon + 1);
        bool read = colon != std::string_view::npos && !value.empty();
        if (read && name == "line") {
            read = ReadLine(value, ioPlacement);
        } else if (read && name == "position") {
            read = ReadPosition(value, ioPlacement, positionEdgeGiven, positionEdge);
        } else if (read && name == "align") {
            read = LookUpEdge(kAlignments, value, ioPlacement.mAlign);
        } else if (read && (name == "size" || name == "vertical" || name == "region")) {
            // The caption grid has its own width and writes horizontally.
        } else {
            read = false;
        }
        // A setting that fails is reported and the loop goes on, so the others still count. Of
        // repeated settings the last readable one wins.
        if (!read) outProblems.push_back("cue setting \"" + std::string(setting) + "\" not understood, ignored");
    }
    // Applied after the loop so that an edge given with position overrides align in whatever order
    // they stand: "position:10%,line-left align:end" ends with kEdge_Start.
    if (positionEdgeGiven) ioPlacement.mAlign = positionEdge;
}

}  // namespace krocaptioning
