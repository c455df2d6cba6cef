// The model-based findings of ccview check: the stream is decoded forward as
// a host would show it, with the library's decode notes turned on, and each
// model is looked at after the chunk that changed it.
#include "Check.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace ccview {

using namespace krocaptioning;

namespace {

std::string Quoted(const std::string& inText) {
    return "\"" + inText + "\"";
}

std::string Seconds(TickTime inTime) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", inTime.GetSeconds());
    return text;
}

// Counts code points, not bytes: UTF-8 continuation bytes (10xxxxxx) are skipped, so "é", stored
// as C3 A9, counts once. Spaces count, the breaks between rows don't.
std::size_t CharacterCount(const CaptionText& inText) {
    std::size_t count = 0;
    for (const std::string& row : inText.mPlain) {
        for (const char c : row) {
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
        }
    }
    return count;
}

std::string Flat(const CaptionText& inText) {
    std::string flat;
    for (const std::string& row : inText.mPlain) flat += (flat.empty() ? "" : " / ") + row;
    return flat;
}

// Blank cells are not text: a window that holds just spaces or zero characters gives false. The
// pop-on, too-long, hidden-memory and end-of-track checks all lean on this meaning.
bool HasText(const CaptioningModelWindow& inWindow) {
    std::vector<CaptioningModelRowPtr> rows;
    inWindow.GetRows(rows);
    for (const CaptioningModelRowPtr& row : rows) {
        if (!row) continue;
        std::vector<CaptioningModelCellPtr> cells;
        row->GetCells(cells);
        for (const CaptioningModelCellPtr& cell : cells) {
            if (cell && cell->GetCharacter() != u' ' && cell->GetCharacter() != 0) return true;
        }
    }
    return false;
}

// The characters of a window, rows joined by " / ", blanks trimmed.
std::string WindowText(const CaptioningModelWindow& inWindow) {
    std::string text;
    for (std::int32_t row = 0; row < kRowSlots; ++row) {
        const CaptioningModelRow* const rowPtr = inWindow.PeekRow(row);
        if (!rowPtr || !rowPtr->HasCells()) continue;
        std::u16string characters;
        for (std::int32_t column = 0; column < kCellSlots; ++column) {
            const CaptioningModelCell* const cell = rowPtr->PeekCell(column);
            // A missing or zero cell becomes a space, so that words set apart by empty columns
            // stay apart. The padding this adds at both ends is trimmed below.
            characters += cell && cell->GetCharacter() != 0 ? cell->GetCharacter() : u' ';
        }
        const std::size_t first = characters.find_first_not_of(u' ');
        if (first == std::u16string::npos) continue;
        characters = characters.substr(first, characters.find_last_not_of(u' ') - first + 1);
        text += (text.empty() ? "" : " / ") + ToUTF8(characters);
    }
    return text;
}

// The caption rows the screen draws for the stream: rows of its visible
// windows that hold cells (a space has a background too).
std::int32_t RowsOnScreen(const CaptioningModel& inModel, const Stream& inStream) {
    // Rows are added up over the windows, not merged by position: two visible windows with two
    // filled rows each give 4.
    std::int32_t rows = 0;
    for (std::int32_t id = 0; id < kWindowSlots; ++id) {
        if (!WindowBelongsToStream(inStream, id)) continue;
        const CaptioningModelWindow* const window = inModel.PeekWindow(id);
        if (!window || !window->GetVisible()) continue;
        for (std::int32_t row = 0; row < kRowSlots; ++row) {
            const CaptioningModelRow* const rowPtr = window->PeekRow(row);
            if (rowPtr && rowPtr->HasCells()) ++rows;
        }
    }
    return rows;
}

// Characters lost at one row, gathered over consecutive notes.
struct LostRun {
    TickTime mTime;
    TickTime mLast;
    // -1 means that no run is open; FlushLost goes by this field alone.
    std::int32_t mWindowID = -1;
    std::int32_t mRow = 0;
    std::int32_t mColumn = 0;
    std::u16string mLost;
};

