/*
 * Tests how a recording's time is found and shown. Times are counted in seconds since 1970-01-01
 * and days in whole days since then. TimeFromFileName finds a date in a file name, with an
 * optional time after it, and RecordingTimeOf prefers that date to the file's modification time.
 * The tests also cover conversion between civil dates and day counts, ISO date text in both
 * directions, and TTimeRange, whose bounds are days but whose Contains takes seconds.
 */
#include "data/RecordingTime.h"
#include "TestSupport.h"
#include "components/Errors.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace vantreo {
namespace {

constexpr std::int64_t Day20261212 = 20799; // days since 1970-01-01

// Gives seconds since 1970-01-01 for a day count and a time of day; for example, At(Day20261212,
// 10, 3) is 20799 * SecondsPerDay + 36000 + 180.
std::int64_t At(std::int64_t Days, int Hour = 0, int Minute = 0, int Second = 0) {
    return Days * SecondsPerDay + std::int64_t{Hour} * 3600 + std::int64_t{Minute} * 60 + Second;
}

TEST(TimeFromFileName, RecognisesDatesWithAndWithoutTimes) {
    struct TCase {
        const char* Name;
        std::optional<std::int64_t> Seconds;
    };
    const std::int64_t D = Day20261212;
    // A time counts only as four or six digits forming a real hour, minute and second with no
    // digit after them. A date preceded or followed by further digits is no date at all, and a
    // scan for a date continues past an impossible one, as the 20261399 case shows.
    const TCase Cases[] = {
        // Date alone, both forms, anywhere in the name.
        {"20261212pass.dat", At(D)},
        {"2026-12-12pass.dat", At(D)},
        {"NOAA19-20261212pass.dat", At(D)},
        {"pass_2026-12-12.dat", At(D)},
        // A time after each separator and after none.
        {"NOAA19-20261212-1003pass.dat", At(D, 10, 3)},
        {"NOAA19-20261212_1003pass.dat", At(D, 10, 3)},
        {"NOAA19-20261212T1003pass.dat", At(D, 10, 3)},
        {"NOAA19-202612121003pass.dat", At(D, 10, 3)},
        {"2026-12-12-100359pass.dat", At(D, 10, 3, 59)},
        {"2026-12-12T235959pass.dat", At(D, 23, 59, 59)},
        {"2026-12-12_0000pass.dat", At(D)},
        // A time that is none leaves the date alone where the date ends its digits.
        {"20261212-2460pass.dat", At(D)},
        {"20261212-10035pass.dat", At(D)},
        {"2026-12-12T10:03pass.dat", At(D)},
        {"20261212x1003pass.dat", At(D)},
        // ...and no date where digits run on past it.
        {"202612122460pass.dat", std::nullopt},
        {"2026121210pass.dat", std::nullopt},
        {"120261212pass.dat", std::nullopt},
        // Impossible dates, and a later real one still found.
        {"20261399pass.dat", std::nullopt},
        {"20261232pass.dat", std::nullopt},
        {"20260229pass.dat", std::nullopt},
        {"20240229pass.dat", At(DaysFromCivil(2024, 2, 29))},
        {"21000229pass.dat", std::nullopt},
        {"20000229pass.dat", At(DaysFromCivil(2000, 2, 29))},
        {"2026-13-01pass.dat", std::nullopt},
        {"2026-1-01pass.dat", std::nullopt},
        {"20261399-20261212pass.dat", At(D)},
        {"12345678-20261212-0930pass.dat", At(D, 9, 30)},
        // No date at all.
        {"pass.dat", std::nullopt},
        {"NOAA19pass.dat", std::nullopt},
        {"", std::nullopt},
        {"2026pass.dat", std::nullopt},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(TimeFromFileName(C.Name), C.Seconds) << C.Name;
}

// Days from 1970-01-01 and dates both ways, across leap days, the years a
// century skips or keeps, and days before 1970.
TEST(CivilDates, DaysAndDatesBothWays) {
    // Includes 2000-02-29, which exists because 2000 is divisible by 400, the 2100 boundary, which
    // has no 29 February, negative day counts, and both ends of the four-digit years.
    const std::pair<std::int64_t, TCivilDate> Cases[] = {
        {0, {1970, 1, 1}},        {-1, {1969, 12, 31}},   {11016, {2000, 2, 29}},
        {11017, {2000, 3, 1}},    {47540, {2100, 2, 28}}, {47541, {2100, 3, 1}},
        {-135081, {1600, 2, 29}}, {-719162, {1, 1, 1}},   {2932896, {9999, 12, 31}},
        {20088, {2024, 12, 31}},  {20089, {2025, 1, 1}},
    };
    // Each pair is checked in both directions, so each conversion inverts the other.
    for (const auto& [Days, Date] : Cases) {
        EXPECT_EQ(CivilFromDays(Days), Date) << Days;
        EXPECT_EQ(DaysFromCivil(static_cast<int>(Date.Year), Date.Month, Date.Day), Days) << Days;
    }
}

TEST(IsoDates, ParseAndPrintRealDatesOnly) {
    EXPECT_EQ(IsoDateDays("2026-12-12"), Day20261212);
    EXPECT_EQ(IsoDateDays("1970-01-01"), 0);
    EXPECT_EQ(IsoDateDays("2024-02-29"), DaysFromCivil(2024, 2, 29));
    // Only text of exactly the YYYY-MM-DD form naming a real date is accepted; surrounding blanks,
    // other separators and short fields all fail.
    for (const char* Bad : {"2026-02-29", "2026-12-32", "2026-00-10", "20261212", "2026-12-1",
                            "2026-12-12 ", " 2026-12-12", "2026/12/12", "", "yesterday"})
        EXPECT_FALSE(IsoDateDays(Bad)) << Bad;
    for (const std::int64_t Days : {std::int64_t{0}, std::int64_t{-1}, Day20261212,
                                    DaysFromCivil(2000, 2, 29), DaysFromCivil(2100, 3, 1)})
        EXPECT_EQ(IsoDateDays(IsoDateText(Days)), Days) << Days;
    EXPECT_EQ(IsoDateText(-1), "1969-12-31");
    EXPECT_EQ(IsoDateTimeText(At(Day20261212, 10, 3, 59)), "2026-12-12 10:03:59");
    // One second before 1970 falls on the previous day, so seconds are split into days by rounding
    // down, not toward zero.
    EXPECT_EQ(IsoDateTimeText(-1), "1969-12-31 23:59:59");
}

TEST(TimeRange, IncludesBothBoundaryDaysWhole) {
    const std::int64_t D = Day20261212;
    // The bounds are day numbers, and Contains admits every second from the start of D to the end
    // of D + 2.
    const TTimeRange Range{D, D + 2};
    struct TCase {
        std::int64_t Seconds;
        bool Inside;
    };
    const TCase Cases[] = {
        {At(D - 1, 23, 59, 59), false}, {At(D), true},      {At(D + 1, 12), true},
        {At(D + 2, 23, 59, 59), true},  {At(D + 3), false},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(Range.Contains(C.Seconds), C.Inside) << IsoDateTimeText(C.Seconds);
    // A range with no bounds contains any time and is the only kind shown to be Open.
    EXPECT_TRUE(TTimeRange{}.Contains(std::numeric_limits<std::int64_t>::min() / 2));
    EXPECT_TRUE((TTimeRange{D, std::nullopt}.Contains(At(D + 10000))));
    EXPECT_FALSE((TTimeRange{std::nullopt, D}.Contains(At(D + 1))));
    EXPECT_TRUE(TTimeRange{}.Open());
    EXPECT_FALSE((TTimeRange{std::nullopt, D}.Open()));
    EXPECT_EQ(Range.Text(), "2026-12-12 to 2026-12-14");
    EXPECT_EQ((TTimeRange{D, std::nullopt}.Text()), "from 2026-12-12");
    EXPECT_EQ((TTimeRange{std::nullopt, D}.Text()), "until 2026-12-12");
    EXPECT_EQ(TTimeRange{}.Text(), "all passes");
}

TEST(RecordingTimeOf, TakesTheNameBeforeTheModificationTime) {
    const test::TTempDir Dir;
    const std::string Named = Dir.Write("Roof/NOAA19-20261212-1003pass.dat", "");
    // The folder's name carries a date but the file's own name does not, so this file falls back
    // to its modification time.
    const std::string Unnamed = Dir.Write("20261212/pass.dat", "");
    // The folders above play no part: only the file's own name counts.
    const auto Modified = std::chrono::sys_days{std::chrono::year{2025} / 3 / 4} +
                          std::chrono::hours{5} + std::chrono::minutes{6};
    // Sets both files' modification time to 2025-03-04 05:06 UTC; the named file must still report
    // its name's time.
    for (const std::string& File : {Named, Unnamed})
        std::filesystem::last_write_time(
            File, std::chrono::file_clock::from_sys(
                      std::chrono::time_point_cast<std::chrono::system_clock::duration>(Modified)));

    EXPECT_EQ(RecordingTimeOf(Named),
              (TRecordingTime{At(Day20261212, 10, 3), TTimeSource::tsFileName}));
    EXPECT_EQ(RecordingTimeOf(Unnamed),
              (TRecordingTime{At(DaysFromCivil(2025, 3, 4), 5, 6), TTimeSource::tsModified}));
    EXPECT_STREQ(TimeSourceName(TTimeSource::tsFileName), "file name");
    EXPECT_STREQ(TimeSourceName(TTimeSource::tsModified), "modification time");

    // With no date in the name and no file to query, the lookup throws EInOutError naming the
    // path.
    try {
        RecordingTimeOf(Dir.Path() + "gone/pass.dat");
        ADD_FAILURE() << "a missing file without a date has no time";
    } catch (const EInOutError& E) {
        EXPECT_EQ(E.Path(), Dir.Path() + "gone/pass.dat");
    }
}

} // namespace
} // namespace vantreo
