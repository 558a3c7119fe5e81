/*
 * Turns the argument list into a TCommandLine, prints the usage text, and derives the root folder
 * and batch settings from a parsed line. Parsing makes one pass: positional arguments are
 * collected, Qt's own options are skipped, value options consume the next argument, and help or
 * version return at once. After the pass come checks on which options may be combined, in a fixed
 * order where the first failure is the one reported. Date options are stored by index and resolved
 * into three time ranges at the end, so their order on the line does not matter.
 */
#include "cli/CommandLine.h"

#include "components/Paths.h"
#include "components/Text.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace vantreo {

namespace {

// The date options, in the order of Dates below.
enum TDateOption : std::size_t { dSince, dUntil, dSinceA, dUntilA, dSinceB, dUntilB, dCount };

// Returns the option's index in TDateOption, which indexes the Dates array in ParseCommandLine;
// nullopt for any other option.
std::optional<std::size_t> DateOption(const std::string& Option) {
    // The names must stay in the enum's order, since the index found here is used as a
    // TDateOption.
    constexpr std::array<const char*, dCount> Names{"--since",   "--until",   "--since-a",
                                                    "--until-a", "--since-b", "--until-b"};
    for (std::size_t I = 0; I < Names.size(); ++I)
        if (Option == Names[I])
            return I;
    return std::nullopt;
}

// Qt's options that take a value, and those that stand alone.
constexpr std::array<std::string_view, 14> QtValueOptions = {
    "platform",    "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "style",  "stylesheet",
    "display",     "geometry",           "name",          "title"};
// These take no value, so they consume one argument even without "=".
constexpr std::array<std::string_view, 6> QtFlagOptions = {
    "reverse", "widgetcount", "nograb", "dograb", "sync", "qmljsdebugger"};

bool Among(std::string_view Name, const auto& Names) {
    return std::find(Names.begin(), Names.end(), Name) != Names.end();
}
} // namespace

// Returns how many arguments the Qt option at Index consumes, or 0 when it is not one of Qt's.
// "-style fusion" gives 2, "--style=fusion" gives 1, "-reverse" gives 1, and a trailing "-style"
// with nothing after it gives 1. "--" strips to an empty name and gives 0, so it reaches the
// program's own handling.
std::size_t QtOptionLength(const std::vector<std::string>& Arguments, std::size_t Index) {
    std::string_view A = Arguments.at(Index);
    // Qt takes "-style", "--style", "-style=fusion" alike.
    if (A.size() < 2 || A[0] != '-')
        return 0;
    // One or two leading dashes are stripped; "=" and its value are then split off the name.
    A.remove_prefix(A[1] == '-' ? 2 : 1);
    const std::size_t Equals = A.find('=');
    const std::string_view Name = A.substr(0, Equals);
    if (Equals != std::string_view::npos)
        return Among(Name, QtValueOptions) || Among(Name, QtFlagOptions) ? 1 : 0;
    if (Among(Name, QtFlagOptions))
        return 1;
    if (Among(Name, QtValueOptions))
        return Index + 1 < Arguments.size() ? 2 : 1;
    return 0;
}

