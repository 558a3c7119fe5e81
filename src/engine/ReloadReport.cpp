/*
 * Turns a reload's progress, totals and failures into the sentences the user reads, grouping
 * counts in threes and choosing the singular word only for a count of exactly one. Each function
 * builds its text from the values passed in and nothing else. WriteFailureText returns an empty
 * string when there is nothing to report.
 */
#include "engine/ReloadReport.h"

#include "components/Text.h"
#include "data/PassPair.h"

namespace vantreo {

namespace {
// Only a count of exactly 1 takes the singular, so 0 and negative counts read as plural, for
// example "0 antennas".
std::string Counted(std::int64_t Count, const char* One, const char* Many) {
    return GroupedNumber(Count) + " " + (Count == 1 ? One : Many);
}
} // namespace

std::string GroupedNumber(std::int64_t Value) {
    const bool Negative = Value < 0;
    // Through unsigned, so that the lowest value has a magnitude too.
    const std::uint64_t Magnitude =
        Negative ? ~static_cast<std::uint64_t>(Value) + 1 : static_cast<std::uint64_t>(Value);
    const std::string Digits = std::to_string(Magnitude);
    std::string Text;
    for (std::size_t I = 0; I < Digits.size(); ++I) {
        // A comma goes before each digit that has a multiple of three digits from it to the end.
        // The six digits of 117840 get one comma before index 3, giving "117,840". The first digit
        // never gets one, so three digits stay "840".
        if (I > 0 && (Digits.size() - I) % 3 == 0)
            Text += ',';
        Text += Digits[I];
    }
    // The sign is added after grouping so it never counts as a digit: -1234 gives "-1,234".
    return Negative ? "-" + Text : Text;
}

std::string ProgressText(const TReloadProgress& Progress) {
    return " Processing files in: " + Progress.Folder + " - pass " + GroupedNumber(Progress.Pass) +
           " of " + GroupedNumber(Progress.PassCount) + " - " +
           Counted(Progress.AntennasKept, "antenna", "antennas") + " so far";
}

std::string ReloadSummaryText(const TReloadTotals& Totals, double Seconds) {
    return Counted(Totals.Antennas, "antenna", "antennas") + ", " +
           Counted(Totals.PassPairs, "pass pair", "pass pairs") + ", " +
           Counted(Totals.Samples, "sample", "samples") + ", " + FixedText(Seconds, 1) + " s";
}

std::string WriteFailureText(const TReloadTotals& Totals, const std::string& OutputFolder) {
    // Empty when every file was written, so the caller has nothing to show.
    if (Totals.FilesNotWritten == 0)
        return {};
    return "The image and horizon files could not be written to " + OutputFolder + " (" +
           Counted(Totals.FilesNotWritten, "file", "files") +
           "; first: " + Totals.FirstWriteFailure + "); everything read is shown.";
}

std::string EmptyTreeText(const std::string& RootFolder, std::int64_t PassFilesFound) {
    const std::string Expected =
        "Each recorded pass is a pair of files in one folder: " + PassFileName("NAME") +
        " (azimuth and elevation per sample) and " + TelemFileName("NAME") +
        " (the receiver's telemetry); every folder with passes is an antenna.";
    // No pass files at all means the tree held none. Otherwise files were there but none gave a
    // sample. Both messages end with the layout the reload expects.
    if (PassFilesFound == 0)
        return "No recorded passes in " + RootFolder + " or any folder below it.\n\n" + Expected;
    // The verb is carried in the word pair so it agrees with the count, as in "1 pass file was".
    return Counted(PassFilesFound, "pass file was", "pass files were") + " found below " +
           RootFolder +
           ", but none gave a usable sample: a pass file without its telemetry "
           "file, or samples the receiver did not lock on, give none.\n\n" +
           Expected;
}

std::string ReloadFailureText(const std::string& Failure) {
    return Failure + "\n\nThe reload stopped here. Antennas read before this failure are shown, "
                     "and their files were written.";
}

std::string UnreadableFoldersText(const std::vector<TFolderFailure>& Folders) {
    // At most 15 folders are named. With 20 failures the text lists 15 and ends "... and 5 more."
    constexpr std::size_t Listed = 15;
    // The singular heading is used only for exactly one folder, so an empty list gets the plural
    // heading and no lines.
    std::string Text =
        Folders.size() == 1
            ? "This folder could not be read; antennas in or below it are missing:\n"
            : "These folders could not be read; antennas in or below them are missing:\n";
    for (std::size_t I = 0; I < Folders.size() && I < Listed; ++I)
        Text += "\n" + Folders[I].Folder + ": " + Folders[I].Cause;
    if (Folders.size() > Listed)
        Text += "\n... and " + std::to_string(Folders.size() - Listed) + " more.";
    return Text;
}

} // namespace vantreo
