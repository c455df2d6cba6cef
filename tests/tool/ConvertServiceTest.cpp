// ccview convert --service: an SCC file's 608 stream up-converted into a 708
// service of an MCC file shows the same captions as the 608 stream beside it,
// and the option is refused where it has no meaning.
#include "CcviewRunner.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace ccviewtest {
namespace {

// EXPECT records a failed run without leaving, as ASSERT cannot be used in a function that returns
// a value.
std::vector<nlohmann::json> Cues(const std::string& inFile, const std::string& inStream) {
    const RunResult text = RunCcview({"text", inFile, "--stream", inStream, "--format", "json"});
    EXPECT_EQ(text.mStatus, 0) << inFile << ": " << text.mErr;
    std::vector<nlohmann::json> cues;
    for (const std::string& line : Lines(text.mOut)) cues.push_back(nlohmann::json::parse(line));
    return cues;
}

// The options have to name the service that mService expects: --service 2 goes with S2.
struct UpConvertCase {
    const char* mSample;
    std::vector<std::string> mOptions;
    const char* mStream608;  // the stream up-converted
    const char* mService;
};

class ConvertService : public ::testing::TestWithParam<UpConvertCase> {};

// Reads the captions twice, from the 608 stream of the sample itself and from the 708 service of
// the new MCC file, and compares them cue by cue.
TEST_P(ConvertService, ServiceShowsThe608Captions) {
    const UpConvertCase& c = GetParam();
    TempDir folder;
    const std::string out = folder.File("out.mcc");
    std::vector<std::string> arguments = {"convert", SamplePath(c.mSample), out};
    arguments.insert(arguments.end(), c.mOptions.begin(), c.mOptions.end());
    const RunResult convert = RunCcview(arguments);
    ASSERT_EQ(convert.mStatus, 0) << convert.mErr;
    EXPECT_EQ(convert.mErr, "");
    const RunResult info = RunCcview({"info", out, "--format", "json"});
    ASSERT_EQ(info.mStatus, 0) << info.mErr;
    const nlohmann::json streams = nlohmann::json::parse(info.mOut)["streams"];
    // A search and not an exact list, because the MCC file also carries the 608 stream beside the
    // service.
    EXPECT_NE(std::find(streams.begin(), streams.end(), c.mService), streams.end()) << info.mOut;

    const std::vector<nlohmann::json> original = Cues(SamplePath(c.mSample), c.mStream608);
    const std::vector<nlohmann::json> service = Cues(out, c.mService);
    // Without this check a sample with no cues would pass, since the loop below would not run
    // once.
    ASSERT_FALSE(original.empty());
    ASSERT_EQ(service.size(), original.size());
    for (std::size_t i = 0; i < original.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(service[i]["tagged"], original[i]["tagged"]);
        // Frame numbers are compared with no tolerance: the service has to change the picture in
        // the same frame as the 608 stream.
        EXPECT_EQ(service[i]["start"]["frame"], original[i]["start"]["frame"]);
        EXPECT_EQ(service[i]["end"]["frame"], original[i]["end"]["frame"]);
    }
}

// One case per caption style, into services 1, 2 and 6, and one for colours that also sets the
// rate. The lower-case cc1 checks that the stream's letter case does not matter.
INSTANTIATE_TEST_SUITE_P(Samples, ConvertService,
                         ::testing::Values(UpConvertCase{"pop-on.scc", {"--service", "1"}, "CC1", "S1"},
                                           UpConvertCase{"roll-up.scc", {"--service", "2"}, "CC1", "S2"},
                                           UpConvertCase{"paint-on.scc", {"--service", "6", "--stream", "cc1"}, "CC1", "S6"},
                                           UpConvertCase{"colours.scc", {"--service", "1", "--rate", "30DF"}, "CC1", "S1"}));

TEST(ConvertService, RefusedWhereItMeansNothing) {
    TempDir folder;
    // Three kinds of refusal: an output format without 708 services, a number beyond 63, the
    // highest service 708 defines, and a source stream that is itself a 708 service. mArguments[2]
    // has to be the output path, since the loop checks that no file was made there.
    const struct {
        std::vector<std::string> mArguments;
        const char* mSaid;
    } refusals[] = {
        {{"convert", SamplePath("pop-on.scc"), folder.File("a.scc"), "--service", "1"}, "an SCC file carries 608 captions only"},
        {{"convert", SamplePath("pop-on.scc"), folder.File("a.mcc"), "--service", "64"}, "--service"},
        {{"convert", SamplePath("pop-on.scc"), folder.File("a.mcc"), "--service", "1", "--stream", "S1"},
         "the stream to up-convert is CC1-CC4 or T1-T4"},
    };
    for (const auto& refusal : refusals) {
        const RunResult run = RunCcview(refusal.mArguments);
        EXPECT_EQ(run.mStatus, 64) << run.mErr;
        EXPECT_NE(run.mErr.find(refusal.mSaid), std::string::npos) << run.mErr;
        EXPECT_FALSE(std::filesystem::exists(refusal.mArguments[2]));
    }
}

}  // namespace
}  // namespace ccviewtest
