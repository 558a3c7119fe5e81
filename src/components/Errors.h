#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vantreo {

// A failure that the user must be able to act on: it names the file, the line
// (0 when there is none) and the cause.
class EVantreoError : public std::runtime_error {
public:
    EVantreoError(std::string Path, std::int64_t Line, std::string Cause);

    const std::string& Path() const { return FPath; }
    std::int64_t Line() const { return FLine; }
    const std::string& Cause() const { return FCause; }

private:
    std::string FPath;
    std::int64_t FLine;
    std::string FCause;
};

// Text that is not a number where a number is required.
class EConvertError : public EVantreoError {
public:
    using EVantreoError::EVantreoError;
};

// A file that cannot be opened, read or written.
class EInOutError : public EVantreoError {
public:
    using EVantreoError::EVantreoError;
};

// The cause of a conversion error without file context, as the parsers raise
// it; the reader adds the file and line before it reaches the user.
class EConversionFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The system's description of the last OS error, for messages.
std::string SystemErrorText(int ErrorNumber);

} // namespace vantreo
