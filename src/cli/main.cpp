/*
 * Parses the arguments and runs the chosen mode; a bad command line names its error and exits with
 * 2. Help, version, cache clearing and batch mode write to standard output, and their status
 * passes through FinishStandardOutput, so a failed write turns success into failure. Window and
 * screenshot modes fall through to RunWindow.
 */
#include "cli/BatchMode.h"
#include "cli/CommandLine.h"
#include "cli/Window.h"
#include "components/Errors.h"
#include "components/Paths.h"
#include "components/VersInfo.h"
#include "data/PassCache.h"

#include <cerrno>
#include <cstdio>
#include <iostream>

namespace {
// A report that did not reach its reader is a failure like any other: the
// status says so, and standard error says why.
int FinishStandardOutput(const std::string& Program, int Status) {
    // Cleared so that an errno seen after the flushes comes from them and not from an earlier
    // call.
    errno = 0;
    std::cout.flush();
    // Both the C++ stream and the C stdio buffer are flushed; ferror also catches a write that
    // failed earlier.
    const bool Failed = !std::cout || std::fflush(stdout) != 0 || std::ferror(stdout);
    if (!Failed)
        return Status;
    const int Error = errno;
    std::cerr << Program << ": cannot write to standard output"
              << (Error != 0 ? ": " + vantreo::SystemErrorText(Error) : std::string()) << "\n";
    // A nonzero status from the mode is kept; a success becomes 1.
    return Status != 0 ? Status : 1;
}

// The file version of this program, as its embedded version block states it.
std::string ProgramVersionText() {
    vantreo::TVersionInfoResource VI;
    VI.Loaded();
    return VI.FileVersion().DisplayText();
}
} // namespace

int main(int argc, char** argv) {
    using vantreo::TRunMode;
    vantreo::UseUtf8Console();
    const std::string Program =
        argc > 0 ? vantreo::ExtractFileName(vantreo::NormaliseSeparators(argv[0])) : "vantreo";
    const std::vector<std::string> Arguments = vantreo::ProgramArguments(argc, argv);
    const vantreo::TParsedCommandLine Parsed = vantreo::ParseCommandLine(Arguments);
    if (!Parsed.Line) {
        std::cerr << Program << ": " << Parsed.Error << "\nTry '" << Program
                  << " --help' for more information.\n";
        return 2;
    }
    switch (Parsed.Line->Mode) {
    case TRunMode::rmHelp:
        std::cout << vantreo::UsageText(Program);
        return FinishStandardOutput(Program, 0);
    case TRunMode::rmVersion:
        std::cout << ProgramVersionText() << "\n";
        return FinishStandardOutput(Program, 0);
    case TRunMode::rmClearCache: {
        const std::string Folder = vantreo::UserCacheFolder();
        if (Folder.empty()) {
            std::cerr << Program
                      << ": there is no cache folder: neither XDG_CACHE_HOME nor HOME is set\n";
            return 1;
        }
        // Clear's count of removed files; exactly one takes the singular.
        const int Removed = vantreo::TPassCache(Folder).Clear();
        std::cout << "Removed " << Removed << (Removed == 1 ? " file" : " files") << " from "
                  << Folder << "\n";
        return FinishStandardOutput(Program, 0);
    }
    case TRunMode::rmBatch:
        return FinishStandardOutput(
            Program, vantreo::RunBatch(vantreo::BatchSettingsOf(*Parsed.Line), std::cout, std::cerr,
                                       vantreo::PictureExporter()));
    case TRunMode::rmWindow:
    case TRunMode::rmScreenshot:
        break;
    }
    // The raw argc and argv go on, so the toolkit can read the Qt options that parsing passed
    // over.
    return vantreo::RunWindow(argc, argv, *Parsed.Line);
}