// Decodes one stream and turns the changes of its model into findings. After each decoded chunk
// the decode notes, the visible text and, for 608 captions, the hidden memories are compared with
// what was kept from the chunks before. Most checks report a caption when it ends, so the state of
// the previous text must survive until the next change. A checker is meant for a single Run.
class StreamChecker {
public:
    StreamChecker(Track& ioTrack, const Stream& inStream, const CheckLimits& inLimits,
                  std::vector<Finding>& ioFindings)
        : mTrack(ioTrack), mStream(inStream), mLimits(inLimits), mFindings(ioFindings) {}

    void Run() {
        // One decoder serves all slices, so a caption that begins in one slice and ends in the
        // next is seen as one.
        ForwardDecoder decoder(mTrack, mStream);
        // Must come before the first chunk is decoded, since TakeNotes gets lost characters and
        // bad codes from these notes alone.
        decoder.Model()->SetDecodeNotesEnabled(true);
        // The starting hash is the state before any chunk, so Look does nothing until something
        // visible changes.
        mHash = VisibleHash(*decoder.Model(), mStream);
        TickTime last;
        // A slice begins with chunks of the slice before, for the decoder.
        ForEachSlice(mTrack, [&] {
            decoder.Run(mTrack.SliceStart(), [&](const TickTime& inTime, const ChunkView&, bool inDecoded) {
                // Set before the test for decoding, so that the end-of-track findings get the time
                // of the last chunk visited, even one that decoded nothing.
                last = inTime;
                if (!inDecoded) return;
                CaptioningModel& model = *decoder.Model();
                TakeNotes(inTime, model);
                Look(inTime, model);
                // Only 608 captions load text into a hidden memory to be swapped in; text streams
                // and 708 services skip this.
                if (!mStream.mIs708 && !mStream.mIsText) Memories(inTime, model);
            });
        });
        // A run of lost characters is reported when the next one starts, so the last run is still
        // open here.
        FlushLost();
        Codes();
        if (mStream.mIs708) EndOf708(last, *decoder.Model());
        // A caption still loaded at the end was never shown; one still on
        // screen has no end to time.
        for (auto& [id, memory] : mMemories) {
            if (memory.mPending) NeverShownCaption(memory);
        }
    }

private:
    // inTime is often the start of what is reported and not the current chunk, so findings are not
    // appended in time order; RunCheck sorts them afterwards.
    void Add(TickTime inTime, const char* inKind, const std::string& inWhat) {
        Finding finding;
        finding.mTime = inTime;
        finding.mStream = mStream.mName;
        finding.mKind = inKind;
        finding.mWhat = inWhat;
        mFindings.push_back(finding);
    }

    void TakeNotes(TickTime inTime, CaptioningModel& ioModel) {
        const std::size_t dropped = ioModel.TakeDecodeNotes(mNotes);
        for (const DecodeNote& note : mNotes) {
            // Notes about codes are only tallied here and become one finding per kind in Codes.
            // They are counted without a window test, which applies to lost characters alone.
            if (note.mKind != DecodeNote::kDecodeNote_CharacterLost) {
                CodeSummary& summary = mCodes[note.mKind];
                if (summary.mCount++ == 0) summary.mFirst = inTime;
                if (summary.mCodes.size() < 4 &&
                    std::find(summary.mCodes.begin(), summary.mCodes.end(), note.mCode) == summary.mCodes.end()) {
                    summary.mCodes.push_back(note.mCode);
                }
                continue;
            }
            if (!WindowBelongsToStream(mStream, note.mWindowID)) continue;
            // Notes of one row within a second of each other are one overflow.
            const bool sameRun = mLost.mWindowID == note.mWindowID && mLost.mRow == note.mRow &&
                                 inTime - mLost.mLast < TickTime::SecondsToTime(1.0);
            if (!sameRun) {
                FlushLost();
                mLost.mTime = inTime;
                mLost.mWindowID = note.mWindowID;
                mLost.mRow = note.mRow;
                // The column stays that of the run's first note, while the lost characters keep
                // being added below.
                mLost.mColumn = note.mColumn;
            }
            mLost.mLast = inTime;
            mLost.mLost += note.mCharacter;
        }
        // When notes were dropped the run may have a hole in it, so it is closed and later
        // characters start a new finding.
        if (dropped > 0) FlushLost();
    }

