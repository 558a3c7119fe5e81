#include "components/TextFile.h"

#include "components/Errors.h"
#include "components/Paths.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace vantreo {

namespace {
constexpr std::size_t BufferSize = std::size_t{256} * 1024;
// Behind the data, so that the line end search may read whole words; kept
// zero, so that nothing read there is undefined or looks like a line end.
constexpr std::size_t Padding = 8;
// Digits kept behind the first FieldKeep characters of an integer field: more
// than any 32-bit value has, so a longer field stays out of range.
constexpr std::size_t TailDigitLimit = 16;
// Some editors on Windows begin a UTF-8 text with it.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

constexpr bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

// The top bit of every byte of Word that is zero, and no other bit: no
// carry crosses from one byte into the next.
constexpr std::uint64_t ZeroBytes(std::uint64_t Word) {
    constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7Fu;
    return ~(((Word & Low7) + Low7) | Word | Low7);
}

// Index of the first byte in memory order whose top bit Bytes has set.
int FirstByte(std::uint64_t Bytes) {
    if constexpr (std::endian::native == std::endian::little)
        return std::countr_zero(Bytes) / 8;
    else
        return std::countl_zero(Bytes) / 8;
}

// The first line end in [Begin, End), or End. Eight bytes at a time: the
// last word may reach up to seven bytes past End, which must be readable and
// hold no line end.
const char* FindLineEnd(const char* Begin, const char* End) {
    constexpr std::uint64_t Lf = 0x0A0A0A0A0A0A0A0Au;
    constexpr std::uint64_t Cr = 0x0D0D0D0D0D0D0D0Du;
    for (const char* P = Begin; P < End; P += 8) {
        std::uint64_t Word = 0;
        std::memcpy(&Word, P, sizeof Word);
        const std::uint64_t Ends = ZeroBytes(Word ^ Lf) | ZeroBytes(Word ^ Cr);
        if (Ends != 0)
            return P + FirstByte(Ends);
    }
    return End;
}
} // namespace

void TTextFile::TCondenser::Start() {
    FPart = TPart::Field;
    FFieldLength = 0;
    FRestLength = 0;
    FSettled = false;
    FSignificant = false;
    FTailDigits = 0;
    FText.clear();
}

void TTextFile::TCondenser::Feed(std::string_view Piece) {
    for (const char C : Piece) {
        switch (FPart) {
        case TPart::Field:
            if (C == ' ') {
                FPart = TPart::Rest;
                FText += C;
                FRestLength = 1;
            } else if (FFieldLength < FieldKeep) {
                FText += C;
                const bool Sign = FFieldLength == 0 && (C == '+' || C == '-');
                if (!IsDigit(C) && !Sign)
                    FSettled = true;
                else if (IsDigit(C) && C != '0')
                    FSignificant = true;
                ++FFieldLength;
            } else if (FSettled) {
                // Nothing further can change what the field reads as.
            } else if (!IsDigit(C)) {
                FText += C;
                FSettled = true;
            } else if (C != '0' || FSignificant) {
                // Leading zeros beyond the kept ones change no value: dropped.
                FSignificant = true;
                FText += C;
                if (++FTailDigits == TailDigitLimit)
                    FSettled = true;
            }
            break;
        case TPart::Rest:
            if (FRestLength == RestKeep) {
                FPart = TPart::Skip;
                return;
            }
            FText += C;
            ++FRestLength;
            break;
        case TPart::Skip:
            return;
        }
    }
}

TTextFile::TTextFile(std::string Path) : FPath(std::move(Path)) {}

TTextFile::TTextFile(std::shared_ptr<const TFolder> Folder, std::string Name)
    : FFolder(std::move(Folder)), FName(std::move(Name)), FPath(FFolder->Path() + FName) {}

TTextFile::~TTextFile() {
    Close();
}

void TTextFile::Reset() {
    if (FFile == nullptr) {
        if (!FFolder) {
            FFolder = TFolder::Open(ExtractFilePath(FPath));
            FName = ExtractFileName(FPath);
        }
        FFile = FFolder->OpenFileForReading(FName, FSize);
        // Our own buffer does the buffering; a second one in stdio only copies.
        std::setvbuf(FFile, nullptr, _IONBF, 0);
        FBuffer = std::make_unique_for_overwrite<char[]>(BufferSize + Padding);
    } else if (std::fseek(FFile, 0, SEEK_SET) != 0) {
        throw EInOutError(FPath, FLineNumber, "cannot rewind the file: " + SystemErrorText(errno));
    }
    std::clearerr(FFile);
    FRemaining = FSize;
    FAtStart = true;
    FStart = FEnd = 0;
    FAtEnd = false;
    FSkipLf = false;
    FCarry.clear();
    FCondensing = false;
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
    const auto Wanted =
        static_cast<std::size_t>(std::min(FRemaining, static_cast<std::int64_t>(BufferSize)));
    const std::size_t Got = Wanted == 0 ? 0 : std::fread(FBuffer.get(), 1, Wanted, FFile);
    FRemaining -= static_cast<std::int64_t>(Got);
    if (Got == 0) {
        if (Wanted != 0 && std::ferror(FFile))
            throw EInOutError(FPath, FLineNumber + 1,
                              "cannot read the file: " + SystemErrorText(errno));
        FAtEnd = true;
        return false;
    }
    FStart = 0;
    FEnd = Got;
    std::memset(FBuffer.get() + FEnd, 0, Padding);
    if (FAtStart) {
        FAtStart = false;
        if (std::string_view(FBuffer.get(), FEnd).starts_with(ByteOrderMark))
            FStart = ByteOrderMark.size();
    }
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

void TTextFile::Keep(std::string_view Piece) {
    if (!FCondensing && FCarry.size() + Piece.size() > WholeLineLimit) {
        FCondensing = true;
        FCondenser.Start();
        FCondenser.Feed(FCarry);
        FCarry.clear();
    }
    if (FCondensing)
        FCondenser.Feed(Piece);
    else
        FCarry.append(Piece);
}

std::string_view TTextFile::ReadLn() {
    ++FLineNumber;
    FCarry.clear();
    FCondensing = false;
    bool Carrying = false;
    for (;;) {
        if (FStart == FEnd && !Fill())
            break;
        const char* Begin = FBuffer.get() + FStart;
        const char* End = FBuffer.get() + FEnd;
        const char* Stop = FindLineEnd(Begin, End);
        const std::string_view Piece(Begin, static_cast<std::size_t>(Stop - Begin));
        if (Stop == End) {
            Keep(Piece);
            Carrying = true;
            FStart = FEnd;
            continue;
        }
        FStart = static_cast<std::size_t>(Stop - FBuffer.get()) + 1;
        if (*Stop == '\r') {
            if (FStart < FEnd) {
                if (FBuffer[FStart] == '\n')
                    ++FStart;
            } else {
                FSkipLf = true;
            }
        }
        if (!Carrying && Piece.size() <= WholeLineLimit)
            return Piece;
        Keep(Piece);
        break;
    }
    if (FCondensing)
        return FCondenser.Text();
    return FCarry;
}

} // namespace vantreo
