// Threaded use as a host does it: packaging on several threads at once,
// several readers of one track once its reset maps are built, and handles
// released on other threads. Also run under ThreadSanitizer (suite "Threads").
#include <krocaptioning/Captioning>

#include <gtest/gtest.h>

#include <atomic>
#include <set>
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

// The characters of every visible window, as one text.
std::u16string VisibleText(const CaptioningModelPtr& inModel) {
    std::u16string text;
    if (!inModel) return text;
    std::vector<CaptioningModelWindowPtr> windows;
    inModel->GetWindows(windows);
    for (const CaptioningModelWindowPtr& window : windows) {
        if (!window || !window->GetVisible()) continue;
        std::vector<CaptioningModelRowPtr> rows;
        window->GetRows(rows);
        for (const CaptioningModelRowPtr& row : rows) {
            if (!row) continue;
            std::vector<CaptioningModelCellPtr> cells;
            row->GetCells(cells);
            for (const CaptioningModelCellPtr& cell : cells)
                if (cell) text.push_back(cell->GetCharacter());
            text.push_back(u'\n');
        }
    }
    return text;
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

TEST(Threads, ReadersShareOneTrackOnceItsResetMapIsBuilt) {
    const DataPtr track = MakePopOnTrack(40);
    const DecodeStream stream;
    std::vector<TickTime> times;
    for (int frame = 0; frame < 40 * 30; frame += 7) times.push_back(Frame(frame));
    track->FindResetPoint(times.back(), stream);  // builds the stream's reset map before sharing

    std::vector<std::u16string> expected;
    for (const TickTime& time : times) {
        CaptioningModelPtr model;
        GetModelFromData(*track, kTime_Zero, time, stream, model);
        expected.push_back(VisibleText(model));
    }
    ASSERT_NE(expected.back().find(u"AB"), std::u16string::npos);

    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t i = t; i < times.size(); i += 1) {
                CaptioningModelPtr model;
                GetModelFromData(*track, kTime_Zero, times[i], stream, model);
                if (VisibleText(model) != expected[i]) ++failures;
            }
            TickTime cursor = kTime_Min;
            BinaryData bytes;
            std::size_t frames = 0;
            while (GetNext608Data(*track, cursor, bytes)) ++frames;
            if (frames != track->GetChunkCount()) ++failures;
            DataChunkList chunks;
            track->GetData(chunks);
            if (chunks.size() != track->GetChunkCount()) ++failures;
        });
    }
    for (std::thread& thread : threads) thread.join();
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
    for (const DataChunkPtr& chunk : chunks) EXPECT_EQ(chunk->GetReferenceCount(), 2);  // the track and `chunks`
}

}  // namespace