// Qt options are checked before the program's own, so a name in both lists would be consumed as
// Qt's. Errors come back as a null Line with a message.
TParsedCommandLine ParseCommandLine(const std::vector<std::string>& Arguments) {
    TCommandLine Line;
    std::array<std::optional<std::int64_t>, dCount> Dates;
    bool Batch = false;
    bool ClearCache = false;
    bool OptionsEnded = false;
    std::vector<std::string> Positional;
    const auto Fail = [](std::string Error) {
        return TParsedCommandLine{std::nullopt, std::move(Error)};
    };
    for (std::size_t I = 0; I < Arguments.size(); ++I) {
        const std::string& A = Arguments[I];
        const auto Value = [&](std::string& Into) {
            if (I + 1 >= Arguments.size())
                return false;
            Into = Arguments[++I];
            return true;
        };
        // After "--", and for a lone "-", arguments count as positional.
        if (OptionsEnded || A.empty() || A[0] != '-' || A == "-") {
            Positional.push_back(A);
        } else if (const std::size_t QtLength = QtOptionLength(Arguments, I); QtLength > 0) {
            // The loop's own increment skips the last argument consumed.
            I += QtLength - 1;
        } else if (A == "--") {
            OptionsEnded = true;
        } else if (A == "--help" || A == "-h") {
            // Help and version return at once: later arguments go unchecked, and so do the
            // combination checks.
            Line.Mode = TRunMode::rmHelp;
            return {Line, {}};
        } else if (A == "--version") {
            Line.Mode = TRunMode::rmVersion;
            return {Line, {}};
        } else if (A == "--batch") {
            Batch = true;
        } else if (A == "--no-cache") {
            Line.NoCache = true;
        } else if (A == "--clear-cache") {
            ClearCache = true;
        } else if (A == "--watch") {
            Line.Watch = true;
        } else if (A == "--low-noise") {
            Line.LowNoiseOnly = true;
        } else if (A == "--screenshot") {
            if (!Value(Line.ScreenshotFile))
                return Fail("--screenshot needs a file name");
            Line.Mode = TRunMode::rmScreenshot;
        } else if (A == "--tab") {
            std::string Tab;
            std::int32_t Number = 0;
            // The tab must be a whole number of zero or more; only its upper bound is checked,
            // once the window knows its tabs.
            if (!Value(Tab) || !TryStrToInt(Tab, Number) || Number < 0)
                return Fail("--tab needs a tab number (0 for the first tab)");
            Line.ScreenshotTab = Number;
        } else if (A == "--compare") {
            // Both names are taken even if the first is empty, and only then is emptiness checked.
            if (!Value(Line.CompareA) || !Value(Line.CompareB) || Line.CompareA.empty() ||
                Line.CompareB.empty())
                return Fail("--compare needs two antenna names, A and B");
            Line.Compare = true;
        } else if (const auto Day = DateOption(A)) {
            std::string Date;
            if (!Value(Date))
                return Fail(A + " needs a date, YYYY-MM-DD");
            // The date becomes a day count; repeating an option keeps the last value.
            const std::optional<std::int64_t> Days = IsoDateDays(Date);
            if (!Days)
                return Fail(
                    std::string(A).append(": '").append(Date).append("' is not a date YYYY-MM-DD"));
            Dates[*Day] = Days;
        } else if (A == "--maximised") {
            Line.ScreenshotMaximised = true;
        } else if (A == "--export") {
            if (!Value(Line.ExportFolder) || Line.ExportFolder.empty())
                return Fail("--export needs a folder");
            // Only separators are normalised here; the trailing separator is added in
            // BatchSettingsOf.
            Line.ExportFolder = NormaliseSeparators(Line.ExportFolder);
        } else {
            return Fail("unknown option '" + A + "'");
        }
    }
    if (Batch && Line.Mode == TRunMode::rmScreenshot)
        return Fail("--batch and --screenshot exclude each other");
    // --clear-cache may not be combined with another action, option or root folder.
    if (ClearCache && (Batch || Line.Mode == TRunMode::rmScreenshot || Line.NoCache ||
                       Line.LowNoiseOnly || !Positional.empty()))
        return Fail("--clear-cache empties the cache and does nothing else");
    if (Line.Watch && !Batch)
        return Fail("--watch works with --batch only; the window has its own choice");
    if (!Line.ExportFolder.empty() && !Batch)
        return Fail("--export works with --batch only");
    if (Line.ScreenshotMaximised && Line.Mode != TRunMode::rmScreenshot)
        return Fail("--maximised works with --screenshot only");
    // A side's own bound wins, else the shared one applies: with --since-a D1 and --until D2,
    // RangeA runs from D1 to D2, and RangeB takes --since and --until alone.
    const auto RangeOf = [&](std::size_t Since, std::size_t Until) {
        return TTimeRange{Dates[Since] ? Dates[Since] : Dates[dSince],
                          Dates[Until] ? Dates[Until] : Dates[dUntil]};
    };
    Line.Range = RangeOf(dSince, dUntil);
    Line.RangeA = RangeOf(dSinceA, dUntilA);
    Line.RangeB = RangeOf(dSinceB, dUntilB);
    // An open bound on either side passes; only two given bounds can be out of order.
    for (const TTimeRange& Range : {Line.Range, Line.RangeA, Line.RangeB})
        if (Range.SinceDay && Range.UntilDay && *Range.SinceDay > *Range.UntilDay)
            return Fail("a range ends before it starts (" + IsoDateText(*Range.SinceDay) + " to " +
                        IsoDateText(*Range.UntilDay) + ")");
    // This relies on the four side options following dUntil in the enum, up to dCount.
    const bool SideDates = std::any_of(Dates.begin() + dSinceA, Dates.end(),
                                       [](const auto& Day) { return Day.has_value(); });
    if (SideDates && !Line.Compare)
        return Fail("--since-a, --until-a, --since-b and --until-b work with --compare only");
    // Any shared bound makes Range closed, and such a range only limits exports.
    if (!Line.Range.Open() && (!Batch || Line.ExportFolder.empty()))
        return Fail("--since and --until limit the exports: use them with --batch --export DIR");
    if (Line.Compare && (!Batch || Line.ExportFolder.empty()))
        return Fail("--compare works with --batch --export DIR");
    if (Line.Compare && Line.Watch)
        return Fail("--watch does not work with --compare");
    if (Batch)
        Line.Mode = TRunMode::rmBatch;
    // This can only override rmWindow, since --clear-cache with --batch or --screenshot has
    // already failed.
    if (ClearCache)
        Line.Mode = TRunMode::rmClearCache;
    if (Positional.size() > 1)
        return Fail("only one ROOT folder may be given");
    if (!Positional.empty()) {
        // is_directory with an error code reports false instead of throwing, so a path that cannot
        // be examined is also "not a folder".
        Line.Root = NormaliseSeparators(Positional.front());
        std::error_code Ec;
        if (!std::filesystem::is_directory(ToFsPath(Line.Root), Ec))
            return Fail("'" + Line.Root + "' is not a folder");
    }
    return {Line, {}};
}

