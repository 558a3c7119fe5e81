/*
 * Formats EVantreoError's message from its parts and turns an errno value into text.
 */
#include "components/Errors.h"

#include <cstring>
#include <system_error>

namespace vantreo {

namespace {
std::string FormatMessage(const std::string& Path, std::int64_t Line, const std::string& Cause) {
    std::string Text = Path;
    if (Line > 0)
        Text += ", line " + std::to_string(Line);
    if (!Text.empty())
        Text += ": ";
    return Text + Cause;
}
} // namespace

EVantreoError::EVantreoError(std::string Path, std::int64_t Line, std::string Cause)
    : std::runtime_error(FormatMessage(Path, Line, Cause)), FPath(std::move(Path)), FLine(Line),
      FCause(std::move(Cause)) {}

std::string SystemErrorText(int ErrorNumber) {
    return std::generic_category().message(ErrorNumber);
}

} // namespace vantreo
