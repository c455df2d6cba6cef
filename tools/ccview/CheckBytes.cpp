// The findings of ccview check that only the bytes show, as the library reads
// them: 608 control codes sent once, and in a 708 track caption channel
// packets out of sequence, frames with more 608 pairs than a decoder takes
// and a caption service descriptor that does not match the data.
#include "Check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace ccview {

using namespace krocaptioning;

namespace {

std::string Hex(std::uint16_t inCode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", inCode);
    return text;
}

Finding At(TickTime inTime, const std::string& inStream, const char* inKind, const std::string& inWhat) {
    Finding finding;
    finding.mTime = inTime;
    finding.mStream = inStream;
    finding.mKind = inKind;
    finding.mWhat = inWhat;
    return finding;
}

// The 608 codes broadcast sends twice in a row (each copy in the next pair
// of its field): every control code and the special and extended characters.
bool IsDoubledKind(Caption608PairKind inKind) {
    constexpr Caption608PairKind kDoubled[] = {
        k608PairKind_SpecialCharacter, k608PairKind_ExtendedCharacter, k608PairKind_MidRow,
        k608PairKind_BackgroundAttribute, k608PairKind_TabOffset, k608PairKind_TransparentOrBlack,
        k608PairKind_MiscControl, k608PairKind_PreambleAddress,
    };
    return std::find(std::begin(kDoubled), std::end(kDoubled), inKind) != std::end(kDoubled);
}

// Control codes of one field sent once, counted per data channel.
class Doubling {
public:
    Doubling(std::int32_t inField, std::vector<Finding>& ioFindings) : mField(inField), mFindings(ioFindings) {}

    // The next pair of the field, at inTime; inGap when frames without a pair
    // of the field came before it (the copy must come in the very next pair).
    void Pair(TickTime inTime, std::uint8_t inFirst, std::uint8_t inSecond, bool inGap) {
        const std::uint16_t code = static_cast<std::uint16_t>(((inFirst & 0x7F) << 8) | (inSecond & 0x7F));
        if (mPending && !inGap && code == mPendingCode) {
            mPending = false;
            return;
        }
        if (mPending) Single();
        mPending = IsDoubledKind(Get608PairKind(inFirst, inSecond));
        mPendingCode = code;
        mPendingWord = static_cast<std::uint16_t>((inFirst << 8) | inSecond);
        mPendingTime = inTime;
    }

    void Finish() {
        if (mPending) Single();
        mPending = false;
        for (const auto& [channel, tally] : mTallies) {
            std::string codes;
            for (const std::uint16_t code : tally.mCodes) codes += (codes.empty() ? "" : " ") + Hex(code);
            const std::string name = "CC" + std::to_string(channel + 2 * (mField - 1));
            mFindings.push_back(At(tally.mFirst, name, "not-doubled",
                                   std::to_string(tally.mCount) +
                                       " control code(s) sent once where broadcast sends each twice, from here on (" +
                                       codes + (tally.mCount > tally.mCodes.size() ? " ..." : "") + ")"));
        }
    }

private:
    void Single() {
        // The data channel of a control code: bit 3 of its first byte.
        const std::int32_t channel = (mPendingCode & 0x0800) != 0 ? 2 : 1;
        Tally& tally = mTallies[channel];
        if (tally.mCount++ == 0) tally.mFirst = mPendingTime;
        // Codes are shown as the file has them, parity bits included.
        if (tally.mCodes.size() < 4 &&
            std::find(tally.mCodes.begin(), tally.mCodes.end(), mPendingWord) == tally.mCodes.end()) {
            tally.mCodes.push_back(mPendingWord);
        }
    }

