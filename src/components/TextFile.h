#pragma once

#include "components/Folder.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace vantreo {

// A text file read one line at a time through a large buffer: memory does not
// grow with the file. A line ends at LF, CR LF or a lone CR; a last line
// without a line end is still a line. Reading past the end gives the empty
// text. A UTF-8 byte-order mark at the start of the file is not part of its
// first line. Reading stops at the size the file had when it was opened, so
// a file that grows meanwhile (or never ends) cannot keep the reader going.
// Failures raise EInOutError naming the file and the line.
//
// Lines of up to WholeLineLimit characters come back whole. A longer line is
// condensed so that memory does not grow with it either, keeping exactly what
// a reader of blank-separated fields can look at: its first field (the text
// before the first blank), of which only the first FieldKeep characters are
// kept as they are and the rest shortened so that the field still reads as
// the same integer or as no integer at all, then up to RestKeep characters
// from the first blank on. Without a blank, the line is all first field.
class TTextFile {
public:
    static constexpr std::size_t WholeLineLimit = std::size_t{64} * 1024;
    static constexpr std::size_t FieldKeep = 1024;
    static constexpr std::size_t RestKeep = 1024;

    explicit TTextFile(std::string Path);
    // The file Name of an open folder; its path is the folder's + Name.
    TTextFile(std::shared_ptr<const TFolder> Folder, std::string Name);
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
    // Shortens one overlong line as it streams past, character by character.
    class TCondenser {
    public:
        void Start();
        void Feed(std::string_view Piece);
        std::string_view Text() const { return FText; }

    private:
        enum class TPart { Field, Rest, Skip };
        TPart FPart = TPart::Field;
        std::size_t FFieldLength = 0;
        std::size_t FRestLength = 0;
        // The field is no integer, or too long a one, whatever follows.
        bool FSettled = false;
        bool FSignificant = false;
        std::size_t FTailDigits = 0;
        std::string FText;
    };

    bool Fill();
    // Adds a piece of the current line to what is kept of it.
    void Keep(std::string_view Piece);

    std::shared_ptr<const TFolder> FFolder;
    std::string FName;
    std::string FPath;
    std::FILE* FFile = nullptr;
    // The size at opening, and what is left of it to read.
    std::int64_t FSize = 0;
    std::int64_t FRemaining = 0;
    bool FAtStart = false;
    std::unique_ptr<char[]> FBuffer;
    std::size_t FStart = 0;
    std::size_t FEnd = 0;
    bool FAtEnd = false;
    // A CR ended the last line: a LF at the start of the next read belongs to it.
    bool FSkipLf = false;
    // The current line, when it does not lie whole in the buffer.
    std::string FCarry;
    bool FCondensing = false;
    TCondenser FCondenser;
    std::int64_t FLineNumber = 0;
};

} // namespace vantreo
