// The "From" and "To" fields of the window, read without Qt.
#include "engine/RangeChoice.h"

#include <gtest/gtest.h>

namespace vantreo {
namespace {

// Blanks around a date are trimmed, an empty or blank field leaves that end open, and one day may
// be both ends. Only the first wrong field is reported: with '2026-1-1' and '2026-13-01', only
// From is named.
TEST(RangeChoice, TakesIsoDatesOrEmptyEndsAndSaysWhatIsWrong) {
    // IsoDateDays gives an optional day number; these dates are valid, so it is dereferenced.
    const std::int64_t D1 = *IsoDateDays("2026-01-01");
    const std::int64_t D2 = *IsoDateDays("2026-06-30");
    struct TCase {
        const char* From;
        const char* To;
        std::optional<std::int64_t> Since;
        std::optional<std::int64_t> Until;
        std::string Error;
    };
    const TCase Cases[] = {
        {"", "", {}, {}, ""},
        {"  ", "\t", {}, {}, ""},
        {"2026-01-01", "", D1, {}, ""},
        {"", "2026-06-30", {}, D2, ""},
        {" 2026-01-01 ", "2026-06-30 ", D1, D2, ""},
        {"2026-01-01", "2026-01-01", D1, D1, ""},
        {"2026-02-30", "", {}, {}, "From: '2026-02-30' is not a date YYYY-MM-DD"},
        {"", "20260630", {}, {}, "To: '20260630' is not a date YYYY-MM-DD"},
        {"2026-1-1", "2026-13-01", {}, {}, "From: '2026-1-1' is not a date YYYY-MM-DD"},
        {"2026-06-30",
         "2026-01-01",
         {},
         {},
         "the range ends before it starts (2026-06-30 to 2026-01-01)"},
    };
    for (const TCase& C : Cases) {
        const TRangeChoice Choice = ParseRangeChoice(C.From, C.To);
        EXPECT_EQ(Choice.Error, C.Error) << C.From << " / " << C.To;
        // A choice in error leaves the range open: nothing half-applied.
        EXPECT_EQ(Choice.Range.SinceDay, C.Since) << C.From << " / " << C.To;
        EXPECT_EQ(Choice.Range.UntilDay, C.Until) << C.From << " / " << C.To;
    }
}

// An open range gives an empty status and an empty note. A range from a day names that day in the
// status and in the empty-range text, and its note says the folder files still describe every
// pass.
TEST(RangeChoice, TheStatusSaysTheFolderFilesWereLeftAlone) {
    EXPECT_EQ(RangeStatusText({}), "");
    const TTimeRange Range{*IsoDateDays("2026-01-01"), {}};
    EXPECT_EQ(RangeStatusText(Range), "Only passes recorded from 2026-01-01");
    EXPECT_EQ(RangeFilesNote({}), "");
    EXPECT_NE(RangeFilesNote(Range).find("folder still describe every pass"), std::string::npos);
    EXPECT_NE(EmptyRangeText(Range).find("recorded from 2026-01-01"), std::string::npos);
}

} // namespace
} // namespace vantreo
