// Files are written whole or not at all: the target keeps its old content
// after any failure and no temporary file is left behind.
#include "support/Files.h"
#include "support/Tracks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace kro_export_test {
namespace {

using namespace kro_test;

namespace fs = std::filesystem;
using kro_test::TemporaryDirectory;
using kro_test::ToPath16;

// Writes files through AtomicFileWriter, WriteFileAtomically and the exporters, then looks into
// the folder to see what really happened. Each test works in its own TemporaryDirectory, so
// EntryCount can be held against an exact number and a forgotten temporary file shows as one entry
// too many. A writer is driven in the order Open, Write, Commit, and going out of scope without
// Commit abandons the new content. Targets that are links, folders or devices have tests of their
// own, and mFileProblem in the export report tells file problems from track problems.
std::size_t EntryCount(const fs::path& inFolder) {
    // Counts direct entries only: a folder is one entry whatever it holds, and a link counts as
    // itself.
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
        // The block ends the writer's life without a Commit, so its destructor has to remove the
        // temporary file; the count after the block checks that.
        AtomicFileWriter writer;
        ASSERT_TRUE(writer.Open(ToPath16(target), error)) << error;
        ASSERT_TRUE(writer.Write("half of the new", error));
        // The new content waits in one temporary file beside the target.
        const std::vector<fs::path> beside = FilesBeside(target);
        ASSERT_EQ(beside.size(), 1u);
        // Read while the writer is still open, so Write must have passed its bytes on to the file
        // and not kept them in a buffer.
        EXPECT_EQ(ReadFile(beside[0]), "half of the new");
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
    // A rename cannot put a file in place of a folder, so Commit fails here although Open and
    // Write succeeded.
    EXPECT_FALSE(writer.Commit(error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(target / "inside"));
    // The one entry is the folder out.scc. The writer is still alive here, so Commit itself must
    // have cleaned up, not the destructor.
    EXPECT_EQ(EntryCount(folder.GetPath()), 1u);
}

struct BadTargetCase {
    const char* mName;
    const char* mRelative;  // under the temporary folder
    bool mMakeFolder;       // the target exists as a folder
    const char* mWhy;
};

// No folder is made for "sub/", so the slash at the end alone must get it refused, with another
// reason than a missing folder gives.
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
    // Counted after the folder is made: 1 for Directory, 0 for the other two cases.
    const std::size_t before = EntryCount(folder.GetPath());
    // The bytes are the letters A and B with odd parity (0x41 becomes 0xC1), ordinary caption
    // data, so that the target is what makes the export fail.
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

// Gives the whole st_mode, file type bits included, so callers mask it with 07777 for permissions
// or test it with S_ISCHR. stat follows links, and after a failed stat the zeroed struct makes the
// result 0.
mode_t ModeOf(const fs::path& inPath) {
    struct stat status {};
    EXPECT_EQ(::stat(inPath.c_str(), &status), 0) << inPath;
    return status.st_mode;
}

TEST(AtomicFile, ReplacementKeepsTheTargetsPermissions) {
    TemporaryDirectory folder;
    const fs::path target = folder.GetPath() / "private.scc";
    WriteFile(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(ToPath16(target), "new", error)) << error;
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(ModeOf(target) & 07777, 0640u);
    // A new file gets the usual mode: 0666 less the process's mask.
    const mode_t mask = ::umask(022);
    const fs::path fresh = folder.GetPath() / "fresh.scc";
    ASSERT_TRUE(WriteFileAtomically(ToPath16(fresh), "new", error)) << error;
    ::umask(mask);
    EXPECT_EQ(ModeOf(fresh) & 07777, 0644u);
}

TEST(AtomicFile, SymbolicLinksAreFollowedAndStay) {
    TemporaryDirectory folder;
    const fs::path real = folder.GetPath() / "real.mcc";
    const fs::path link = folder.GetPath() / "link.mcc";
    const fs::path chain = folder.GetPath() / "chain.mcc";
    WriteFile(real, "old");
    fs::create_symlink("real.mcc", link);  // relative to the link's folder
    fs::create_symlink(link, chain);
    std::string error;
    // A rename onto the name chain.mcc would replace the link itself, so the writer has to find
    // the last target, real.mcc, first.
    ASSERT_TRUE(WriteFileAtomically(ToPath16(chain), "through two links", error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(chain));
    EXPECT_EQ(ReadFile(real), "through two links");
    // A link to a name not taken yet makes that file.
    const fs::path dangling = folder.GetPath() / "dangling.mcc";
    fs::create_symlink("made.mcc", dangling);
    ASSERT_TRUE(WriteFileAtomically(ToPath16(dangling), "made", error)) << error;
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(ReadFile(folder.GetPath() / "made.mcc"), "made");
    EXPECT_EQ(EntryCount(folder.GetPath()), 5u);
    // A loop of links is refused.
    fs::create_symlink("loop2", folder.GetPath() / "loop1");
    fs::create_symlink("loop1", folder.GetPath() / "loop2");
    EXPECT_FALSE(WriteFileAtomically(ToPath16(folder.GetPath() / "loop1"), "x", error));
    EXPECT_EQ(EntryCount(folder.GetPath()), 7u);
}

// Device nodes are written straight and stay devices: copies of /dev/null
// (1, 3) and /dev/full (1, 7) made with mknod, which only root may do.
TEST(AtomicFile, DeviceNodesAreWrittenStraight) {
    if (::geteuid() != 0) GTEST_SKIP() << "mknod needs root";
    TemporaryDirectory folder;
    const fs::path null = folder.GetPath() / "null.mcc";
    const fs::path full = folder.GetPath() / "full.mcc";
    ASSERT_EQ(::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ASSERT_EQ(::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    std::string error;
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.Open(ToPath16(null), error)) << error;
    // A temporary file renamed over the node would turn the device into a plain file, so the
    // writer must write to the node itself.
    EXPECT_TRUE(writer.WritesStraight());
    EXPECT_EQ(FilesBeside(null), std::vector<fs::path>{full});  // no temporary file
    ASSERT_TRUE(writer.Write("caption text", error)) << error;
    ASSERT_TRUE(writer.Commit(error)) << error;
    EXPECT_TRUE(S_ISCHR(ModeOf(null)));
    // Writes to this device fail with ENOSPC, which shows that a write error reaches the caller
    // even without a temporary file.
    EXPECT_FALSE(WriteFileAtomically(ToPath16(full), "caption text", error));
    EXPECT_NE(error.find("No space left"), std::string::npos) << error;
    EXPECT_TRUE(S_ISCHR(ModeOf(full)));
    // Through a link too, and through the exporters.
    const fs::path link = folder.GetPath() / "link.scc";
    fs::create_symlink(null, link);
    const DataPtr track = MakeTrack(Data::kDataFormat_608, {{0, BinaryData({0x94, 0x20})}}, kNtscFrameTicks);
    for (const auto exporter : {&ExportSCCFile, &ExportMCCFile}) {
        CaptionExportReport report;
        EXPECT_TRUE(exporter(*track, ToPath16(link), CaptionExportOptions(), report)) << report.mError;
    }
    EXPECT_TRUE(S_ISCHR(ModeOf(null)));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(EntryCount(folder.GetPath()), 3u);
}

TEST(ExportFile, TrackProblemWritesNoFile) {
    TemporaryDirectory folder;
    const fs::path target = folder.GetPath() / "out.scc";
    const DataPtr track = MakeTrack(Data::kDataFormat_608, {{0, BinaryData({0xC1, 0xC2})}}, kNtscFrameTicks);
    CaptionExportOptions options;
    options.mTimeDisplay = kromediatypes::kTimeDisplay_25Timecode;
    CaptionExportReport report;
    EXPECT_FALSE(ExportSCCFile(*track, ToPath16(target), options, report));
    // False tells the caller that the track or its options were refused, not the file. The folder
    // is writable, yet not even a temporary file may stay in it.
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
    // The lone 942c of frame 0 is written twice, and the second copy takes the place of the
    // padding pair 8080 in frame 1.
    EXPECT_EQ(text, "Scenarist_SCC V1.0\n\n00:00:00;00\t942c 942c\n");
}

}  // namespace
}  // namespace kro_export_test
