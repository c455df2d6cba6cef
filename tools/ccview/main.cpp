// ccview: look at caption files the way a host of the library sees them.
//
//   ccview info   FILE [--format text|json]
//   ccview screen FILE --at TIME [--at TIME ...] [--stream S] [--format text|json] [--color auto|always|never]
//   ccview text   FILE [--stream S] [--format srt|vtt|txt|json] [--last N] [--offset TIME]
//   ccview raw    FILE [--608|--708] [--from TIME] [--count N]
//   ccview save   FILE -o TRACK.txt
//   ccview check  FILE [--stream S] [--format text|json] [--max-cps N] [--max-seconds N]
//   ccview convert FILE OUT [--rate R] [--stream S] [--style pop-on|roll-up-2|roll-up-3|roll-up-4|paint-on]
//                  [--offset TIME] [--service N]
//
// Errors are one line "ccview: <what>: <why>" on stderr; the exit status is
// 2 for a file problem and 64 for a usage problem.
#include "Ccview.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <memory>

namespace {

using namespace ccview;

// Shown for FILE by every command, since AddFile is the one place that declares it.
const char* const kFileHelp = "an .scc, .mcc, .srt, .vtt or saved track text; - reads standard input";
// The default wording of AddStream. check and convert pass their own text, because an omitted
// --stream means something else there.
const char* const kStreamHelp =
    "CC1-CC4, T1-T4 or S1-S6, any letter case (default: S1 when the file carries 708 caption data, else CC1)";
// Shared by --at of screen and --from of raw, which puts "the first frame: " before it.
const char* const kTimeHelp =
    "HH:MM:SS:FF, HH:MM:SS;FF (in the file's timecode), HH:MM:SS,mmm, HH:MM:SS.mmm or seconds such as 12.5";
const char* const kOffsetHelp =
    "move every caption by TIME (HH:MM:SS;FF, HH:MM:SS,mmm or seconds; '-' before it moves them earlier)";
// FILE may be "-", which has no extension to tell the kind by. --kind is declared next to FILE in
// AddFile, so each command takes it.
const char* const kKindHelp = "read FILE as scc or mcc whatever its name (for standard input without a header)";

// The spellings that reach the Run functions: OneOf rewrites "cc3" to "CC3" before the option is
// stored. The ranges are also written out by hand in kStreamHelp and in AddStream's error text, so
// a change here has to be made there too.
const std::vector<std::string> kStreamNames = {"CC1", "CC2", "CC3", "CC4", "T1", "T2", "T3",
                                               "T4",  "S1",  "S2",  "S3",  "S4", "S5", "S6"};

// Makes a message fit on one line. Line breaks become spaces and then trailing spaces are dropped,
// so "bad header\r\n" comes out as "bad header". Breaks inside the text stay as spaces, and an
// empty text stays empty.
std::string OneLine(std::string inText) {
    for (char& c : inText) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    while (!inText.empty() && inText.back() == ' ') inText.pop_back();
    return inText;
}

// The single writer of the tool's error lines. Both parts go through OneLine, because library
// messages and command-line arguments can contain line breaks that would split the one-line
// format.
void PrintFailure(const std::string& inWhat, const std::string& inWhy) {
    std::cerr << "ccview: " << OneLine(inWhat) << ": " << OneLine(inWhy) << "\n";
}

// A CLI11 validator whose failure is a usage error in the tool's own words:
// "ccview: --stream CC9: unknown stream (...)".
CLI::Validator Worded(const std::string& inOption, const CLI::Validator& inCheck, const std::string& inWhy) {
    // The returned validator runs during app.parse, long after inCheck's caller has returned, so
    // the lambda needs a check that it owns. Copies that CLI11 makes of the lambda share this one.
    const auto check = std::make_shared<CLI::Validator>(inCheck);
    return CLI::Validator(
        [check, inOption, inWhy](std::string& ioValue) {
            // A transforming check may rewrite ioValue, so the text the user typed is kept for the
            // error message.
            const std::string original = ioValue;
            // Throwing Failure instead of returning the error text matters: CLI11 turns a returned
            // text into a ParseError, which main prints under "usage". A Failure passes through
            // app.parse to main's own handler and names the option and its value.
            if (!(*check)(ioValue).empty()) throw Failure(kExitUsage, inOption + " " + original, inWhy);
            return std::string();
        },
        inCheck.get_description());
}

// One of the values, in any letter case, turned into the listed spelling.
CLI::Validator OneOf(const std::string& inOption, const std::vector<std::string>& inValues, const std::string& inWhy) {
    // IsMember writes the listed spelling back into the value. That takes effect when the result
    // is attached with transform, as the callers here do; CLI11's check would test the value and
    // leave it as typed.
    return Worded(inOption, CLI::IsMember(inValues, CLI::ignore_case), inWhy);
}

// Binds both strings by reference. CLI11 writes them during app.parse, so they must still exist
// then.
void AddFile(CLI::App* ioCommand, std::string& outFile, std::string& outKind) {
    ioCommand->add_option("FILE", outFile, kFileHelp)->required();
    ioCommand->add_option("--kind", outKind, kKindHelp)->transform(OneOf("--kind", {"scc", "mcc"}, "must be scc or mcc"));
}

// Each command's line in the help and its examples under it.
struct CommandText {
    // The key AddCommand looks up; it must equal the subcommand name passed there.
    const char* mName;
    const char* mDescription;
    // Printed after the line "Examples:" in the command's help. Each example carries its own
    // two-space indent, and lines are separated by \n with none at the end.
    const char* mExamples;
};
constexpr CommandText kCommandTexts[] = {
    {"info",
     "what the file holds: kind, headers, frame rate, chunks, first and last time, streams that carry "
         "captions",
     "  ccview info show.scc\n  ccview info news.mcc --format json"},
    {"screen",
     "the caption screen at each TIME, drawn as grids or as one JSON line per time",
     "  ccview screen show.scc --at '00:00:12;10'\n"
         "  ccview screen news.mcc --at 62.5 --at 63 --stream S1 --format json"},
    {"text",
     "every caption as it was on screen, with its start and end time",
     "  ccview text show.scc > show.srt\n"
         "  ccview text news.mcc --stream CC1 --format vtt > news.vtt\n"
         "  ccview text show.scc --format json --last 5\n"
         "  ccview text programme.scc --offset '-01:00:00;00' > programme.srt"},
    {"raw",
     "the bytes of each frame, in hex, one line per frame",
     "  ccview raw show.scc --from '00:00:10;00' --count 30\n  ccview raw show.scc --708 --count 5"},
    {"save",
     "write the track as a saved track text",
     "  ccview save show.scc -o show.track.txt"},
    {"check",
     "quality control: what a viewer would miss or a broadcaster's QC would reject; exit status 1 "
         "when something was found",
     "  ccview check show.scc\n  ccview check news.mcc --stream CC1 --max-cps 17\n"
         "  ccview check delivery.mcc --format json > findings.json"},
    {"convert",
     "write the captions as an SCC or MCC file (the kind by OUT's extension)",
     "  ccview convert show.scc show.mcc --rate 30DF\n  ccview convert show.mcc show.scc\n"
         "  ccview convert show.mcc cc3.scc --stream CC3\n"
         "  ccview convert subtitles.srt show.scc\n"
         "  ccview convert subtitles.vtt show.scc --style roll-up-3 --stream CC2\n"
         "  ccview convert subtitles.srt show.mcc --rate 25 --style paint-on\n"
         "  ccview convert programme.scc programme.mcc --offset '-01:00:00;00'\n"
         "  ccview convert subtitles.srt show.mcc --service 2\n"
         "  ccview convert subtitles.vtt cc-only.mcc --service 0\n"
         "  ccview convert show.scc show.mcc --service 1\n"
         "  ccview convert show.scc show.mcc --service 3 --stream CC2"},
};

// A command on FILE (and --kind), its texts from the table.
CLI::App* AddCommand(CLI::App& ioApp, const std::string& inName, std::string& outFile, std::string& outKind) {
    // The lookup is by name, so the order of the rows is free, but every name main registers needs
    // a row in kCommandTexts.
    const auto row = std::find_if(std::begin(kCommandTexts), std::end(kCommandTexts),
                                  [&](const CommandText& inRow) { return inName == inRow.mName; });
    CLI::App* command = ioApp.add_subcommand(inName, row->mDescription);
    AddFile(command, outFile, outKind);
    command->footer(std::string("Examples:\n") + row->mExamples);
    return command;
}

// The option is not required: when it is absent outStream keeps its initial value, and the command
// applies the default that the help describes.
CLI::Option* AddStream(CLI::App* ioCommand, std::string& outStream, const char* inHelp = kStreamHelp) {
    return ioCommand->add_option("--stream", outStream, inHelp)
        ->transform(OneOf("--stream", kStreamNames, "unknown stream (CC1-CC4, T1-T4 or S1-S6)"));
}

// "a, b or c" of the names.
std::string Listed(const std::vector<std::string>& inNames) {
    std::string text;
    for (std::size_t i = 0; i < inNames.size(); ++i) {
        // The separator goes before each name but the first, and the last one gets " or ". Three
        // names give "srt, vtt or txt", two give "text or json", and a single name stands alone.
        text += (i == 0 ? "" : i + 1 == inNames.size() ? " or " : ", ") + inNames[i];
    }
    return text;
}

// An option whose value is one of the names, in any letter case, stored as
// the value the name stands for; help shows the names and the default's name.
template <class T>
CLI::Option* AddChoice(CLI::App* ioCommand, const std::string& inOption, T& ioValue,
                       const std::vector<std::pair<std::string, T>>& inNames, const std::string& inHelp) {
    // ioValue must already hold the default when this runs, as the loop finds the default's name
    // by comparing values. If no name has that value, the default is shown as empty.
    std::vector<std::string> names;
    std::string shownDefault;
    for (const auto& [name, value] : inNames) {
        names.push_back(name);
        if (value == ioValue) shownDefault = name;
    }
    std::string description = "{";
    // The description starts as "{", so a size above 1 means a name is already there and a comma
    // is due: "{text,json}".
    for (const std::string& name : names) description += (description.size() > 1 ? "," : "") + name;
    description += "}";
    // CheckedTransformer replaces the typed name by the text of its enum value, which CLI11 then
    // converts to T. Left alone, the help would show those underlying values, so the description,
    // type name and default are all set to the readable names.
    return ioCommand->add_option(inOption, ioValue, inHelp)
        ->transform(Worded(inOption, CLI::CheckedTransformer(inNames, CLI::ignore_case), "must be " + Listed(names))
                        .description(description))
        ->type_name("TEXT")
        ->default_str(shownDefault);
}

// Used through AddFormat by info, screen and check. The text command has a different set of
// formats and calls AddChoice directly.
const std::vector<std::pair<std::string, OutputFormat>> kTextOrJson = {{"text", OutputFormat::kText},
                                                                      {"json", OutputFormat::kJson}};

CLI::Option* AddFormat(CLI::App* ioCommand, OutputFormat& ioFormat, const std::string& inHelp = "text or json") {
    return AddChoice(ioCommand, "--format", ioFormat, kTextOrJson, inHelp);
}

// A number option within [inLow, inHigh], its default shown; "nan" is no
// number in the range either.
CLI::Option* AddRange(CLI::App* ioCommand, const std::string& inOption, double& ioValue, const std::string& inHelp,
                      double inLow, double inHigh, const std::string& inWhy) {
    // CLI11 hands validators the raw text, so the number is converted here once for the test and
    // again when the option is stored.
    const CLI::Validator inRange(
        [inLow, inHigh](std::string& ioText) {
            double value = 0;
            const bool number = CLI::detail::lexical_cast(ioText, value);
            // Written as "inside the range" rather than "not outside it": every comparison with
            // NaN is false, so "nan" fails. Both ends are included; with 0 to 3600, "3600" passes
            // and "3601" does not.
            return number && value >= inLow && value <= inHigh ? std::string() : std::string("out of range");
        },
        "");
    // capture_default_str records ioValue as it is at this call, so the default in the options
    // struct must be set before.
    return ioCommand->add_option(inOption, ioValue, inHelp)->check(Worded(inOption, inRange, inWhy))->capture_default_str();
}

// --rate: the timecode names of caption files, as the library reads them.
CLI::Validator TimeCodeRate() {
    const CLI::Validator known(
        [](std::string& ioValue) {
            // LookUpTimeCodeRateName needs somewhere to put its result, but the result is dropped.
            // This is a test of the name, and the option keeps its text for the convert command.
            kromediatypes::TimeDisplay display{};
            return krocaptioning::LookUpTimeCodeRateName(krocore::UTF8to16(ioValue), display) ? std::string()
                                                                                               : std::string("unknown");
        },
        "");
    return Worded("--rate", known, "must be 24, 25, 30, 30DF, 50, 60 or 60DF");
}

// Exit status 2 when standard output could not take everything (a full disk,
// a closed pipe): data that was not written is not success.
int Finished(int inStatus) {
    // Output may still sit in the stream's buffer, where a failed write has not shown up yet.
    // Flushing first makes the stream state below tell the truth.
    std::cout.flush();
    if (!std::cout) {
        PrintFailure("standard output", "write error");
        // Replaces the command's own status, so even a check that would have returned 1 ends with
        // 2 if its findings could not be written.
        return kExitFile;
    }
    return inStatus;
}

}  // namespace

