// Threaded use as a host does it: packaging on several threads at once,
// several readers of one track once its reset maps are built, and handles
// released on other threads, and the first calls on a fresh track from many
// threads at once. Also run under ThreadSanitizer (suite "Threads").
#include <krocaptioning/Captioning>

#include "support/CaptionPackets.h"
#include "support/ModelDump.h"
#include "support/Pairs608.h"
#include "support/Tracks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace krocaptioning;
using kromediatypes::kTime_Min;
using kromediatypes::kTime_Zero;
using kromediatypes::TickTime;

constexpr int kThreads = 4;

TickTime Frame(int inFrame) {
    TickTime time;
    time.AddFrames(inFrame, kromediatypes::kFrameRate_NTSC2997);
    return time;
}

// A 608 track of pop-on captions, one pair per frame: every 30 frames
// ENM, RCL, a PAC, two letters, EOC.
DataPtr MakePopOnTrack(int inCaptions) {
    const std::uint8_t pairs[][2] = {
        {0x94, 0xAE},  // erase non-displayed memory
        {0x94, 0x20},  // resume caption loading
        {0x94, 0x70},  // PAC row 15, column 0
        {0xC1, 0xC2},  // "AB"
        {0x94, 0x2F},  // end of caption
    };
    DataChunkList chunks;
    for (int caption = 0; caption < inCaptions; ++caption) {
        for (int i = 0; i < 5; ++i) {
            const int frame = caption * 30 + i;
            chunks.push_back(DataChunkPtr(new DataChunk(Frame(frame), BinaryData(pairs[i], 2))));
        }
    }
    DataPtr track(new Data);
    track->SetData(Data::kDataFormat_608, chunks);
    return track;
}

TEST(Threads, ConcurrentPackagingGivesEveryCounterValueOnce) {
    constexpr int kPerThread = 2000;
    std::vector<std::vector<std::uint16_t>> seen(kThreads);
    std::atomic<bool> mismatch{false};
    std::vector<std::thread> threads;
    const std::uint8_t pairs[] = {0x94, 0x20, 0x80, 0x80};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            BinaryData packet;
            for (int i = 0; i < kPerThread; ++i) {
                ASSERT_TRUE(Wrap608DataIn708Packet(BinaryData(pairs, sizeof pairs), packet));
                ASSERT_EQ(packet.size(), 77u);
                // CDP header counter at packet bytes 8-9, footer counter right after the 0x74 footer id.
                const std::uint16_t header = static_cast<std::uint16_t>(packet[8] << 8 | packet[9]);
                const std::uint16_t footer = static_cast<std::uint16_t>(packet[73] << 8 | packet[74]);
                if (header != footer || packet[72] != 0x74) mismatch = true;
                seen[t].push_back(header);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_FALSE(mismatch.load());
    std::set<std::uint16_t> all;
    for (const auto& values : seen) all.insert(values.begin(), values.end());
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kPerThread));
}

// What a viewer sees: the text, then every window and cell in full.
std::string Seen(const CaptioningModelPtr& inModel) {
    return kro_test::VisibleText(inModel) + '\n' + kro_test::VisibleContent(inModel);
}

// What one reader gets from a track: the visible text at each time, the raw
// frames of a walk forwards and backwards, the chunk count of GetData and, for
// a 608 track, the number of frames packaged as 708 on the way.
struct Reading {
    std::vector<std::string> mTexts;
    std::vector<BinaryData> mForward;
    std::vector<BinaryData> mBackward;
    std::size_t mChunks = 0;
    std::size_t mPackaged = 0;

    bool operator==(const Reading& inOther) const {
        return mTexts == inOther.mTexts && mForward == inOther.mForward && mBackward == inOther.mBackward &&
               mChunks == inOther.mChunks && mPackaged == inOther.mPackaged;
    }
};