    // One finding per kind of code note: how many, from when, which codes.
    void Codes() {
        struct CodeRow {
            DecodeNote::Kind mKind;
            const char* mName;
            const char* mWhat;
            int mDigits;
        };
        // The order of the rows is the order in which the findings are appended. The last column
        // is the number of hex digits: four for a 608 byte pair, two for a 708 command.
        static constexpr CodeRow kRows[] = {
            {DecodeNote::kDecodeNote_ParityError, "parity-errors", "608 byte pair(s) with a parity error", 4},
            {DecodeNote::kDecodeNote_UnknownCode, "unknown-codes", "608 control code(s) the decoder does not know", 4},
            {DecodeNote::kDecodeNote_CommandCutShort, "commands-cut-short",
             "708 command(s) cut short by the end of their service block", 2},
        };
        for (const CodeRow& row : kRows) {
            const auto found = mCodes.find(row.mKind);
            if (found == mCodes.end()) continue;
            std::string codes;
            for (const std::uint16_t code : found->second.mCodes) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "%0*x", row.mDigits, code);
                codes += (codes.empty() ? "" : " ") + std::string(hex);
            }
            Add(found->second.mFirst, row.mName,
                std::to_string(found->second.mCount) + " " + row.mWhat + ", from here on (" + codes +
                    (found->second.mCount > found->second.mCodes.size() ? " ..." : "") + ")");
        }
    }

    void FlushLost() {
        if (mLost.mWindowID < 0) return;
        const std::string lost = ToUTF8(mLost.mLost);
        // Rows and columns are stored from zero and reported from one. The count is of UTF-16
        // units, taken before the conversion to UTF-8.
        Add(mLost.mTime, "lost-characters",
            "row " + std::to_string(mLost.mRow + 1) + ": " + std::to_string(mLost.mLost.size()) +
                " character(s) written past column " + std::to_string(mLost.mColumn + 1) +
                " overwrote the last column; lost " + Quoted(lost));
        // Puts the window back to -1, so a second flush without new notes adds nothing.
        mLost = LostRun();
    }

    // For 608 two filters keep the checks to real changes: an equal hash ends the look early, and
    // a new hash with equal text leaves the current caption running. 708 streams are followed by
    // window instead, after every decoded chunk.
    void Look(TickTime inTime, const CaptioningModel& inModel) {
        if (mStream.mIs708) {
            Windows708(inTime, inModel);
            return;
        }
        const krocore::Guid now = VisibleHash(inModel, mStream);
        if (now == mHash) return;
        mHash = now;
        CaptionText text;
        VisibleText(inModel, mStream, false, text);
        if (text == mShown) return;
        if (!mStream.mIsText) Rows(inTime, inModel, text);
        PopOn(inTime, inModel, text);
        TooLong(inTime, inModel, text);
        // Must stay last: PopOn and TooLong report the caption that just ended from mShown, while
        // the new one is in the text passed to them.
        mShown = text;
    }

    // More rows than a 608 caption may have, once per stretch.
    void Rows(TickTime inTime, const CaptioningModel& inModel, const CaptionText& inText) {
        const std::int32_t rows = RowsOnScreen(inModel, mStream);
        const bool tooMany = rows > mLimits.mMaxRows;
        // Reports on crossing the limit and again only after the count fell back: with a limit of
        // 4, successive texts of 5, 6, 4 and 5 rows give two findings.
        if (tooMany && !mTooManyRows) {
            Add(inTime, "too-many-rows",
                std::to_string(rows) + " caption rows on screen (at most " + std::to_string(mLimits.mMaxRows) +
                    "): " + Quoted(Flat(inText)));
        }
        mTooManyRows = tooMany;
    }

    // A pop-on or paint-on caption that stays unchanged on screen longer than
    // anyone needs to read it (roll-up text waits for the next line).
    void TooLong(TickTime inTime, const CaptioningModel& inModel, const CaptionText& inText) {
        // First closes the stretch of the old text, then decides whether the new text is timed.
        // Exactly the limit is still allowed: with 10 seconds, a caption of 10.0 s passes.
        if (mStretchTimed) {
            const TickTime shown = inTime - mStretchStart;
            if (shown.GetSeconds() > mLimits.mMaxSeconds) {
                Add(mStretchStart, "too-long",
                    "caption on screen for " + Seconds(shown) + " (more than " +
                        Seconds(TickTime::SecondsToTime(mLimits.mMaxSeconds)) + "): " + Quoted(Flat(mShown)));
            }
        }
        mStretchTimed = false;
        if (!inText.mPlain.empty()) {
            // One visible pop-on or paint-on window with text is enough, so the loop stops there.
            // If there is none, as with roll-up text or an empty screen, the stretch is not timed.
            for (std::int32_t id = 0; id < kWindowSlots && !mStretchTimed; ++id) {
                if (!WindowBelongsToStream(mStream, id)) continue;
                const CaptioningModelWindow* const window = inModel.PeekWindow(id);
                mStretchTimed = window && window->GetVisible() && HasText(*window) &&
                                (window->GetPaintingStyle() == kPaintingStyle_PopOn ||
                                 window->GetPaintingStyle() == kPaintingStyle_PaintOn);
            }
        }
        mStretchStart = inTime;
    }

    // The two caption memories of a 608 data channel: text loaded into the
    // hidden one must be shown (a swap) before it is erased or the track ends.
    struct Memory {
        // Hash of the window when it was last hidden with text in it; a different hash later means
        // that new text is being loaded.
        krocore::Guid mHash;
        bool mVisible = false;
        bool mPending = false;  // holds loaded text not shown yet
        // The time of the first change of this load, kept while more characters arrive.
        TickTime mLoadedAt;
        std::string mText;
    };

    void NeverShownCaption(const Memory& inMemory) {
        Add(inMemory.mLoadedAt, "never-shown",
            "pop-on caption loaded and never shown: " + Quoted(inMemory.mText));
    }

    // True when the stream's pairs in the chunk at inTime erase its
    // non-displayed memory (ENM, 0x14 0x2E on data channel 1).
    bool ErasesHiddenMemory(TickTime inTime) const {
        thread_local BinaryData pairs;
        if (!GetStreamDataAt(*mTrack.mData, mStream.mDecodeStream, inTime, pairs)) return false;
        // Bit 3 of the first byte tells the two data channels of a field apart: 0x14 is channel 1,
        // 0x1C is channel 2. The parity bit is masked off both bytes, so 0x94 0xAE is read as 0x14
        // 0x2E.
        const std::uint8_t channelBit = mStream.mChannel == 2 ? 0x08 : 0x00;
        for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
            const std::uint8_t first = pairs[i] & 0x7F;
            if (Get608PairKind(pairs[i], pairs[i + 1]) == k608PairKind_MiscControl && (first & 0x08) == channelBit &&
                (pairs[i + 1] & 0x7F) == 0x2E) {
                return true;
            }
        }
        return false;
    }

    // Follows each memory from chunk to chunk: hidden text that changes becomes pending, being
    // shown settles it, and an erase while still pending is a finding. It needs the visibility of
    // the previous chunk, so it has to run after every decoded chunk.
    void Memories(TickTime inTime, const CaptioningModel& inModel) {
        const bool erased = ErasesHiddenMemory(inTime);
        for (std::int32_t id = 0; id < kWindowSlots; ++id) {
            if (!WindowBelongsToStream(mStream, id)) continue;
            const CaptioningModelWindow* const window = inModel.PeekWindow(id);
            Memory& memory = mMemories[id];
            const bool visible = window && window->GetVisible();
            // Erased while hidden: what was loaded is gone unseen.
            if (erased && memory.mPending && !memory.mVisible) {
                NeverShownCaption(memory);
                memory.mPending = false;
            }
            if (visible || !window || !HasText(*window)) {
                // Shown, or taken back (backspaced) before it was shown.
                memory.mPending = false;
            } else {
                krocore::MixHashGuid hash("ccview hidden memory");
                window->CalculateHash(hash);
                const krocore::Guid now = hash.Finish();
                // Text that was on screen and went hidden with a swap was
                // shown; text that changes while hidden is being loaded.
                if (memory.mVisible) {
                    memory.mPending = false;
                } else if (!(now == memory.mHash)) {
                    if (!memory.mPending) memory.mLoadedAt = inTime;
                    memory.mPending = true;
                    memory.mText = WindowText(*window);
                }
                // Stored after a swap as well, so that the old caption, now hidden and unchanged,
                // compares equal at the next chunk and is not taken for a new load.
                memory.mHash = now;
            }
            // Updated last, because the steps above need the visibility from the chunk before.
            memory.mVisible = visible;
        }
    }

    // The stream's visible pop-on memories that hold text, as a bit set.
    std::uint32_t VisiblePopOn(const CaptioningModel& inModel) const {
        // Bit n stands for window n, so windows 0 and 1 together give 3. PopOn compares two such
        // sets to find a memory that has just appeared.
        std::uint32_t visible = 0;
        for (std::int32_t id = 0; id < kWindowSlots; ++id) {
            if (!WindowBelongsToStream(mStream, id)) continue;
            const CaptioningModelWindowPtr window = inModel.GetWindow(id);
            if (window && window->GetVisible() && window->GetPaintingStyle() == kPaintingStyle_PopOn &&
                HasText(*window)) {
                visible |= 1u << id;
            }
        }
        return visible;
    }

    // A pop-on caption ends when the visible text changes: too short, or more
    // characters a second than a viewer reads.
    void PopOn(TickTime inTime, const CaptioningModel& inModel, const CaptionText& inText) {
        if (mPopOnOpen) {
            const TickTime shown = inTime - mPopOnStart;
            const double seconds = shown.GetSeconds();
            const std::size_t characters = CharacterCount(mShown);
            // A caption below the minimum is reported as too short only; its speed is not judged
            // as well. With the default limits, 45 characters in 2.00 s are 22.5 a second, over
            // 20, and too fast.
            if (seconds < mLimits.mMinPopOnSeconds) {
                Add(mPopOnStart, "too-short",
                    "pop-on caption shown for " + Seconds(shown) + " (less than " +
                        Seconds(TickTime::SecondsToTime(mLimits.mMinPopOnSeconds)) + "): " + Quoted(Flat(mShown)));
            } else if (static_cast<double>(characters) / seconds > mLimits.mMaxCps) {
                char speed[64];
                std::snprintf(speed, sizeof speed, "%.1f characters per second (limit %g)",
                              static_cast<double>(characters) / seconds, mLimits.mMaxCps);
                Add(mPopOnStart, "too-fast",
                    std::string("pop-on caption read at ") + speed + ", " + std::to_string(characters) +
                        " characters in " + Seconds(shown) + ": " + Quoted(Flat(mShown)));
            }
        }
        // A pop-on caption appears all at once, by a swap of the memories (a
        // pop-on memory becomes visible); text written into the memory on
        // screen is painted on and not timed.
        const std::uint32_t visible = VisiblePopOn(inModel);
        // Opens only when a bit is newly set: going from window 0 (1) to window 1 (2) leaves 2, a
        // swap. With 1 before and 1 now the result is 0, so a change within the shown memory is
        // not timed.
        mPopOnOpen = !inText.mPlain.empty() && (visible & ~mVisiblePopOn) != 0;
        mVisiblePopOn = visible;
        mPopOnStart = inTime;
    }

    // One life of a 708 window, from the chunk where it is first seen until it is gone. A window
    // defined again under the same number starts a new life.
    struct WindowLife {
        bool mDefined = false;
        bool mShown = false;
        TickTime mDefinedAt;
    };

    void NeverShown(std::int32_t inID, const WindowLife& inLife) {
        // An id without a defined window adds nothing, so callers can pass all the slots.
        if (inLife.mDefined && !inLife.mShown) {
            Add(inLife.mDefinedAt, "window-never-shown",
                "window " + std::to_string(inID) + " was defined but never shown");
        }
    }

    void Windows708(TickTime inTime, const CaptioningModel& inModel) {
        for (std::int32_t id = 0; id < kWindowSlots; ++id) {
            const CaptioningModelWindowPtr window = inModel.GetWindow(id);
            WindowLife& life = mLives[id];
            if (!window) {
                // The life is judged before it is reset, as the reset forgets when the window was
                // defined.
                NeverShown(id, life);
                life = WindowLife();
                continue;
            }
            if (!life.mDefined) {
                life.mDefined = true;
                life.mDefinedAt = inTime;
            }
            // Once set it stays set for this life, so a window shown briefly and hidden again is
            // not reported.
            if (window->GetVisible()) life.mShown = true;
        }
    }

    // Windows still defined have not been judged by Windows708, which does so when they disappear.
    // A window never shown that still holds text gets both findings: one at its definition, one at
    // the end.
    void EndOf708(TickTime inLast, const CaptioningModel& inModel) {
        for (std::int32_t id = 0; id < kWindowSlots; ++id) {
            NeverShown(id, mLives[id]);
            const CaptioningModelWindowPtr window = inModel.GetWindow(id);
            if (window && !window->GetVisible() && HasText(*window)) {
                Add(inLast, "hidden-text",
                    "window " + std::to_string(id) + " is hidden at the end of the track with text in it");
            }
        }
    }

    Track& mTrack;
    const Stream& mStream;
    const CheckLimits& mLimits;
    std::vector<Finding>& mFindings;
    std::vector<DecodeNote> mNotes;
    LostRun mLost;
    krocore::Guid mHash;
    // The visible text before the current change, which is the caption to name when a stretch
    // ends.
    CaptionText mShown;
    bool mTooManyRows = false;
    bool mStretchTimed = false;  // the text on screen is a pop-on or paint-on caption
    TickTime mStretchStart;
    std::map<std::int32_t, Memory> mMemories;
    bool mPopOnOpen = false;
    std::uint32_t mVisiblePopOn = 0;
    TickTime mPopOnStart;
    std::map<std::int32_t, WindowLife> mLives;
    struct CodeSummary {
        std::size_t mCount = 0;
        TickTime mFirst;
        std::vector<std::uint16_t> mCodes;  // the first few distinct codes
    };
    std::map<DecodeNote::Kind, CodeSummary> mCodes;
};

}  // namespace

