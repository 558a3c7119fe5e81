#pragma once

// When a pass was recorded: from a date in its file name, which survives
// copies and backups, or else from the pass file's modification time.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantreo {

constexpr std::int64_t SecondsPerDay = 86400;

// A date of the proleptic Gregorian calendar.
struct TCivilDate {
    std::int64_t Year = 1970;
    int Month = 1;
    int Day = 1;
    bool operator==(const TCivilDate&) const = default;
};

// Days since 1970-01-01 of a date, and the date of such a day.
std::int64_t DaysFromCivil(int Year, int Month, int Day);
TCivilDate CivilFromDays(std::int64_t Days);
// "YYYY-MM-DD" of a real date to days since 1970-01-01; none otherwise.
std::optional<std::int64_t> IsoDateDays(std::string_view Text);
// Days since 1970-01-01 to "YYYY-MM-DD".
std::string IsoDateText(std::int64_t Days);
// Seconds since 1970-01-01 UTC to "YYYY-MM-DD HH:MM:SS".
std::string IsoDateTimeText(std::int64_t Seconds);

enum class TTimeSource { tsFileName, tsModified };

// "file name" or "modification time", as the exports say it.
const char* TimeSourceName(TTimeSource Source);

struct TRecordingTime {
    // Seconds since 1970-01-01 UTC; a time in a file name is taken as UTC.
    std::int64_t Seconds = 0;
    TTimeSource Source = TTimeSource::tsFileName;
    bool operator==(const TRecordingTime&) const = default;
};

// The first date in Name, YYYYMMDD or YYYY-MM-DD, not part of a longer run of
// digits, optionally followed by a time HHMM or HHMMSS with '-', '_', 'T' or
// nothing between; none when Name holds no real date. An impossible date
// (20261399) or time (2460) is no date: the search goes on after it.
std::optional<std::int64_t> TimeFromFileName(std::string_view Name);

// The recording time of the pass whose pass file is PassFile: from its name
// (the folders above play no part), else its modification time. Raises
// EInOutError naming the file when it has neither.
TRecordingTime RecordingTimeOf(const std::string& PassFile);

// Inclusive whole days, UTC; an end that is not set is open.
struct TTimeRange {
    std::optional<std::int64_t> SinceDay;
    std::optional<std::int64_t> UntilDay;

    bool Open() const { return !SinceDay && !UntilDay; }
    bool Contains(std::int64_t Seconds) const;
    // "all passes", "from 2026-01-01", "until ...", "2026-01-01 to 2026-06-30".
    std::string Text() const;
};

} // namespace vantreo
