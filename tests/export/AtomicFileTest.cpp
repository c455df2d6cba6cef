// Files are written whole or not at all: the target keeps its old content
// after any failure and no temporary file is left behind.
#include "support/Files.h"
#include "support/Tracks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kro_export_test {
namespace {

using namespace kro_test;

namespace fs = std::filesystem;
using kro_test::TemporaryDirectory;
using kro_test::ToPath16;

std::size_t EntryCount(const fs::path& inFolder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(inFolder), fs::directory_iterator()));
}

TEST(AtomicFile, ReplacesTargetAndLeavesNothingElse) {
    TemporaryDirectory folder;
    const fs::path target = folder.GetPath() / "out.scc";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(ToPath16(target), "first", error)) << error;
    ASSERT_TRUE(WriteFileAtomically(ToPath16(target), "second, longer", error)) << error;
    EXPECT_EQ(ReadFile(target), "second, longer");
    EXPECT_EQ(EntryCount(folder.GetPath()), 1u);
}

TEST(AtomicFile, AbandonedWriteLeavesTargetAsItWas) {
    TemporaryDirectory folder;
    const fs::path target = folder.GetPath() / "out.mcc";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(ToPath16(target), "old content", error));
    {
        AtomicFileWriter writer;
        ASSERT_TRUE(writer.Open(ToPath16(target), error)) << error;
        ASSERT_TRUE(writer.Write("half of the new", error));
        EXPECT_EQ(fs::path(writer.TemporaryPath()).parent_path(), target.parent_path());
        EXPECT_TRUE(fs::exists(writer.TemporaryPath()));
        EXPECT_EQ(ReadFile(target), "old content");  // nothing reaches the target before Commit
    }
    EXPECT_EQ(ReadFile(target), "old content");
    EXPECT_EQ(EntryCount(folder.GetPath()), 1u);
}

TEST(AtomicFile, FailedRenameRemovesTemporaryFile) {
    TemporaryDirectory folder;
    const fs::path target = folder.GetPath() / "out.scc";
    AtomicFileWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open(ToPath16(target), error));
    ASSERT_TRUE(writer.Write("complete text", error));
    // The target turns into a folder with a file in it before the rename.
    fs::create_directories(target / "inside");
    EXPECT_FALSE(writer.Commit(error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(target / "inside"));
    EXPECT_EQ(EntryCount(folder.GetPath()), 1u);
}

struct BadTargetCase {
    const char* mName;
    const char* mRelative;  // under the temporary folder
    bool mMakeFolder;       // the target exists as a folder
    const char* mWhy;
};

const BadTargetCase kBadTargets[] = {
    {"Directory", "taken.scc", true, "is a directory"},
    {"MissingFolder", "missing/out.scc", false, "No such file or directory"},
    {"FolderName", "sub/", false, "names a folder"},
};

class BadTargets : public ::testing::TestWithParam<BadTargetCase> {};

// Through the public functions: false, a file problem, and nothing written.
TEST_P(BadTargets, ExportFailsWithoutLeavingFiles) {
    const BadTargetCase& c = GetParam();
    TemporaryDirectory folder;
    const fs::path target = folder.GetPath() / c.mRelative;
    if (c.mMakeFolder) fs::create_directories(target);
    const std::size_t before = EntryCount(folder.GetPath());
    const DataPtr track = MakeTrack(Data::kDataFormat_608, {{0, BinaryData({0xC1, 0xC2})}}, kNtscFrameTicks);
    for (const auto exporter : {&ExportSCCFile, &ExportMCCFile}) {
        CaptionExportReport report;
        EXPECT_FALSE(exporter(*track, ToPath16(target), CaptionExportOptions(), report));
        EXPECT_TRUE(report.mFileProblem);
        EXPECT_NE(report.mError.find(c.mWhy), std::string::npos) << report.mError;
        EXPECT_EQ(EntryCount(folder.GetPath()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BadTargets, ::testing::ValuesIn(kBadTargets),
                         [](const ::testing::TestParamInfo<BadTargetCase>& inInfo) { return std::string(inInfo.param.mName); });

TEST(ExportFile, TrackProblemWritesNoFile) {
    TemporaryDirectory folder;
    const fs::path target = folder.GetPath() / "out.scc";
    const DataPtr track = MakeTrack(Data::kDataFormat_608, {{0, BinaryData({0xC1, 0xC2})}}, kNtscFrameTicks);
    CaptionExportOptions options;
    options.mTimeDisplay = kromediatypes::kTimeDisplay_25Timecode;
    CaptionExportReport report;
    EXPECT_FALSE(ExportSCCFile(*track, ToPath16(target), options, report));
    EXPECT_FALSE(report.mFileProblem);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(EntryCount(folder.GetPath()), 0u);
}

TEST(ExportFile, WrittenFileIsTheWritersText) {
    TemporaryDirectory folder;
    const fs::path target = folder.GetPath() / "out.scc";
    const DataPtr track = MakeTrack(Data::kDataFormat_608, {{0, BinaryData({0x94, 0x2C})}, {1, BinaryData({0x80, 0x80})}}, kNtscFrameTicks);
    CaptionExportReport report;
    ASSERT_TRUE(ExportSCCFile(*track, ToPath16(target), CaptionExportOptions(), report)) << report.mError;
    std::string text;
    ASSERT_TRUE(WriteSCCText(*track, CaptionExportOptions(), text, report));
    EXPECT_EQ(ReadFile(target), text);
    EXPECT_EQ(text, "Scenarist_SCC V1.0\n\n00:00:00;00\t942c 942c\n");
}

}  // namespace
}  // namespace kro_export_test