// Declares the commands, parses the arguments, then runs the one command that was given. Each
// options struct is a local of main because CLI11 holds references to its fields from add_option
// until the parse fills them. Parsing and running have separate try blocks, as a ParseError can
// come from the first alone. Successful paths return through Finished, so lost output turns into
// an error status.
int main(int argc, char** argv) {
    CLI::App app{"ccview: look at closed-caption files (SCC, MCC or a saved track text) the way a host of "
                 "krocaptioning sees them.",
                 "ccview"};
    // Exactly one command is needed; running ccview with no arguments therefore fails in app.parse
    // and ends as a usage error.
    app.require_subcommand(1);
    // The literal and the macro are joined by the preprocessor's string concatenation, so
    // KROCAPTIONING_VERSION_TEXT has to be a string literal.
    app.set_version_flag("--version", "ccview " KROCAPTIONING_VERSION_TEXT);
    app.footer("Examples:\n"
               "  ccview info show.scc\n"
               "  ccview text show.scc --format vtt > show.vtt\n"
               "  ccview screen news.mcc --at '00:01:02;15' --stream CC1\n"
               "  ccview check delivery.mcc --format json\n"
               "  cat show.scc | ccview text - --kind scc\n"
               "Exit status: 0 success, 1 check found something, 2 a file cannot be read or written, "
               "64 usage, 70 internal error.");

    InfoOptions info;
    CLI::App* infoCommand = AddCommand(app, "info", info.mFile, info.mKind);
    AddFormat(infoCommand, info.mFormat);

    ScreenOptions screen;
    CLI::App* screenCommand = AddCommand(app, "screen", screen.mFile, screen.mKind);
    // Without allow_extra_args(false) a list option keeps taking the arguments after it, so in
    // "screen --at 62.5 show.scc" the file name would be read as a second time. More times are
    // given by repeating --at.
    screenCommand->add_option("--at", screen.mTimes, kTimeHelp)->required()->allow_extra_args(false);
    AddStream(screenCommand, screen.mStream);
    AddFormat(screenCommand, screen.mFormat);
    AddChoice(screenCommand, "--color", screen.mColor,
              {{"auto", ColorMode::kAuto}, {"always", ColorMode::kAlways}, {"never", ColorMode::kNever}},
              "auto (a terminal, unless NO_COLOR is set), always or never");

    TextOptions text;
    CLI::App* textCommand = AddCommand(app, "text", text.mFile, text.mKind);
    AddStream(textCommand, text.mStream);
    AddChoice(textCommand, "--format", text.mFormat,
              {{"srt", TextFormat::kSrt}, {"vtt", TextFormat::kVtt}, {"txt", TextFormat::kTxt}, {"json", TextFormat::kJson}},
              "srt, vtt, txt or json");
    AddRange(textCommand, "--last", text.mLastSeconds,
             "a caption still on screen when the track ends lasts to the end of the track's last frame, and at "
             "least this many seconds from its start (0: to the end of the track)",
             0.0, 3600.0, "must be seconds from 0 to 3600");
    // One --offset takes one TIME, so a FILE written after it is still read as FILE.
    textCommand->add_option("--offset", text.mOffset, kOffsetHelp)->allow_extra_args(false);

    RawOptions raw;
    CLI::App* rawCommand = AddCommand(app, "raw", raw.mFile, raw.mKind);
    CLI::Option* only608 = rawCommand->add_flag("--608", raw.m608, "608 byte pairs (both fields)");
    // CLI11 makes an exclusion mutual, so declaring it on one flag covers both orders. Giving both
    // is a usage error; giving neither is allowed and leaves both fields at their defaults.
    rawCommand->add_flag("--708", raw.m708, "708 payloads (608 tracks are wrapped)")->excludes(only608);
    rawCommand->add_option("--from", raw.mFrom, std::string("the first frame: ") + kTimeHelp);
    rawCommand->add_option("--count", raw.mCount, "at most N frames (default: all)")
        ->check(Worded("--count", CLI::NonNegativeNumber, "must be a number of frames, 0 or more"));

    SaveOptions save;
    CLI::App* saveCommand = AddCommand(app, "save", save.mFile, save.mKind);
    saveCommand->add_option("-o,--output", save.mOutput,
                            "the track text to write (never the input file; - is standard output)")
        ->required();

    CheckOptions check;
    CLI::App* checkCommand = AddCommand(app, "check", check.mFile, check.mKind);
    // Has its own help text because check without --stream covers every stream with captions, not
    // one default stream.
    AddStream(checkCommand, check.mStream,
              "CC1-CC4, T1-T4 or S1-S6, any letter case (default: every stream that carries captions)");
    AddFormat(checkCommand, check.mFormat, "text or json (one object per finding, then a summary)");
    AddRange(checkCommand, "--max-cps", check.mMaxCps, "highest pop-on reading speed, characters per second", 1.0,
             1000.0, "must be from 1 to 1000 characters per second");
    AddRange(checkCommand, "--max-seconds", check.mMaxSeconds,
             "longest a pop-on or paint-on caption may stay unchanged on screen, in seconds", 1.0, 86400.0,
             "must be seconds from 1 to 86400");

    ConvertOptions convert;
    CLI::App* convertCommand = AddCommand(app, "convert", convert.mFile, convert.mKind);
    convertCommand->add_option("OUT", convert.mOutput, "the .scc or .mcc file to write (never the input file)")
        ->required();
    // Attached with check, not transform, so the convert command receives the rate as the user
    // typed it.
    convertCommand->add_option("--rate", convert.mRate,
                               "24, 25, 30, 30DF, 50, 60 or 60DF (default: the input's; SCC: 30DF or 30)")
        ->check(TimeCodeRate());
    AddStream(convertCommand, convert.mStream,
              "SCC only: CC1/CC2/T1/T2 write field 1 (default), CC3/CC4/T3/T4 write field 2; "
              "from SRT or WebVTT: the channel the captions go to, CC1-CC4 (default CC1); "
              "MCC with --service from SCC or MCC: the 608 stream to up-convert, CC1-CC4 or T1-T4 (default CC1)");
    // The range starts at 0, although services are numbered from 1, because 0 asks for no 708
    // service with SRT or WebVTT input. This check is not wrapped in Worded, so a value such as 64
    // is reported by CLI11's message under "usage".
    convertCommand->add_option("--service", convert.mService,
                               "MCC only: the 708 service, 1-63, to write beside the 608 captions (from SRT or "
                               "WebVTT: default 1, 0 for none; from SCC or MCC: the 608 stream up-converted into it)")
        ->check(CLI::Range(0, 63));
    // check does not rewrite the value, so "Pop-On" is accepted and reaches the convert command in
    // that spelling.
    convertCommand->add_option("--style", convert.mStyle,
                               "SRT and WebVTT input: pop-on (default), roll-up-2, roll-up-3, roll-up-4 or paint-on")
        ->check(CLI::IsMember({"pop-on", "roll-up-2", "roll-up-3", "roll-up-4", "paint-on"}, CLI::ignore_case));
    convertCommand->add_option("--offset", convert.mOffset, kOffsetHelp)->allow_extra_args(false);

    // A new command must be added here as well as above and in the dispatch below; otherwise the
    // test that follows refuses it before it is parsed.
    const std::vector<CLI::App*> commands = {infoCommand, screenCommand, textCommand, rawCommand,
                                             saveCommand, checkCommand,  convertCommand};
    // Tests the first argument before CLI11 sees it, so "ccview inof" gets "ccview: inof: unknown
    // command (...)" instead of a general parse error. The argc test comes first because argv[1]
    // is not an argument without it. Anything starting with '-' is left to CLI11, which handles
    // --help and --version.
    const bool known = argc < 2 || argv[1][0] == '-' ||
                       std::any_of(commands.begin(), commands.end(),
                                   [&](const CLI::App* inCommand) { return inCommand->get_name() == argv[1]; });
    if (!known) {
        PrintFailure(argv[1], "unknown command (info, screen, text, raw, save, convert or check; see ccview --help)");
        return kExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 reports --help and --version as exceptions with exit code 0, and app.exit prints
        // their text. Finished then checks that it was written.
        if (error.get_exit_code() == 0) return Finished(app.exit(error));  // --help, --version
        // app.exit is not used for real errors: it would print in CLI11's layout and return
        // CLI11's own codes instead of 64.
        PrintFailure("usage", std::string(error.what()) + " (see ccview --help)");
        return kExitUsage;
    } catch (const Failure& failure) {
        // Reached when a validator made by Worded rejects a value; the Failure carries the option
        // with its value, the reason and the status.
        PrintFailure(failure.What(), failure.what());
        return failure.Status();
    }

    try {
        // At most one of these is true, since require_subcommand(1) lets a single command through.
        if (infoCommand->parsed()) return Finished(RunInfo(info));
        if (screenCommand->parsed()) return Finished(RunScreen(screen));
        if (textCommand->parsed()) return Finished(RunText(text));
        if (rawCommand->parsed()) return Finished(RunRaw(raw));
        if (saveCommand->parsed()) return Finished(RunSave(save));
        if (checkCommand->parsed()) return Finished(RunCheck(check));
        if (convertCommand->parsed()) return Finished(RunConvert(convert));
    } catch (const Failure& failure) {
        // Pushes out what the command has already printed, so that it comes before the error line
        // when both streams go to one terminal. The flush result is not looked at, as the
        // failure's status is returned anyway.
        std::cout.flush();
        PrintFailure(failure.What(), failure.what());
        return failure.Status();
    } catch (const std::exception& error) {
        std::cout.flush();
        PrintFailure("internal error", error.what());
        // Covers the remaining standard exceptions. The Failure handler stands first so that a
        // Failure keeps its own status and does not end here as 70.
        return kExitInternal;
    }
    // A fallback for the compiler and for later changes: a parse that succeeded has selected one
    // of the commands above, so a return has already happened.
    return kExitUsage;
}