// The stream stays empty, as a note concerns the import and not one caption stream. Without a line
// number, or without a known time for the line, the finding has no time and RunCheck sorts it to
// the front.
void CheckImport(const Track& inTrack, const std::map<std::int32_t, TickTime>& inLineTimes,
                 std::vector<Finding>& ioFindings) {
    for (const ImportNote& note : inTrack.mNotes) {
        Finding finding;
        const auto line = note.mFirstLine > 0 ? inLineTimes.find(note.mFirstLine) : inLineTimes.end();
        finding.mHasTime = line != inLineTimes.end();
        if (finding.mHasTime) finding.mTime = line->second;
        finding.mKind = "import-" + NoteKindName(note);
        // Finding kinds are written with hyphens: a note kind a_b becomes import-a-b.
        for (char& c : finding.mKind) {
            if (c == '_') c = '-';
        }
        finding.mWhat = NoteText(note);
        ioFindings.push_back(finding);
    }
}

// Lines that already have a time are not wanted again, so a second pass, made after the conversion
// notes were added, looks up just the new ones. The map is the caller's and must outlive this
// object.
LineTimes::LineTimes(const std::vector<ImportNote>& inNotes, std::map<std::int32_t, TickTime>& ioLineTimes)
    : mLineTimes(ioLineTimes) {
    for (const ImportNote& note : inNotes) {
        if (note.mFirstLine > 0 && ioLineTimes.count(note.mFirstLine) == 0) mWanted[note.mFirstLine] = true;
    }
}

void LineTimes::Add(const CaptionFileEntry& inEntry) {
    if (mWanted.empty()) return;
    // The second test keeps the first entry of a line when several entries share it.
    if (mWanted.count(inEntry.mLine) != 0 && mLineTimes.count(inEntry.mLine) == 0) {
        mLineTimes[inEntry.mLine] = inEntry.mTime;
    }
}

void CheckStream(Track& ioTrack, const Stream& inStream, const CheckLimits& inLimits,
                 std::vector<Finding>& ioFindings) {
    // The checker holds references to the arguments, which is enough as it lives for this one
    // call.
    StreamChecker(ioTrack, inStream, inLimits, ioFindings).Run();
}

// Rewinds first, so each check can walk the whole track whatever the one before left behind. The
// visit comes before the first step forward, so a track that is not sliced is still visited once.
void ForEachSlice(Track& ioTrack, const std::function<void()>& inVisit) {
    ioTrack.Rewind();
    do {
        inVisit();
    } while (ioTrack.NextSlice());
}

}  // namespace ccview
