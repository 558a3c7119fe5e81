#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantreo {

// A 64-bit checksum of Data, eight bytes at a time in four interleaved chains.
// Every step is a bijection of the running value for a given word and of the
// word for a given running value, so any one changed word, and with it any
// changed byte, changes the result; the length is mixed in, so a cut changes
// it too.
std::uint64_t Checksum64(std::string_view Data);

// Little-endian fixed-size numbers, unsigned LEB128 varints and
// length-prefixed texts, appended to a string.
class TByteWriter {
public:
    void U8(std::uint8_t Value) { FData.push_back(static_cast<char>(Value)); }
    void U32(std::uint32_t Value) { Fixed(Value, 4); }
    void U64(std::uint64_t Value) { Fixed(Value, 8); }
    void Var(std::uint64_t Value) {
        while (Value >= 0x80) {
            FData.push_back(static_cast<char>((Value & 0x7F) | 0x80));
            Value >>= 7;
        }
        FData.push_back(static_cast<char>(Value));
    }
    void Text(std::string_view Value) {
        Var(Value.size());
        FData.append(Value);
    }
    void Bytes(std::string_view Value) { FData.append(Value); }

    std::string& Data() { return FData; }

private:
    void Fixed(std::uint64_t Value, int Bytes) {
        for (int I = 0; I < Bytes; ++I)
            FData.push_back(static_cast<char>((Value >> (8 * I)) & 0xFF));
    }
    std::string FData;
};

// Reads what TByteWriter wrote, never past the end: a read beyond it, or a
// varint longer than 64 bits, sets Failed() and yields 0 or empty text from
// then on, so a damaged record is told apart by one check at its end.
class TByteReader {
public:
    explicit TByteReader(std::string_view Data) : FData(Data) {}

    std::uint8_t U8() {
        if (!Need(1))
            return 0;
        return static_cast<std::uint8_t>(FData[FAt++]);
    }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Fixed(4)); }
    std::uint64_t U64() { return Fixed(8); }
    std::uint64_t Var() {
        std::uint64_t Value = 0;
        for (int Shift = 0; Shift < 64; Shift += 7) {
            if (!Need(1))
                return 0;
            const auto Byte = static_cast<std::uint8_t>(FData[FAt++]);
            Value |= std::uint64_t(Byte & 0x7F) << Shift;
            if ((Byte & 0x80) == 0)
                return Value;
        }
        FFailed = true;
        return 0;
    }
    std::string_view Text() {
        const std::uint64_t Size = Var();
        return Take(Size);
    }
    std::string_view Take(std::uint64_t Size) {
        if (!Need(Size))
            return {};
        const std::string_view Part = FData.substr(FAt, static_cast<std::size_t>(Size));
        FAt += static_cast<std::size_t>(Size);
        return Part;
    }

    bool Failed() const { return FFailed; }
    bool AtEnd() const { return FAt == FData.size(); }
    std::size_t Remaining() const { return FData.size() - FAt; }

private:
    bool Need(std::uint64_t Size) {
        if (FFailed || Size > FData.size() - FAt) {
            FFailed = true;
            return false;
        }
        return true;
    }
    std::uint64_t Fixed(int Bytes) {
        if (!Need(static_cast<std::uint64_t>(Bytes)))
            return 0;
        std::uint64_t Value = 0;
        for (int I = 0; I < Bytes; ++I)
            Value |= std::uint64_t(static_cast<std::uint8_t>(FData[FAt++])) << (8 * I);
        return Value;
    }

    std::string_view FData;
    std::size_t FAt = 0;
    bool FFailed = false;
};

} // namespace vantreo
