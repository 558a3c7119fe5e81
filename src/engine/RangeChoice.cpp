/*
 * Turns the two typed dates into a time range or an error message, and words the status, tooltip
 * and empty-chart texts for a range. An open range gives empty status and tooltip texts.
 */
#include "engine/RangeChoice.h"

#include "components/Text.h"

namespace vantreo {

namespace {
// Reads one end into Day; false with Error set when the text is no date.
bool ReadEnd(const char* Label, const std::string& Text, std::optional<std::int64_t>& Day,
             std::string& Error) {
    // A blank end leaves Day unset, making that end open, and counts as success.
    const std::string Date(Trim(Text));
    if (Date.empty())
        return true;
    Day = IsoDateDays(Date);
    if (!Day)
        Error = std::string(Label) + ": '" + Date + "' is not a date YYYY-MM-DD";
    return Day.has_value();
}
} // namespace

TRangeChoice ParseRangeChoice(const std::string& From, const std::string& To) {
    TRangeChoice Choice;
    // When From fails, To is not read, so Error names only the first bad end.
    if (!ReadEnd("From", From, Choice.Range.SinceDay, Choice.Error) ||
        !ReadEnd("To", To, Choice.Range.UntilDay, Choice.Error)) {
        // The range is reset, so a failed parse never returns a half-filled range.
        Choice.Range = {};
        return Choice;
    }
    // Ends on the same day pass, since both are inclusive; that gives a one-day range.
    if (Choice.Range.SinceDay && Choice.Range.UntilDay &&
        *Choice.Range.UntilDay < *Choice.Range.SinceDay) {
        Choice.Error = "the range ends before it starts (" + Choice.Range.Text() + ")";
        Choice.Range = {};
    }
    return Choice;
}

std::string RangeStatusText(const TTimeRange& Range) {
    if (Range.Open())
        return {};
    return "Only passes recorded " + Range.Text();
}

std::string RangeFilesNote(const TTimeRange& Range) {
    if (Range.Open())
        return {};
    return "Only passes recorded " + Range.Text() +
           " are shown. The image and horizon files in the folder still describe every pass: "
           "they were not rewritten.";
}

std::string EmptyRangeText(const TTimeRange& Range) {
    return "No pass with accepted samples was recorded " + Range.Text() +
           ".\n\nEmpty the From and To fields to show all passes.";
}

} // namespace vantreo
