// Writes a folder tree of simulated pass file pairs, one folder per antenna,
// for trying out and measuring the reader without a ground station.
#include "Simulator.h"

#include "components/Errors.h"
#include "components/Paths.h"
#include "components/Text.h"

#include <charconv>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace {

// These match the exit statuses the usage text promises.
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

constexpr std::string_view UsageText =
    "Usage: vantreo-simulate [OPTION]...\n"
    "Writes simulated satellite passes as pass file pairs (PREFIXpass.dat and\n"
    "PREFIXtelem.dat) into one folder per antenna, named after the antenna.\n"
    "\n"
    "  -o, --output FOLDER       where the antenna folders go (default \"simulated\")\n"
    "  -a, --antenna NAME:PATTERN:MASK\n"
    "                            an antenna; repeat the option for more.\n"
    "                            PATTERN: qfh, turnstile, dipole or attic.\n"
    "                            MASK: open, balcony, house, attic, or\n"
    "                            mask=FROM-TO:ELEVATION[:LOSS],... with azimuths in\n"
    "                            whole degrees (TO excluded); below ELEVATION the\n"
    "                            signal is blocked, or weakened by LOSS dB.\n"
    "                            Default: \"Roof QFH:qfh:open\",\n"
    "                            \"Balcony turnstile:turnstile:balcony\",\n"
    "                            \"Garden dipole:dipole:house\" and \"Attic:attic:attic\".\n"
    "                            PATTERN may carry a gain of its own in dB:\n"
    "                            \"Old:qfh-6:open\" hears 6 dB less than \"qfh\".\n"
    "      --obstacle NAME:YYYY-MM-DD:FROM-TO:ELEVATION[:LOSS],...\n"
    "                            from that day on, the sectors stand in the sky of\n"
    "                            the antenna NAME as well\n"
    "  -n, --passes N            passes per antenna (default 20)\n"
    "  -s, --seed N              random seed, the same seed gives the same files (default 1)\n"
    "      --lat DEGREES         station latitude, north positive (default 52.0)\n"
    "      --lon DEGREES         station longitude, east positive (default 5.0)\n"
    "  -r, --rate N              samples per second, 1 or 2 (default 1)\n"
    "      --start YYYY-MM-DD    first day searched for passes, UTC (default 2026-12-12)\n"
    "      --headerless PERCENT  passes written without a header line (default 20)\n"
    "      --bad-frames PERCENT  decodable frames lost at random (default 3)\n"
    "      --min-peak DEGREES    lowest peak elevation of a pass taken (default 5)\n"
    "  -h, --help                show this text\n"
    "\n"
    "Exit status: 0 when written, 1 when writing failed, 2 for a bad command line.\n";

// Marks a bad command line, which main turns into exit status 2, apart from failures while
// writing.
class EUsage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Any text TryStrToFloat refuses becomes an EUsage naming the option and the quoted text.
double NumberOption(std::string_view Option, std::string_view Text) {
    double Value = 0;
    if (!vantreo::TryStrToFloat(Text, Value))
        throw EUsage(std::string(Option) + ": " + vantreo::QuoteForMessage(Text) +
                     " is not a number");
    return Value;
}

// Only checks that the text is a 32-bit whole number. Ranges are left to CheckSettings.
int IntegerOption(std::string_view Option, std::string_view Text) {
    std::int32_t Value = 0;
    if (!vantreo::TryStrToInt(Text, Value))
        throw EUsage(std::string(Option) + ": " + vantreo::QuoteForMessage(Text) +
                     " is not a whole number");
    return Value;
}

