/*
 * Window entry points for a build without Qt: the window exits with status 2, and picture exports
 * are empty.
 */
#include "cli/Window.h"

#include <iostream>

namespace vantreo {

int RunWindow(int, char**, const TCommandLine&) {
    std::cerr << "This build of the program has no window; use --batch.\n";
    return 2;
}

TPictureExport PictureExporter() {
    return {};
}

} // namespace vantreo