    struct Tally {
        std::size_t mCount = 0;
        TickTime mFirst;
        std::vector<std::uint16_t> mCodes;
    };
    std::int32_t mField;
    std::vector<Finding>& mFindings;
    bool mPending = false;
    std::uint16_t mPendingCode = 0;  // without parity bits
    std::uint16_t mPendingWord = 0;  // as sent
    TickTime mPendingTime;
    std::map<std::int32_t, Tally> mTallies;
};

// The 608 fields the streams checked belong to (index 1 and 2).
struct Fields {
    explicit Fields(const std::vector<Stream>& inStreams) {
        for (const Stream& stream : inStreams) {
            if (!stream.mIs708) mChecked[stream.mField] = true;
        }
    }
    bool Any() const { return mChecked[1] || mChecked[2]; }
    bool mChecked[3] = {false, false, false};
};

// True when frames without a pair of the field lie between the two times.
bool GapBetween(const Track& inTrack, TickTime inPrevious, TickTime inNext) {
    return inNext - inPrevious > OneFrame(inTrack) + TickTime::TicksToTime(1);
}

// The 608 pairs of a 708 track as stored, for each field.
void NotDoubled(Track& ioTrack, const std::vector<Stream>& inStreams, std::vector<Finding>& ioFindings) {
    const Fields checked(inStreams);
    const bool* const fields = checked.mChecked;
    if (!checked.Any() || ioTrack.mKind == FileKind::kSCC) return;
    const auto gapBetween = [&ioTrack](TickTime inPrevious, TickTime inNext) {
        return GapBetween(ioTrack, inPrevious, inNext);
    };
    // Both fields in one walk over the slices, each chunk of a slice's own.
    std::vector<Doubling> doubling = {Doubling(1, ioFindings), Doubling(2, ioFindings)};
    TickTime previous[2] = {kromediatypes::kTime_Min, kromediatypes::kTime_Min};
    const DecodeStream streams[2] = {ParseStream("CC1").mDecodeStream, ParseStream("CC3").mDecodeStream};
    BinaryData pairs;
    ForEachSlice(ioTrack, [&] {
        const Data& data = *ioTrack.mData;
        const auto& chunks = data.GetChunks();
        for (auto position = chunks.lower_bound(ioTrack.SliceStart()); position != chunks.end(); ++position) {
            const TickTime time = position.Time() - data.GetTimeOffset();
            for (std::int32_t field = 1; field <= 2; ++field) {
                if (!fields[field] || !GetStreamDataAt(data, streams[field - 1], time, pairs)) continue;
                TickTime& last = previous[field - 1];
                bool gap = last != kromediatypes::kTime_Min && gapBetween(last, time);
                for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
                    doubling[field - 1].Pair(time, pairs[i], pairs[i + 1], gap);
                    gap = false;
                }
                last = time;
            }
        }
    });
    for (std::int32_t field = 1; field <= 2; ++field) {
        if (fields[field]) doubling[field - 1].Finish();
    }
}

// The most valid 608 pairs of one field a frame carries at the track's rate:
// a 608 decoder takes in about 30 a second per field.
std::int32_t PairsPerFrame(const Track& inTrack) {
    const double rate = inTrack.mRate.GetDenominator() > 0
                            ? static_cast<double>(inTrack.mRate.GetNumerator()) / inTrack.mRate.GetDenominator()
                            : 30.0;
    return rate <= 0 ? 1 : std::max(1, static_cast<std::int32_t>(std::ceil(29.97 / rate - 0.01)));
}

std::string ServiceNames(std::uint64_t inServices, std::uint32_t inFields) {
    std::string names;
    for (std::int32_t service = 1; service < 64; ++service) {
        if ((inServices >> service) & 1) names += (names.empty() ? "S" : ", S") + std::to_string(service);
    }
    for (std::int32_t field = 1; field <= 2; ++field) {
        if ((inFields >> field) & 1) names += (names.empty() ? "" : ", ") + std::string("608 field ") + std::to_string(field);
    }
    return names;
}