// Builds the full help text with the program's name inserted into each usage line.
std::string UsageText(const std::string& ProgramName) {
    // The text is laid out as it reads.
    // clang-format off
    return "Usage: " + ProgramName + " [--no-cache] [ROOT]\n"
           "       " + ProgramName + " --batch [--watch] [--low-noise] [--export DIR] [--no-cache]\n"
           "                 [ROOT]\n"
           "       " + ProgramName + " --batch [--since DATE] [--until DATE] --export DIR [ROOT]\n"
           "       " + ProgramName + " --batch --compare A B [--since DATE] [--until DATE]\n"
           "                 [--since-a DATE] [--until-a DATE] [--since-b DATE] [--until-b DATE]\n"
           "                 --export DIR [ROOT]\n"
           "       " + ProgramName + " --screenshot FILE.png [--tab N] [--maximised] [--low-noise]\n"
           "                 [ROOT]\n"
           "       " + ProgramName + " --clear-cache\n"
           "\n"
           "Shows how well each antenna hears weather satellites, from the recorded\n"
           "passes (*pass.dat with *telem.dat) in the folder tree below ROOT. Every\n"
           "folder with passes is an antenna. Images (NAME-dist.bmp, NAME-elev.bmp) and\n"
           "horizon files (NAME-horiz.dat) are written into ROOT. ROOT defaults to the\n"
           "folder of the program; an installed window reads the folder it showed last\n"
           "instead, or asks for one.\n"
           "\n"
           "  --batch        read the tree and write the files without a window\n"
           "  --watch        with --batch: keep running and write the files again\n"
           "                 whenever passes have appeared or changed and then been\n"
           "                 quiet for a few seconds; ends on Ctrl+C or SIGTERM\n"
           "  --low-noise    draw only low-noise samples (35 dB and more) in the images\n"
           "  --export DIR   with --batch: also write, per antenna, a 1-degree measured\n"
           "                 horizon (text and CSV), the curves and polar grids as CSV,\n"
           "                 the polar maps as PNG, and the three charts as PNG and SVG,\n"
           "                 into DIR (made when missing)\n"
           "  --since DATE, --until DATE\n"
           "                 with --export: the exports cover only the passes recorded\n"
           "                 from DATE and until DATE (YYYY-MM-DD, both days included);\n"
           "                 the images and horizon files in ROOT still cover all passes.\n"
           "                 A pass's time comes from a date in its file name\n"
           "                 (YYYYMMDD or YYYY-MM-DD, then perhaps HHMM or HHMMSS, UTC),\n"
           "                 else from the file's modification time\n"
           "  --compare A B  with --batch --export: compare antenna A with antenna B (the\n"
           "                 names of their folders; A and B may be the same antenna in\n"
           "                 two ranges) and write into DIR the difference maps (PNG),\n"
           "                 the difference grids and curves (CSV), the passes taken\n"
           "                 (CSV) and a summary (text); nothing is written into ROOT\n"
           "  --since-a DATE, --until-a DATE, --since-b DATE, --until-b DATE\n"
           "                 with --compare: the range of side A or B alone; --since and\n"
           "                 --until give both sides theirs\n"
           "  --screenshot FILE.png\n"
           "                 open the window, wait for the first reload, save a picture\n"
           "                 of the window and exit\n"
           "  --tab N        the tab shown in the screenshot (0 = the first)\n"
           "  --maximised    the screenshot of the window maximised on its screen\n"
           "  --no-cache     read every pass again; neither use nor update the cache\n"
           "  --clear-cache  empty the cache of pass results and exit\n"
           "  --version      print the program's version\n"
           "  --help         print this text\n"
           "\n"
           "The window also takes Qt's standard options (-style, -platform, ...).\n"
           "\n"
           "Exit status: 0 success; 1 a reload failed (the message names the file), a\n"
           "folder could not be read or standard output could not be written; 2 a\n"
           "usage error.\n"
           "\n"
           "What each pass adds is kept in the user's cache folder\n"
           "($XDG_CACHE_HOME/vantreo, else ~/.cache/vantreo; %LOCALAPPDATA%\\vantreo on\n"
           "Windows), so that a reload reads only the passes that are new or changed.\n";
    // clang-format on
}