Reading Read(const Data& inTrack, const DecodeStream& inStream, const std::vector<TickTime>& inTimes) {
    Reading reading;
    for (const TickTime& time : inTimes) {
        CaptioningModelPtr model;
        GetModelFromData(inTrack, kTime_Zero, time, inStream, model);
        reading.mTexts.push_back(Seen(model));
    }
    const bool is608 = inTrack.GetFormat() == Data::kDataFormat_608;
    BinaryData bytes;
    for (TickTime cursor = kTime_Min; cursor != kromediatypes::kTime_Max;) {
        if (is608 ? GetNext608Data(inTrack, cursor, bytes) : GetNext708Data(inTrack, cursor, bytes))
            reading.mForward.push_back(bytes);
    }
    for (TickTime cursor = kromediatypes::kTime_Max; cursor != kTime_Min;) {
        if (is608 ? GetPrevious608Data(inTrack, cursor, bytes) : GetPrevious708Data(inTrack, cursor, bytes))
            reading.mBackward.push_back(bytes);
    }
    if (is608) {
        for (TickTime cursor = kTime_Min; cursor != kromediatypes::kTime_Max;)
            if (GetNext708Data(inTrack, cursor, bytes)) ++reading.mPackaged;
    }
    DataChunkList chunks;
    inTrack.GetData(chunks);
    reading.mChunks = chunks.size();
    return reading;
}

// Builds the stream's reset map, reads the track on this thread, then has
// kThreads threads read it at once; each must get the same.
void ExpectConcurrentReadersAgree(const Data& inTrack, const DecodeStream& inStream,
                                  const std::vector<TickTime>& inTimes) {
    inTrack.FindResetPoint(inTimes.back(), inStream);
    const Reading expected = Read(inTrack, inStream, inTimes);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            if (!(Read(inTrack, inStream, inTimes) == expected)) ++failures;
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST(Threads, ReadersShareOne608TrackOnceItsResetMapIsBuilt) {
    const DataPtr track = MakePopOnTrack(40);
    std::vector<TickTime> times;
    for (int frame = 0; frame < 40 * 30; frame += 7) times.push_back(Frame(frame));
    const Reading single = Read(*track, DecodeStream(), times);
    ASSERT_NE(single.mTexts.back().find("AB"), std::string::npos);
    ASSERT_EQ(single.mForward.size(), track->GetChunkCount());
    ASSERT_EQ(single.mPackaged, track->GetChunkCount());
    ExpectConcurrentReadersAgree(*track, DecodeStream(), times);
}

// A 708 track of service 1: every 10 frames one packet that defines window 0
// visible and writes two letters, the letters changing from packet to packet.
DataPtr Make708Track(int inPackets) {
    DataChunkList chunks;
    for (int packet = 0; packet < inPackets; ++packet) {
        const std::uint8_t letter = static_cast<std::uint8_t>('A' + packet % 26);
        const kro_test::Bytes block = {0x88, 0xFF,                               // ClearWindows, all
                                       0x98, 0x20, 0x00, 0x00, 0x00, 0x1F, 0x09,  // DefineWindow 0, visible
                                       letter, letter};
        const kro_test::Triplets triplets =
            kro_test::PacketTriplets(kro_test::MakePacket({{1, block}}, static_cast<std::uint8_t>(packet)));
        chunks.push_back(DataChunkPtr(new DataChunk(Frame(packet * 10), kro_test::MakeCdpPayload(triplets))));
        chunks.push_back(DataChunkPtr(
            new DataChunk(Frame(packet * 10 + 1), kro_test::MakeCdpPayload({{kro_test::kMarkerPadding, 0, 0}}))));
    }
    DataPtr track(new Data);
    track->SetData(Data::kDataFormat_708, chunks);
    return track;
}

TEST(Threads, ReadersShareOne708TrackOnceItsResetMapIsBuilt) {
    const DataPtr track = Make708Track(60);
    ASSERT_EQ(track->Get708Flavor(), Data::kDataFormat708Flavor_708Only);
    std::vector<TickTime> times;
    for (int frame = 0; frame < 60 * 10; frame += 13) times.push_back(Frame(frame));
    const Reading single = Read(*track, DecodeStream(), times);
    ASSERT_NE(single.mTexts.back().find("HH"), std::string::npos);  // the packet of frame 590
    ASSERT_EQ(single.mForward.size(), track->GetChunkCount());
    ExpectConcurrentReadersAgree(*track, DecodeStream(), times);
}

// A track with 608 pairs in both fields and 708 services 1 and 2: every 30
// frames a pop-on caption on CC1 and CC3 and a window of text on each service,
// letters changing from caption to caption.
DataPtr MakeTrackOfManyStreams(int inCaptions) {
    std::vector<kro_test::Triplets> frames(static_cast<std::size_t>(inCaptions) * 30,
                                           kro_test::Triplets{{kro_test::kMarkerPadding, 0, 0}});
    for (int caption = 0; caption < inCaptions; ++caption) {
        const std::size_t base = static_cast<std::size_t>(caption) * 30;
        const char letter = static_cast<char>('A' + caption % 26);
        for (std::int32_t field = 1; field <= 2; ++field) {
            const std::uint8_t marker = field == 1 ? kro_test::kMarkerField1 : kro_test::kMarkerField2;
            const char shown = field == 1 ? letter : static_cast<char>(letter + 32);  // CC3 in lower case
            const kro_test::Bytes pairs[] = {kro_test::Enm(field), kro_test::Rcl(field), kro_test::Pac15(),
                                             kro_test::Text(shown, shown), kro_test::Eoc(field)};
            for (std::size_t i = 0; i < 5; ++i) frames[base + i].push_back({marker, pairs[i][0], pairs[i][1]});
        }
        for (std::int32_t service = 1; service <= 2; ++service) {
            const std::uint8_t text = static_cast<std::uint8_t>(letter + service - 1);
            const kro_test::Bytes block = {0x88, 0xFF,                                // ClearWindows, all
                                           0x98, 0x20, 0x00, 0x00, 0x00, 0x1F, 0x09,  // DefineWindow 0, visible
                                           text, text};
            const kro_test::Triplets packet = kro_test::PacketTriplets(
                kro_test::MakePacket({{service, block}}, static_cast<std::uint8_t>(caption + service)));
            std::vector<kro_test::Triplet>& frame = frames[base + 10 + static_cast<std::size_t>(service)];
            frame.insert(frame.end(), packet.begin(), packet.end());
        }
    }
    DataChunkList chunks;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        chunks.push_back(DataChunkPtr(
            new DataChunk(Frame(static_cast<int>(i)), kro_test::MakeCdpPayload(frames[i], static_cast<std::uint16_t>(i)))));
    }
    DataPtr track(new Data);
    track->SetData(Data::kDataFormat_708, chunks);
    return track;
}