// The 708 payloads of the track, one after the other.
void PayloadFindings(Track& ioTrack, const std::vector<std::string>& inCarried, std::vector<Finding>& ioFindings) {
    if (ioTrack.mData->GetFormat() != Data::kDataFormat_708) return;
    const std::int32_t allowed = PairsPerFrame(ioTrack);
    std::size_t crowded = 0;
    std::int32_t most = 0;
    TickTime firstCrowded;
    std::size_t outOfOrder = 0;
    TickTime firstOutOfOrder;
    std::string firstOrder;
    bool haveSequence = false;
    std::uint8_t sequence = 0;
    bool described = false;
    TickTime firstDescriptor;
    std::uint64_t services = 0;
    std::uint32_t fields = 0;

    Payload708MakeUp makeUp;
    BinaryData payload;
    const auto visit = [&](TickTime time, const ChunkView& inChunk) {
        payload.assign(inChunk.begin(), inChunk.end());
        if (!Read708PayloadMakeUp(payload, makeUp)) return;
        const std::int32_t pairs = std::max(makeUp.m608Pairs[0], makeUp.m608Pairs[1]);
        if (pairs > allowed) {
            if (crowded++ == 0) firstCrowded = time;
            most = std::max(most, pairs);
        }
        for (std::int32_t i = 0; i < makeUp.mPacketStarts; ++i) {
            const std::uint8_t next = makeUp.mPacketSequences[i];
            if (haveSequence && next != ((sequence + 1) & 3)) {
                if (outOfOrder++ == 0) {
                    firstOutOfOrder = time;
                    firstOrder = "sequence number " + std::to_string(next) + " after " + std::to_string(sequence);
                }
            }
            haveSequence = true;
            sequence = next;
        }
        if (makeUp.mHasServiceDescriptor) {
            if (!described) firstDescriptor = time;
            described = true;
            services |= makeUp.mDescribedServices;
            fields |= makeUp.mDescribedFields;
        }
    };
    // Each chunk of a slice's own, one slice after the other.
    ForEachSlice(ioTrack, [&] {
        const Data& data = *ioTrack.mData;
        const auto& chunks = data.GetChunks();
        for (auto position = chunks.lower_bound(ioTrack.SliceStart()); position != chunks.end(); ++position) {
            visit(position.Time() - data.GetTimeOffset(), *position);
        }
    });
    if (crowded > 0) {
        ioFindings.push_back(At(firstCrowded, std::string(), "too-many-pairs",
                                std::to_string(crowded) + " frame(s) with more than " + std::to_string(allowed) +
                                    " 608 pair(s) of a field (up to " + std::to_string(most) +
                                    "), more than a 608 decoder takes in, from here on"));
    }
    if (outOfOrder > 0) {
        ioFindings.push_back(At(firstOutOfOrder, std::string(), "packet-order",
                                std::to_string(outOfOrder) + " caption channel packet(s) out of sequence, from here on (" +
                                    firstOrder + ")"));
    }
    if (described) {
        // What the data carries: services with caption text, fields whose
        // data channels carry captions.
        std::uint64_t carried = 0;
        std::uint32_t carriedFields = 0;
        for (const std::string& name : inCarried) {
            const Stream stream = ParseStream(name);
            if (stream.mIs708) {
                carried |= std::uint64_t{1} << stream.mDecodeStream.Get708ServiceNumber();
            } else {
                carriedFields |= 1u << stream.mField;
            }
        }
        const std::string extra = ServiceNames(services & ~carried, fields & ~carriedFields);
        const std::string missing = ServiceNames(carried & ~services, carriedFields & ~fields);
        if (!extra.empty() || !missing.empty()) {
            std::string what = "the caption service descriptor";
            if (!extra.empty()) what += " names what the data does not carry (" + extra + ")";
            if (!missing.empty()) {
                what += std::string(extra.empty() ? "" : " and") + " leaves out what the data carries (" + missing + ")";
            }
            ioFindings.push_back(At(firstDescriptor, std::string(), "service-descriptor", what));
        }
    }
}

}  // namespace

struct SCCWordCheck::State {
    State(const Track& inTrack, const std::vector<Stream>& inStreams, std::vector<Finding>& ioFindings)
        : mTrack(inTrack), mFields(inStreams), mDoubling{Doubling(1, ioFindings), Doubling(2, ioFindings)} {}
    const Track& mTrack;
    const Fields mFields;
    Doubling mDoubling[2];
    // Words of field 2 follow a field-2 miscellaneous control code, as the
    // track lays them out.
    std::int32_t mField = 1;
    TickTime mLast[2] = {kromediatypes::kTime_Min, kromediatypes::kTime_Min};
    BinaryData mPair;
};

SCCWordCheck::SCCWordCheck(const Track& inTrack, const std::vector<Stream>& inStreams,
                           std::vector<Finding>& ioFindings)
    : mState(std::make_shared<State>(inTrack, inStreams, ioFindings)) {}

void SCCWordCheck::Add(const CaptionFileEntry& inEntry) {
    State& state = *mState;
    if (!state.mFields.Any()) return;
    BinaryData& pair = state.mPair;
    pair.clear();
    DecodeHex(inEntry.mText, pair);
    if (pair.size() < 2) return;
    if (Get608PairKind(pair[0], pair[1]) == k608PairKind_MiscControl) {
        const std::uint8_t first = pair[0] & 0x77;
        state.mField = first == 0x15 ? 2 : first == 0x14 ? 1 : state.mField;
    }
    const std::int32_t field = state.mField;
    if (!state.mFields.mChecked[field]) return;
    TickTime& previous = state.mLast[field - 1];
    const bool gap = previous != kromediatypes::kTime_Min && GapBetween(state.mTrack, previous, inEntry.mTime);
    state.mDoubling[field - 1].Pair(inEntry.mTime, pair[0], pair[1], gap);
    previous = inEntry.mTime;
}

void SCCWordCheck::Finish() {
    State& state = *mState;
    if (!state.mFields.Any()) return;
    state.mDoubling[0].Finish();
    state.mDoubling[1].Finish();
}

void CheckBytes(Track& ioTrack, const std::vector<Stream>& inStreams, const std::vector<std::string>& inCarried,
                std::vector<Finding>& ioFindings) {
    NotDoubled(ioTrack, inStreams, ioFindings);
    PayloadFindings(ioTrack, inCarried, ioFindings);
}

}  // namespace ccview