// With no root given, the executable's folder is used. Otherwise the path is made absolute and
// lexically normalised, so that "." in /data becomes /data/. If that fails, the text as given is
// kept, and either way a trailing separator is added.
std::string RootFolderOf(const TCommandLine& Line) {
    if (Line.Root.empty())
        return ExecutableFolder();
    // Resolved, so that "." or "a/.." gives the folder's own name to the
    // antenna there, not a name that hides its files or climbs out.
    std::error_code Ec;
    const std::filesystem::path Absolute = std::filesystem::absolute(ToFsPath(Line.Root), Ec);
    return WithTrailingDelim(Ec ? Line.Root : FromFsPath(Absolute.lexically_normal()));
}

// Converts a parsed line into the batch run's settings once, before the run.
TBatchSettings BatchSettingsOf(const TCommandLine& Line) {
    TBatchSettings Settings;
    Settings.RootFolder = RootFolderOf(Line);
    Settings.LowNoiseOnly = Line.LowNoiseOnly;
    // The cache is looked up only when --no-cache was not given; UserPassCache may still give
    // none.
    if (!Line.NoCache)
        Settings.Cache = UserPassCache();
    Settings.Watch = Line.Watch;
    Settings.ExportFolder = WithTrailingDelim(Line.ExportFolder);
    Settings.ExportRange = Line.Range;
    Settings.Compare = Line.Compare;
    // Each compared side pairs its antenna name with its own resolved range.
    Settings.CompareA = {Line.CompareA, Line.RangeA};
    Settings.CompareB = {Line.CompareB, Line.RangeB};
    return Settings;
}

} // namespace vantreo
