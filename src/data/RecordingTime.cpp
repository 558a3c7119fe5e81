/*
 * Finds when a pass was recorded and turns day counts to and from civil dates and ISO text. The
 * file-name search scans for a digit run that begins a date, which DateAt reads and IsRealDate
 * checks, and then lets TimeAt add a time of day that may follow. DaysFromCivil and CivilFromDays
 * are inverse conversions on one March-based day count. RecordingTimeOf tries the name first and
 * falls back to the file system's modification time, while TTimeRange compares only the whole UTC
 * day of a time.
 */
#include "data/RecordingTime.h"

#include "components/Errors.h"
#include "components/Paths.h"
#include "components/Text.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace vantreo {

namespace {

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

// Count digits at Pos as a number; false when any is not a digit or the text ends.
bool Digits(std::string_view S, std::size_t Pos, std::size_t Count, int& Value) {
    if (Pos + Count > S.size())
        return false;
    Value = 0;
    for (std::size_t I = Pos; I < Pos + Count; ++I) {
        if (!IsDigit(S[I]))
            return false;
        Value = Value * 10 + (S[I] - '0');
    }
    return true;
}

bool IsLeapYear(int Year) {
    return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
}

int DaysInMonth(int Year, int Month) {
    constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Month must already lie in 1..12; IsRealDate checks it before calling this, because Days is
    // indexed without a bound check.
    return Month == 2 && IsLeapYear(Year) ? 29 : Days[Month - 1];
}

// Recordings are from the age of weather satellites; other eight-digit runs
// (serial numbers, counters) are not dates.
constexpr int FirstYear = 1960;
constexpr int LastYear = 2199;

bool IsRealDate(int Year, int Month, int Day) {
    return Year >= FirstYear && Year <= LastYear && Month >= 1 && Month <= 12 && Day >= 1 &&
           Day <= DaysInMonth(Year, Month);
}

// A date starting at Pos: its days and the position after it.
std::optional<std::int64_t> DateAt(std::string_view S, std::size_t Pos, std::size_t& End) {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    // The year's four digits are read first; then the compact form YYYYMMDD is tried before the
    // dashed form YYYY-MM-DD.
    if (!Digits(S, Pos, 4, Year))
        return std::nullopt;
    if (Digits(S, Pos + 4, 2, Month) && Digits(S, Pos + 6, 2, Day)) {
        End = Pos + 8;
    } else if (Pos + 10 <= S.size() && S[Pos + 4] == '-' && S[Pos + 7] == '-' &&
               Digits(S, Pos + 5, 2, Month) && Digits(S, Pos + 8, 2, Day)) {
        End = Pos + 10;
    } else {
        return std::nullopt;
    }
    if (!IsRealDate(Year, Month, Day))
        return std::nullopt;
    // Both forms are range-checked before conversion, so 20260230 is rejected here and the
    // caller's search moves on.
    return DaysFromCivil(Year, Month, Day);
}

// The length of a digit run starting at Pos.
std::size_t DigitRun(std::string_view S, std::size_t Pos) {
    std::size_t N = 0;
    while (Pos + N < S.size() && IsDigit(S[Pos + N]))
        ++N;
    return N;
}

// A time of day starting at Pos, HHMM or HHMMSS taking the whole digit run,
// in seconds; none when the run has another length or is no real time.
std::optional<std::int64_t> TimeAt(std::string_view S, std::size_t Pos) {
    const std::size_t Run = DigitRun(S, Pos);
    // Only the whole run counts, so in "1430" the run of 4 is taken, while "143" or "14305" yield
    // none rather than a truncated time.
    if (Run != 4 && Run != 6)
        return std::nullopt;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    // The return values of Digits can be ignored because the run length already guarantees these
    // digits exist.
    Digits(S, Pos, 2, Hour);
    Digits(S, Pos + 2, 2, Minute);
    if (Run == 6)
        Digits(S, Pos + 4, 2, Second);
    // A second of 60 is rejected too, so a leap second never parses.
    if (Hour > 23 || Minute > 59 || Second > 59)
        return std::nullopt;
    // For example "1430" gives 14*3600 + 30*60 = 52200 seconds.
    return Hour * 3600 + Minute * 60 + Second;
}

} // namespace

std::int64_t DaysFromCivil(int Year, int Month, int Day) {
    // Years are counted from March so that the leap day falls last; January and February belong to
    // the year before.
    const std::int64_t Y = Year - (Month <= 2 ? 1 : 0);
    const std::int64_t Era = FloorDiv(Y, 400);
    const std::int64_t Yoe = Y - Era * 400;
    // Doy is the day within the March-based year, e.g. January is month index 10, giving
    // (153*10+2)/5 = 306.
    const std::int64_t Doy = (153 * (Month > 2 ? Month - 3 : Month + 9) + 2) / 5 + Day - 1;
    const std::int64_t Doe = Yoe * 365 + Yoe / 4 - Yoe / 100 + Doy;
    // Trace for 1970-01-01: Y 1969, Era 4, Yoe 369, Doy 306, Doe 135080, and 4*146097 + 135080 -
    // 719468 = 0.
    return Era * 146097 + Doe - 719468;
}

