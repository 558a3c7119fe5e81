#include "app/BatchMode.h"
#include "app/CommandLine.h"
#include "app/Window.h"
#include "components/Paths.h"
#include "components/VersInfo.h"
#include "data/PassCache.h"

#include <iostream>

namespace {
// The file version of this program, as its embedded version block states it.
std::string ProgramVersionText() {
    vantreo::TVersionInfoResource VI;
    VI.Loaded();
    return VI.FileVersion().DisplayText();
}
} // namespace

int main(int argc, char** argv) {
    using vantreo::TRunMode;
    const std::string Program = argc > 0 ? vantreo::ExtractFileName(argv[0]) : "vantreo";
    const std::vector<std::string> Arguments(argv + std::min(argc, 1), argv + argc);
    const vantreo::TParsedCommandLine Parsed = vantreo::ParseCommandLine(Arguments);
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
    case TRunMode::rmClearCache: {
        const std::string Folder = vantreo::UserCacheFolder();
        if (Folder.empty()) {
            std::cerr << Program
                      << ": there is no cache folder: neither XDG_CACHE_HOME nor HOME is set\n";
            return 1;
        }
        const int Removed = vantreo::TPassCache(Folder).Clear();
        std::cout << "Removed " << Removed << (Removed == 1 ? " file" : " files") << " from "
                  << Folder << "\n";
        return 0;
    }
    case TRunMode::rmBatch:
        return vantreo::RunBatch(*Parsed.Line, std::cout, std::cerr, vantreo::PictureExporter());
    case TRunMode::rmWindow:
    case TRunMode::rmScreenshot:
        break;
    }
    return vantreo::RunWindow(argc, argv, *Parsed.Line);
}