// from_chars into an unsigned type refuses a sign and reports overflow through Ec. The Ptr check
// refuses trailing text such as "12x", and the empty check refuses "".
std::uint64_t SeedOption(std::string_view Option, std::string_view Text) {
    std::uint64_t Value = 0;
    const auto [Ptr, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    if (Text.empty() || Ec != std::errc{} || Ptr != Text.data() + Text.size())
        throw EUsage(std::string(Option) + ": " + vantreo::QuoteForMessage(Text) +
                     " is not a whole number from 0 to 18446744073709551615");
    return Value;
}

// Reads the command line into Settings; false when only the help was asked for.
bool ParseCommandLine(const std::vector<std::string>& Arguments, vantreo::TSimSettings& Settings) {
    // The first -a clears the default antennas, so antennas given on the command line replace them
    // rather than adding to them.
    bool AntennaGiven = false;
    // Obstacles name their antenna: they wait until every antenna is known.
    std::vector<std::string> Obstacles;
    for (std::size_t I = 0; I < Arguments.size(); ++I) {
        std::string_view Option = Arguments[I];
        std::string_view Value;
        bool HasValue = false;
        // Only long options may carry "=value": "--seed=7" gives Option "--seed" and Value "7". A
        // short option like "-s=7" stays whole and is reported as unknown.
        if (const std::size_t Eq = Option.find('=');
            Option.starts_with("--") && Eq != std::string_view::npos) {
            Value = Option.substr(Eq + 1);
            Option = Option.substr(0, Eq);
            HasValue = true;
        }
        // Returns at once, so later arguments are never read. Earlier ones have already changed
        // Settings.
        if (Option == "-h" || Option == "--help") {
            if (HasValue)
                throw EUsage(std::string(Option) + " takes no value");
            return false;
        }
        // Returns the inline value, or takes the next argument by advancing I, so the loop does
        // not read it again as an option.
        const auto Next = [&]() -> std::string_view {
            if (HasValue)
                return Value;
            if (I + 1 >= Arguments.size())
                throw EUsage(std::string(Option) + " needs a value");
            return Arguments[++I];
        };
        // A parser's EConversionFailure becomes an EUsage prefixed with the option, for exit
        // status 2.
        try {
            if (Option == "-o" || Option == "--output") {
                Settings.OutputFolder = vantreo::NormaliseSeparators(Next());
            } else if (Option == "-a" || Option == "--antenna") {
                if (!AntennaGiven)
                    Settings.Antennas.clear();
                AntennaGiven = true;
                Settings.Antennas.push_back(vantreo::ParseAntenna(Next()));
            } else if (Option == "--obstacle") {
                Obstacles.emplace_back(Next());
            } else if (Option == "-n" || Option == "--passes") {
                // No range check here. CheckSettings below refuses bad values after every option
                // is read.
                Settings.PassesPerAntenna = IntegerOption(Option, Next());
            } else if (Option == "-s" || Option == "--seed") {
                Settings.Seed = SeedOption(Option, Next());
            } else if (Option == "--lat") {
                Settings.Station.LatitudeDeg = NumberOption(Option, Next());
            } else if (Option == "--lon") {
                Settings.Station.LongitudeDeg = NumberOption(Option, Next());
            } else if (Option == "-r" || Option == "--rate") {
                Settings.SamplesPerSecond = IntegerOption(Option, Next());
            } else if (Option == "--start") {
                Settings.StartDay = vantreo::ParseDate(Next());
            } else if (Option == "--headerless") {
                // The percentage becomes a share: 20 gives 0.2.
                Settings.HeaderlessShare = NumberOption(Option, Next()) / 100.0;
            } else if (Option == "--bad-frames") {
                Settings.BadFrameShare = NumberOption(Option, Next()) / 100.0;
            } else if (Option == "--min-peak") {
                Settings.MinPeakElevation = NumberOption(Option, Next());
            } else {
                // Quotes the whole argument, including any "=value".
                throw EUsage("unknown option " + vantreo::QuoteForMessage(Arguments[I]));
            }
        } catch (const vantreo::EConversionFailure& E) {
            throw EUsage(std::string(Option) + ": " + E.what());
        }
    }
    // Obstacles are applied only after the loop, so --obstacle may come before the -a it names.
    // With no -a they apply to the default antennas.
    try {
        for (const std::string& Obstacle : Obstacles)
            vantreo::AddObstacle(Settings.Antennas, Obstacle);
        // Runs after the obstacles are added, so the obstacle-bearing antennas are checked too.
        // Its failure is a usage error as well.
        vantreo::CheckSettings(Settings);
    } catch (const vantreo::EConversionFailure& E) {
        throw EUsage(E.what());
    }
    return true;
}

} // namespace

// Parsing and writing have separate try blocks: a bad command line exits with 2, and a failure
// while writing exits with 1.
int main(int argc, char** argv) {
    vantreo::UseUtf8Console();
    vantreo::TSimSettings Settings;
    try {
        // Help goes to stdout with status 0. Nothing is written to disk.
        if (!ParseCommandLine(vantreo::ProgramArguments(argc, argv), Settings)) {
            std::fwrite(UsageText.data(), 1, UsageText.size(), stdout);
            return 0;
        }
    } catch (const EUsage& E) {
        std::fprintf(stderr, "vantreo-simulate: %s\nTry 'vantreo-simulate --help'.\n", E.what());
        return ExitUsage;
    }
    try {
        // Any std::exception from the sky search or the file writing ends here, with exit status
        // 1.
        const vantreo::TSimSummary Summary = vantreo::WriteAntennaTree(Settings);
        // The 64-bit counts are cast to long long to match %lld on every platform.
        std::printf("Wrote %d passes for %d antennas into %s: %lld lines, %lld bytes.\n",
                    Summary.Passes, Summary.Antennas, Settings.OutputFolder.c_str(),
                    static_cast<long long>(Summary.Lines), static_cast<long long>(Summary.Bytes));
    } catch (const std::exception& E) {
        std::fprintf(stderr, "vantreo-simulate: %s\n", E.what());
        return ExitFailure;
    }
    return 0;
}