std::optional<std::int64_t> IsoDateDays(std::string_view Text) {
    std::size_t End = 0;
    // Only the dashed form is accepted; the dash at 4 rules out an eight-digit date followed by
    // two more characters.
    if (Text.size() != 10 || Text[4] != '-')
        return std::nullopt;
    const std::optional<std::int64_t> Days = DateAt(Text, 0, End);
    if (!Days || End != Text.size())
        return std::nullopt;
    return Days;
}

TCivilDate CivilFromDays(std::int64_t Days) {
    const std::int64_t Z = Days + 719468;
    const std::int64_t Era = FloorDiv(Z, 146097);
    const std::int64_t Doe = Z - Era * 146097;
    // Yoe comes out as 0..399 by correcting for the leap days inside the era before dividing by
    // 365.
    const std::int64_t Yoe = (Doe - Doe / 1460 + Doe / 36524 - Doe / 146096) / 365;
    const std::int64_t Doy = Doe - (365 * Yoe + Yoe / 4 - Yoe / 100);
    const std::int64_t Mp = (5 * Doy + 2) / 153;
    const int Day = static_cast<int>(Doy - (153 * Mp + 2) / 5 + 1);
    const int Month = static_cast<int>(Mp < 10 ? Mp + 3 : Mp - 9);
    // Mp counts months from March, so January and February move the year up by one, undoing
    // DaysFromCivil's shift.
    return {Yoe + Era * 400 + (Month <= 2 ? 1 : 0), Month, Day};
}

std::string IsoDateText(std::int64_t Days) {
    const TCivilDate Date = CivilFromDays(Days);
    // Room for any 64-bit fields, so that no compiler sees a possible cut.
    char Text[64];
    std::snprintf(Text, sizeof Text, "%04lld-%02lld-%02lld", static_cast<long long>(Date.Year),
                  static_cast<long long>(Date.Month), static_cast<long long>(Date.Day));
    return Text;
}

std::string IsoDateTimeText(std::int64_t Seconds) {
    const std::int64_t Days = FloorDiv(Seconds, SecondsPerDay);
    // OfDay is what remains after the whole days, e.g. 90061 seconds gives day 1 and " 01:01:01".
    const std::int64_t OfDay = Seconds - Days * SecondsPerDay;
    char Clock[64];
    std::snprintf(Clock, sizeof Clock, " %02lld:%02lld:%02lld",
                  static_cast<long long>(OfDay / 3600), static_cast<long long>(OfDay / 60 % 60),
                  static_cast<long long>(OfDay % 60));
    return IsoDateText(Days) + Clock;
}

const char* TimeSourceName(TTimeSource Source) {
    return Source == TTimeSource::tsFileName ? "file name" : "modification time";
}

std::optional<std::int64_t> TimeFromFileName(std::string_view Name) {
    for (std::size_t Pos = 0; Pos < Name.size(); ++Pos) {
        // Only a digit that starts a run is tried, so a date never begins inside a longer number.
        if (!IsDigit(Name[Pos]) || (Pos > 0 && IsDigit(Name[Pos - 1])))
            continue;
        std::size_t End = 0;
        const std::optional<std::int64_t> Days = DateAt(Name, Pos, End);
        if (!Days)
            continue;
        const std::int64_t Midnight = *Days * SecondsPerDay;
        std::size_t TimePos = End;
        if (TimePos < Name.size() &&
            (Name[TimePos] == '-' || Name[TimePos] == '_' || Name[TimePos] == 'T'))
            ++TimePos;
        if (const std::optional<std::int64_t> Time = TimeAt(Name, TimePos))
            return Midnight + *Time;
        // A date alone must end its digit run.
        if (End == Name.size() || !IsDigit(Name[End]))
            return Midnight;
    }
    return std::nullopt;
}

TRecordingTime RecordingTimeOf(const std::string& PassFile) {
    // Only the final name component is searched, so a dated folder above never supplies the time.
    if (const std::optional<std::int64_t> Seconds = TimeFromFileName(ExtractFileName(PassFile)))
        return {*Seconds, TTimeSource::tsFileName};
    std::error_code Ec;
    const std::filesystem::file_time_type Modified =
        std::filesystem::last_write_time(ToFsPath(PassFile), Ec);
    if (Ec)
        throw EInOutError(PassFile, 0, "cannot read the modification time: " + Ec.message());
    // The file clock is converted to system time and floored to whole seconds, dropping any
    // fraction.
    const auto System = std::chrono::file_clock::to_sys(Modified);
    const std::int64_t Seconds =
        std::chrono::floor<std::chrono::seconds>(System.time_since_epoch()).count();
    return {Seconds, TTimeSource::tsModified};
}

bool TTimeRange::Contains(std::int64_t Seconds) const {
    // Only the day matters, so 23:59:59 on UntilDay is still inside the range.
    const std::int64_t Day = FloorDiv(Seconds, SecondsPerDay);
    return (!SinceDay || Day >= *SinceDay) && (!UntilDay || Day <= *UntilDay);
}

// The four cases follow which ends are set; both unset gives "all passes".
std::string TTimeRange::Text() const {
    if (SinceDay && UntilDay)
        return IsoDateText(*SinceDay) + " to " + IsoDateText(*UntilDay);
    if (SinceDay)
        return "from " + IsoDateText(*SinceDay);
    if (UntilDay)
        return "until " + IsoDateText(*UntilDay);
    return "all passes";
}

} // namespace vantreo
