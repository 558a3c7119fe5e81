#include "components/TextFile.h"

#include "components/Errors.h"
#include "components/Paths.h"

#include <cerrno>
#include <cstring>

namespace vantreo {

namespace {
constexpr std::size_t BufferSize = 256 * 1024;
}

TTextFile::TTextFile(std::string Path) : FPath(std::move(Path)) {}

TTextFile::~TTextFile() { Close(); }

void TTextFile::Reset() {
    if (FFile == nullptr) {
        FFile = OpenRegularFileForReading(FPath);
        FBuffer.resize(BufferSize);
    } else if (std::fseek(FFile, 0, SEEK_SET) != 0) {
        throw EInOutError(FPath, FLineNumber, "cannot rewind the file: " + SystemErrorText(errno));
    }
    std::clearerr(FFile);
    FStart = FEnd = 0;
    FAtEnd = false;
    FSkipLf = false;
    FCarry.clear();
    FLineNumber = 0;
}

void TTextFile::Close() {
    if (FFile != nullptr) {
        std::fclose(FFile);
        FFile = nullptr;
    }
}

bool TTextFile::Fill() {
    if (FAtEnd)
        return false;
    const std::size_t Got = std::fread(FBuffer.data(), 1, FBuffer.size(), FFile);
    if (Got == 0) {
        if (std::ferror(FFile))
            throw EInOutError(FPath, FLineNumber + 1,
                              "cannot read the file: " + SystemErrorText(errno));
        FAtEnd = true;
        return false;
    }
    FStart = 0;
    FEnd = Got;
    if (FSkipLf) {
        FSkipLf = false;
        if (FBuffer[0] == '\n')
            FStart = 1;
    }
    return true;
}

bool TTextFile::Eof() {
    if (FStart < FEnd)
        return false;
    while (Fill()) {
        if (FStart < FEnd)
            return false;
    }
    return true;
}

std::string_view TTextFile::ReadLn() {
    ++FLineNumber;
    FCarry.clear();
    bool Carrying = false;
    for (;;) {
        if (FStart == FEnd && !Fill())
            return Carrying ? std::string_view(FCarry) : std::string_view();
        const char* Begin = FBuffer.data() + FStart;
        const char* End = FBuffer.data() + FEnd;
        const char* Stop = Begin;
        while (Stop != End && *Stop != '\n' && *Stop != '\r')
            ++Stop;
        if (Stop == End) {
            FCarry.append(Begin, Stop);
            Carrying = true;
            FStart = FEnd;
            continue;
        }
        const std::size_t LineEnd = static_cast<std::size_t>(Stop - FBuffer.data());
        FStart = LineEnd + 1;
        if (*Stop == '\r') {
            if (FStart < FEnd) {
                if (FBuffer[FStart] == '\n')
                    ++FStart;
            } else {
                FSkipLf = true;
            }
        }
        if (Carrying) {
            FCarry.append(Begin, Stop);
            return FCarry;
        }
        return {Begin, static_cast<std::size_t>(Stop - Begin)};
    }
}

} // namespace vantreo
