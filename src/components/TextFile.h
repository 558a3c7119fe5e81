#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vantreo {

// A text file read one line at a time through a large buffer: memory does not
// grow with the file. A line ends at LF, CR LF or a lone CR; a last line
// without a line end is still a line. Reading past the end gives the empty
// text. Failures raise EInOutError naming the file and the line.
class TTextFile {
public:
    explicit TTextFile(std::string Path);
    ~TTextFile();
    TTextFile(const TTextFile&) = delete;
    TTextFile& operator=(const TTextFile&) = delete;

    // Opens the file at line 1; on an open file, rewinds to line 1.
    void Reset();
    // The next line without its line end; valid until the next call.
    std::string_view ReadLn();
    bool Eof();
    void Close();

    const std::string& Path() const { return FPath; }
    // Number of the line last returned by ReadLn (0 before the first).
    std::int64_t LineNumber() const { return FLineNumber; }

private:
    bool Fill();

    std::string FPath;
    std::FILE* FFile = nullptr;
    std::vector<char> FBuffer;
    std::size_t FStart = 0;
    std::size_t FEnd = 0;
    bool FAtEnd = false;
    // A CR ended the last line: a LF at the start of the next read belongs to it.
    bool FSkipLf = false;
    std::string FCarry;
    std::int64_t FLineNumber = 0;
};

} // namespace vantreo
