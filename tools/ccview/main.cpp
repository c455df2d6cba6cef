// ccview: look at caption files the way a host of the library sees them.
//
//   ccview info   FILE [--format text|json]
//   ccview screen FILE --at TIME [--at TIME ...] [--stream S] [--format text|json] [--color auto|always|never]
//   ccview text   FILE [--stream S] [--format srt|vtt|txt|json]
//   ccview raw    FILE [--608|--708] [--from TIME] [--count N]
//   ccview save   FILE -o TRACK.txt
//
// Errors are one line "ccview: <what>: <why>" on stderr; the exit status is
// 2 for a file problem and 64 for a usage problem.
#include "Ccview.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>

namespace {

using namespace ccview;

const char* const kStreamHelp =
    "CC1-CC4, T1-T4 or S1-S6 (default: S1 when the file carries 708 caption data, else CC1)";
const char* const kTimeHelp = "HH:MM:SS:FF, HH:MM:SS;FF or seconds such as 12.5";

std::string OneLine(std::string inText) {
    for (char& c : inText) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    while (!inText.empty() && inText.back() == ' ') inText.pop_back();
    return inText;
}

void PrintFailure(const std::string& inWhat, const std::string& inWhy) {
    std::cerr << "ccview: " << OneLine(inWhat) << ": " << OneLine(inWhy) << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"ccview: look at closed-caption files (SCC, MCC or a saved track text)", "ccview"};
    app.require_subcommand(1);
    app.set_version_flag("--version", "ccview 1.0.0");

    InfoOptions info;
    CLI::App* infoCommand = app.add_subcommand("info", "what the file holds: kind, headers, frame rate, chunks, "
                                                       "first and last time, streams that carry captions");
    infoCommand->add_option("FILE", info.mFile, "an .scc, .mcc or saved track text")->required();
    infoCommand->add_option("--format", info.mFormat, "text or json");

    ScreenOptions screen;
    CLI::App* screenCommand =
        app.add_subcommand("screen", "the caption screen at each TIME, drawn as grids or as one JSON line per time");
    screenCommand->add_option("FILE", screen.mFile, "an .scc, .mcc or saved track text")->required();
    screenCommand->add_option("--at", screen.mTimes, kTimeHelp)->required()->allow_extra_args(false);
    screenCommand->add_option("--stream", screen.mStream, kStreamHelp);
    screenCommand->add_option("--format", screen.mFormat, "text or json");
    screenCommand->add_option("--color", screen.mColor, "auto, always or never");

    TextOptions text;
    CLI::App* textCommand =
        app.add_subcommand("text", "every caption as it was on screen, with its start and end time");
    textCommand->add_option("FILE", text.mFile, "an .scc, .mcc or saved track text")->required();
    textCommand->add_option("--stream", text.mStream, kStreamHelp);
    textCommand->add_option("--format", text.mFormat, "srt, vtt, txt or json");

    RawOptions raw;
    CLI::App* rawCommand = app.add_subcommand("raw", "the bytes of each frame, in hex, one line per frame");
    rawCommand->add_option("FILE", raw.mFile, "an .scc, .mcc or saved track text")->required();
    rawCommand->add_flag("--608", raw.m608, "608 byte pairs (both fields)");
    rawCommand->add_flag("--708", raw.m708, "708 payloads (608 tracks are wrapped)");
    rawCommand->add_option("--from", raw.mFrom, std::string("the first frame: ") + kTimeHelp);
    rawCommand->add_option("--count", raw.mCount, "at most N frames");

    SaveOptions save;
    CLI::App* saveCommand = app.add_subcommand("save", "write the track as a saved track text");
    saveCommand->add_option("FILE", save.mFile, "an .scc, .mcc or saved track text")->required();
    saveCommand->add_option("-o,--output", save.mOutput, "the track text to write")->required();

    const std::vector<CLI::App*> commands = {infoCommand, screenCommand, textCommand, rawCommand, saveCommand};
    const bool known = argc < 2 || argv[1][0] == '-' ||
                       std::any_of(commands.begin(), commands.end(),
                                   [&](const CLI::App* inCommand) { return inCommand->get_name() == argv[1]; });
    if (!known) {
        PrintFailure(argv[1], "unknown command (info, screen, text, raw or save; see ccview --help)");
        return kExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0) return app.exit(error);  // --help, --version
        PrintFailure("usage", std::string(error.what()) + " (see ccview --help)");
        return kExitUsage;
    }

    try {
        if (infoCommand->parsed()) return RunInfo(info);
        if (screenCommand->parsed()) return RunScreen(screen);
        if (textCommand->parsed()) return RunText(text);
        if (rawCommand->parsed()) return RunRaw(raw);
        if (saveCommand->parsed()) return RunSave(save);
    } catch (const Failure& failure) {
        std::cout.flush();
        PrintFailure(failure.What(), failure.what());
        return failure.Status();
    } catch (const std::exception& error) {
        std::cout.flush();
        PrintFailure("internal error", error.what());
        return kExitInternal;
    }
    return kExitUsage;
}