// Every stream a host can ask of a track with 608 and 708 data.
std::vector<DecodeStream> EveryStream() {
    std::vector<DecodeStream> streams;
    for (std::int32_t s608 = DecodeStream::kDecode608Stream_CC1; s608 <= DecodeStream::kDecode608Stream_T4; ++s608) {
        streams.emplace_back(static_cast<DecodeStream::Decode608Stream>(s608), DecodeStream::kDecode708Stream_None);
    }
    for (std::int32_t s708 = DecodeStream::kDecode708Stream_Service1; s708 <= DecodeStream::kDecode708Stream_Service6;
         ++s708) {
        streams.emplace_back(DecodeStream::kDecode608Stream_None, static_cast<DecodeStream::Decode708Stream>(s708));
    }
    return streams;
}

// Forward decodes of one fresh track on many threads at once, each from a
// null model (the first builds the stream's caches while the others wait or
// walk the chunks): each sees what a single thread sees.
TEST(Threads, ForwardDecodesOfAFreshTrackAtOnce) {
    const auto decode = [](const Data& inTrack, std::vector<std::string>& outTexts) {
        CaptioningModelPtr model;
        DecodeModelForward(inTrack, kTime_Zero, kromediatypes::kTime_Max, DecodeStream(), model,
                           [&](const TickTime&, const ChunkView&, bool inDecoded) {
                               if (inDecoded) outTexts.push_back(kro_test::VisibleText(model));
                           });
    };
    std::vector<std::string> expected;
    decode(*MakePopOnTrack(40), expected);
    ASSERT_NE(expected.back().find("AB"), std::string::npos);
    const DataPtr track = MakePopOnTrack(40);
    std::vector<std::vector<std::string>> texts(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back([&, t] { decode(*track, texts[t]); });
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(texts[t], expected) << "thread " << t;
}

// The first calls on a fresh track come from many threads at once, two per
// stream, so that streams are built side by side and callers of one stream
// meet while it is being built. Each must read what a single thread reads
// from a track of its own.
TEST(Threads, ManyStreamsOfAFreshTrackAtOnce) {
    constexpr int kCaptions = 12;
    constexpr int kRounds = 3;
    const std::vector<DecodeStream> streams = EveryStream();
    std::vector<TickTime> times;
    for (int frame = kCaptions * 30 - 1; frame >= 0; frame -= 11) times.push_back(Frame(frame));

    std::vector<Reading> expected;
    for (const DecodeStream& stream : streams) expected.push_back(Read(*MakeTrackOfManyStreams(kCaptions), stream, times));
    ASSERT_NE(expected[0].mTexts.front().find("LL"), std::string::npos) << "CC1 shows the last caption";
    ASSERT_NE(expected[2].mTexts.front().find("ll"), std::string::npos) << "CC3 shows its own field";
    ASSERT_NE(expected[8].mTexts.front().find("LL"), std::string::npos) << "service 1";
    ASSERT_NE(expected[9].mTexts.front().find("MM"), std::string::npos) << "service 2";

    for (int round = 0; round < kRounds; ++round) {
        const DataPtr track = MakeTrackOfManyStreams(kCaptions);
        std::atomic<int> waiting{static_cast<int>(2 * streams.size())};
        std::vector<int> wrong(2 * streams.size(), 0);
        std::vector<std::thread> threads;
        for (std::size_t t = 0; t < 2 * streams.size(); ++t) {
            threads.emplace_back([&, t] {
                // All threads start their first call together.
                --waiting;
                while (waiting.load() > 0) std::this_thread::yield();
                const std::size_t index = t % streams.size();
                if (!(Read(*track, streams[index], times) == expected[index])) wrong[t] = 1;
            });
        }
        for (std::thread& thread : threads) thread.join();
        EXPECT_EQ(wrong, std::vector<int>(2 * streams.size(), 0)) << "round " << round;
    }
}

// Decodes from scratch on a fresh track from many threads at once, four per
// stream, so that a stream's decoded checkpoints are built by one caller while
// the others wait, and then cloned by all of them at once; some threads read
// through a copy made meanwhile, which shares the caches built by then and
// builds the others itself. Each thread asks for the times in its own order and decodes forward
// from a null model too; everything must equal what one thread reads from a
// track of its own.
TEST(Threads, DecodesFromScratchOfAFreshTrackAtOnce) {
    constexpr int kCaptions = 80;
    constexpr int kPerStream = 4;
    const std::vector<DecodeStream> streams = {
        DecodeStream(DecodeStream::kDecode608Stream_CC1, DecodeStream::kDecode708Stream_None),
        DecodeStream(DecodeStream::kDecode608Stream_CC3, DecodeStream::kDecode708Stream_None),
        DecodeStream(DecodeStream::kDecode608Stream_None, DecodeStream::kDecode708Stream_Service1),
        DecodeStream(DecodeStream::kDecode608Stream_None, DecodeStream::kDecode708Stream_Service2)};
    std::vector<TickTime> times;
    for (int frame = 0; frame < kCaptions * 30; frame += 7) times.push_back(Frame(frame));
    const TickTime middle = Frame(kCaptions * 15 + 3);
    // What one thread sees: the model at each time, then each chunk's model
    // of a forward decode from a null model at the middle of the track.
    const auto read = [&](const Data& inTrack, const DecodeStream& inStream, std::uint32_t inOrder) {
        std::vector<std::string> seen(times.size());
        std::vector<std::size_t> order(times.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = (i * inOrder) % order.size();
        EXPECT_EQ(std::set<std::size_t>(order.begin(), order.end()).size(), order.size()) << "every time once";
        for (const std::size_t i : order) {
            CaptioningModelPtr model;
            GetModelFromData(inTrack, kTime_Zero, times[i], inStream, model);
            seen[i] = Seen(model);
        }
        CaptioningModelPtr model;
        DecodeModelForward(inTrack, middle, kromediatypes::kTime_Max, inStream, model,
                           [&](const TickTime&, const ChunkView&, bool inDecoded) {
                               if (inDecoded) seen.push_back(kro_test::VisibleText(model));
                           });
        return seen;
    };
    std::vector<std::vector<std::string>> expected;
    for (const DecodeStream& stream : streams) expected.push_back(read(*MakeTrackOfManyStreams(kCaptions), stream, 1));
    ASSERT_NE(expected[0].back().find("BB"), std::string::npos) << "CC1 shows the last caption";

    for (int round = 0; round < 2; ++round) {
        const DataPtr track = MakeTrackOfManyStreams(kCaptions);
        const std::size_t threadCount = streams.size() * kPerStream;
        std::atomic<int> waiting{static_cast<int>(threadCount)};
        std::vector<int> wrong(threadCount, 0);
        std::vector<std::thread> threads;
        for (std::size_t t = 0; t < threadCount; ++t) {
            threads.emplace_back([&, t] {
                --waiting;
                while (waiting.load() > 0) std::this_thread::yield();
                const std::size_t index = t % streams.size();
                // Steps through the times by numbers prime to their count (7
                // to the third): each thread meets the times in its own order.
                const std::uint32_t steps[] = {1, 2, 3, 5, 11, 13, 17, 19};
                const std::uint32_t order = steps[t % 8];
                // The track read holds the stream's checkpoints once a decode
                // from scratch on it has returned.
                const auto expect = [&](const Data& inTrack, std::uint32_t inOrder) {
                    if (read(inTrack, streams[index], inOrder) != expected[index]) wrong[t] = 1;
                    if (inTrack.GetMemoryUse(streams[index]).mCheckpointCount < 2) wrong[t] = 2;
                };
                if (t / streams.size() == 1) {
                    expect(Data(*track), 11);
                } else {
                    expect(*track, order);
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
        EXPECT_EQ(wrong, std::vector<int>(threadCount, 0)) << "round " << round;
    }
}

// Copies and assignments made while other threads build the source's caches
// read like the source.
TEST(Threads, CopiesOfATrackWhoseCachesAreBeingBuilt) {
    const DataPtr source = MakeTrackOfManyStreams(6);
    const std::vector<DecodeStream> streams = EveryStream();
    std::vector<TickTime> times;
    for (int frame = 0; frame < 6 * 30; frame += 17) times.push_back(Frame(frame));
    std::vector<Reading> expected;
    for (const DecodeStream& stream : streams) expected.push_back(Read(*MakeTrackOfManyStreams(6), stream, times));
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < streams.size(); ++t) {
        threads.emplace_back([&, t] {
            if (!(Read(*source, streams[t], times) == expected[t])) ++failures;
            Data copy(*source);
            Data assigned;
            assigned = *source;
            if (!(Read(copy, streams[t], times) == expected[t])) ++failures;
            if (!(Read(assigned, streams[(t + 1) % streams.size()], times) == expected[(t + 1) % streams.size()]))
                ++failures;
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
}

// Every thread builds its own tracks (their chunks and map nodes come from
// the shared small-block pool) while the tracks of the previous round are
// released on other threads than the ones that made them.
TEST(Threads, TracksMadeAndReleasedOnDifferentThreadsAtOnce) {
    constexpr int kRounds = 6;
    const std::string expected = Seen([] {
        CaptioningModelPtr model;
        GetModelFromData(*MakePopOnTrack(3), kTime_Zero, Frame(80), DecodeStream(), model);
        return model;
    }());
    ASSERT_NE(expected.find("AB"), std::string::npos);
    std::vector<DataPtr> made(kThreads);
    std::atomic<int> failures{0};
    for (int round = 0; round < kRounds; ++round) {
        std::vector<DataPtr> previous = std::move(made);
        made.assign(kThreads, DataPtr());
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                previous[(t + 1) % kThreads].reset();
                DataPtr track = MakePopOnTrack(3);
                std::u16string text;
                track->SerializeOutToString(text);
                DataPtr copy(new Data);
                copy->SerializeInFromString(text);
                CaptioningModelPtr model;
                GetModelFromData(*copy, kTime_Zero, Frame(80), DecodeStream(), model);
                if (Seen(model) != expected) ++failures;
                made[t] = copy;
            });
        }
        for (std::thread& thread : threads) thread.join();
        for (const DataPtr& track : previous) EXPECT_FALSE(track);
    }
    EXPECT_EQ(failures.load(), 0);
}

TEST(Threads, HandlesMayBeReleasedOnOtherThreads) {
    const DataPtr track = MakePopOnTrack(4);
    std::vector<CaptioningModelPtr> models;
    for (int i = 0; i < 64; ++i) {
        CaptioningModelPtr model;
        GetModelFromData(*track, kTime_Zero, Frame(100), DecodeStream(), model);
        models.push_back(model);
        models.push_back(model->Clone());
    }
    DataChunkList chunks;
    track->GetData(chunks);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t i = t; i < models.size(); i += kThreads) models[i].reset();
            DataChunkList mine = chunks;  // copies of the handles, released when the thread ends
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const CaptioningModelPtr& model : models) EXPECT_FALSE(model);
    for (const DataChunkPtr& chunk : chunks) EXPECT_EQ(chunk->GetReferenceCount(), 1);  // `chunks` alone: the track holds copies
}

}  // namespace
