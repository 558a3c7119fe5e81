/*
 * Entry point that parses the arguments and dispatches on the run mode. Help and version print to
 * standard output and return 0, a usage error prints a hint and returns 2, and batch runs without
 * a window. Window and screenshot modes go on to start Qt.
 */
#include "app/BatchMode.h"
#include "app/CommandLine.h"
#include "app/Window.h"
#include "components/Paths.h"
#include "components/VersInfo.h"

#include <iostream>

namespace {
// The file version of this program, as its embedded version block states it.
std::string ProgramVersionText() {
    vantreo::TVersionInfoResource VI;
    // The version block is loaded before its file version is read.
    VI.Loaded();
    return VI.FileVersion().DisplayText();
}
} // namespace

int main(int argc, char** argv) {
    using vantreo::TRunMode;
    vantreo::UseUtf8Console();
    // Messages are prefixed with the program's file name, taken from argv[0] after its separators
    // are normalised; "vantreo" stands in when argv is empty.
    const std::string Program =
        argc > 0 ? vantreo::ExtractFileName(vantreo::NormaliseSeparators(argv[0])) : "vantreo";
    const std::vector<std::string> Arguments = vantreo::ProgramArguments(argc, argv);
    const vantreo::TParsedCommandLine Parsed = vantreo::ParseCommandLine(Arguments);
    // A missing Line means a usage error, and Parsed.Error holds its text.
    if (!Parsed.Line) {
        std::cerr << Program << ": " << Parsed.Error << "\nTry '" << Program
                  << " --help' for more information.\n";
        return 2;
    }
    switch (Parsed.Line->Mode) {
    case TRunMode::rmHelp:
        std::cout << vantreo::UsageText(Program);
        return 0;
    case TRunMode::rmVersion:
        std::cout << ProgramVersionText() << "\n";
        return 0;
    case TRunMode::rmBatch:
        // Batch mode is handed the picture exporter so that its exports can include pictures.
        return vantreo::RunBatch(*Parsed.Line, std::cout, std::cerr, vantreo::PictureExporter());
    case TRunMode::rmWindow:
    case TRunMode::rmScreenshot:
        break;
    }
    return vantreo::RunWindow(argc, argv, *Parsed.Line);
}
