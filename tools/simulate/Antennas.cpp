// Antennas and what stands in their way: gain patterns, sky masks and the
// text that names them.

#include "SimSupport.h"
#include "Simulator.h"

#include "components/Text.h"

#include <algorithm>
#include <cmath>

namespace vantreo {

using namespace sim;

namespace {

// What the attic's roof takes from a roof antenna's signal.
constexpr double AtticLossDb = 8.0;

// Trims the text before parsing, so " 30 " is read as 30. On failure it reports through Fail,
// quoting the whole sector entry and naming the field with What.
double ParseNumber(std::string_view Text, std::string_view What, std::string_view Entry) {
    double Value = 0;
    if (!TryStrToFloat(Trim(Text), Value))
        Fail("mask sector " + QuoteForMessage(Entry) + ": " + std::string(What) + " " +
             QuoteForMessage(Text) + " is not a number");
    return Value;
}

// Parses "FROM-TO:ELEVATION[:LOSS]" and writes one cell into every azimuth cell from FROM up to,
// but not including, TO, moving up through the cell count. The index wraps past north, so an entry
// like 350-10 covers the end and the start of the array.
void ApplySector(TSkyMask& Mask, std::string_view Entry) {
    const auto Bad = [&](const std::string& Why) {
        Fail("mask sector " + QuoteForMessage(Entry) + ": " + Why);
    };
    const std::size_t Dash = Entry.find('-');
    const std::size_t Colon = Entry.find(':');
    // Both separators are the first ones found, and the dash must come before the colon. A later
    // minus sign, as in "10-20:-5", therefore reaches the elevation check and fails there instead.
    if (Dash == std::string_view::npos || Colon == std::string_view::npos || Dash > Colon)
        Bad("expected FROM-TO:ELEVATION or FROM-TO:ELEVATION:LOSS");
    std::int32_t From = 0;
    std::int32_t To = 0;
    if (!TryStrToInt(Trim(Entry.substr(0, Dash)), From) ||
        !TryStrToInt(Trim(Entry.substr(Dash + 1, Colon - Dash - 1)), To))
        Bad("the azimuths must be whole degrees");
    // Equal azimuths are refused, so the whole circle has to be written as 0-360.
    if (From < 0 || From > 360 || To < 0 || To > 360 || From == To)
        Bad("the azimuths must be two different values from 0 to 360");
    std::string_view Rest = Entry.substr(Colon + 1);
    const std::size_t LossColon = Rest.find(':');
    TMaskCell Cell;
    // With no second colon, LossColon is npos and the substring is all of Rest.
    Cell.Elevation = ParseNumber(Rest.substr(0, LossColon), "elevation", Entry);
    // The comparison is negated so that a NaN also fails. The same form is used for the loss
    // below.
    if (!(Cell.Elevation >= 0 && Cell.Elevation <= 90))
        Bad("the elevation must be 0 to 90 degrees");
    if (LossColon != std::string_view::npos) {
        Cell.LossDb = ParseNumber(Rest.substr(LossColon + 1), "loss", Entry);
        if (!(Cell.LossDb > 0 && Cell.LossDb <= 100))
            Bad("the loss must be above 0 and at most 100 dB");
    }
    // The double modulo keeps Count non-negative when TO is below FROM. If AzimuthCells is 360,
    // then 350-10 gives ((-340 % 360) + 360) % 360 = 20 cells: 350 to 359, then 0 to 9.
    int Count = ((To - From) % AzimuthCells + AzimuthCells) % AzimuthCells;
    if (Count == 0)
        Count = AzimuthCells; // 0-360: the whole circle
    // A later sector overwrites an earlier one wherever they overlap, because ApplySectors applies
    // them in order.
    for (int I = 0; I < Count; ++I)
        Mask[static_cast<std::size_t>((From + I) % AzimuthCells)] = Cell;
}

// Splits on commas and hands every piece to ApplySector, including the last. An empty piece, such
// as one left by a trailing comma, has no dash and fails there.
void ApplySectors(TSkyMask& Mask, std::string_view Sectors) {
    while (true) {
        const std::size_t Comma = Sectors.find(',');
        ApplySector(Mask, Sectors.substr(0, Comma));
        if (Comma == std::string_view::npos)
            break;
        Sectors.remove_prefix(Comma + 1);
    }
}

// Starts from a value-initialised mask, which is the same value ParseSkyMask returns for "open".
TSkyMask MaskFromSectors(std::string_view Sectors) {
    TSkyMask Mask{};
    if (Trim(Sectors).empty())
        Fail("a mask needs at least one sector");
    ApplySectors(Mask, Sectors);
    return Mask;
}

// The antenna name becomes a folder in WriteAntennaTree. This refuses empty and dot names,
// surrounding blanks, control characters, and characters that common file systems do not allow in
// names.
bool IsUsableFolderName(std::string_view Name) {
    if (Name.empty() || Name == "." || Name == ".." || Name != Trim(Name))
        return false;
    constexpr std::string_view Forbidden = "/\\:*?\"<>|";
    return std::none_of(Name.begin(), Name.end(), [&](char C) {
        return static_cast<unsigned char>(C) < 32 || Forbidden.find(C) != std::string_view::npos;
    });
}

} // namespace

// Linear search of the four names, compared with Equal. An unknown name ends in Fail, and the
// message lists the choices.
TGainPattern ParseGainPattern(std::string_view Name) {
    constexpr std::array<std::pair<std::string_view, TGainPattern>, 4> Patterns{{
        {"qfh", TGainPattern::gpQfh},
        {"turnstile", TGainPattern::gpTurnstile},
        {"dipole", TGainPattern::gpDipole},
        {"attic", TGainPattern::gpAttic},
    }};
    for (const auto& [Text, Pattern] : Patterns)
        if (Equal(Name, Text))
            return Pattern;
    Fail("unknown gain pattern " + QuoteForMessage(Name) + " (qfh, turnstile, dipole or attic)");
}

// Gain in dB, shaped by Low, which runs from 1 at the horizon to 0 overhead. For example, qfh
// gives 2 dB overhead and 2 - 8 = -6 dB at the horizon. Turnstile gives 3 dB overhead and about
// -10 ± 1.5 dB at the horizon.
double PatternGainDb(TGainPattern Pattern, double Azimuth, double Elevation) {
    const double El = std::clamp(Elevation, 0.0, 90.0);
    const double Low = 1.0 - El / 90.0; // 1 at the horizon, 0 overhead
    const double Az = Azimuth * RadPerDeg;
    switch (Pattern) {
    case TGainPattern::gpQfh:
        return 2.0 - 8.0 * Low * Low;
    case TGainPattern::gpTurnstile:
        // The crossed dipoles are not quite in quadrature: a ripple by azimuth near the horizon.
        return 3.0 - 13.0 * Low * std::sqrt(Low) + 1.5 * std::cos(2.0 * Az) * Low;
    case TGainPattern::gpDipole: {
        // Strongest around 40 degrees, a null from 80 degrees up to the
        // zenith, and weak along the wire's axis (30 and 210 degrees) low down.
        const double ByElevation = 0.1 + 0.9 * std::sin(Pi * std::min(El, 80.0) / 80.0);
        const double AlongAxis = std::cos(El * RadPerDeg) * std::cos(Az - 30.0 * RadPerDeg);
        const double Amplitude = ByElevation * (1.0 - 0.7 * AlongAxis * AlongAxis);
        // The 0.01 floor keeps log10 finite and limits the dipole to 2.15 - 40 = -37.85 dB.
        return 2.15 + 20.0 * std::log10(std::max(Amplitude, 0.01));
    }
    case TGainPattern::gpAttic:
        return PatternGainDb(TGainPattern::gpQfh, Azimuth, Elevation) - AtticLossDb;
    }
    // Only a value outside the four listed cases reaches this line, and it gets 0 dB.
    return 0.0;
}

// Presets are built with the same sector syntax as user masks. The "mask=" prefix is compared byte
// for byte, while the preset names go through Equal.
TSkyMask ParseSkyMask(std::string_view Text) {
    constexpr std::string_view Prefix = "mask=";
    if (Text.substr(0, Prefix.size()) == Prefix)
        return MaskFromSectors(Text.substr(Prefix.size()));
    if (Equal(Text, "open"))
        return TSkyMask{};
    if (Equal(Text, "balcony"))
        return MaskFromSectors("180-360:60");
    if (Equal(Text, "house"))
        return MaskFromSectors("200-290:30,290-340:15:10"); // the house, then trees
    if (Equal(Text, "attic"))
        return MaskFromSectors("0-360:10");
    Fail("unknown mask " + QuoteForMessage(Text) +
         " (open, balcony, house, attic or mask=FROM-TO:ELEVATION[:LOSS],...)");
}

const TMaskCell& MaskAt(const TSkyMask& Mask, double Azimuth) {
    // Reduces any azimuth into [0, 360) using floor, so -10 becomes 350.
    const double Reduced = Azimuth - 360.0 * std::floor(Azimuth / 360.0);
    // Truncation picks the cell at or below the azimuth. The clamp catches a tiny negative
    // azimuth, which reduces to exactly 360.0 in double arithmetic.
    const int Degree = std::clamp(static_cast<int>(Reduced), 0, AzimuthCells - 1);
    return Mask[static_cast<std::size_t>(Degree)];
}

// Gives each cell's elevation only where the cell blocks; cells that merely attenuate, and open
// cells, give 0.
std::array<double, AzimuthCells> BlockedElevations(const TSkyMask& Mask) {
    std::array<double, AzimuthCells> Result{};
    for (std::size_t K = 0; K < Result.size(); ++K)
        Result[K] = Mask[K].Blocks() ? Mask[K].Elevation : 0.0;
    return Result;
}

TAntennaModel ParseAntenna(std::string_view Text) {
    // Only the first two colons split the text, so a "mask=...:..." third part keeps its own
    // colons.
    const std::size_t First = Text.find(':');
    const std::size_t Second = First == std::string_view::npos ? First : Text.find(':', First + 1);
    if (Second == std::string_view::npos)
        Fail("antenna " + QuoteForMessage(Text) + " is not NAME:PATTERN:MASK");
    TAntennaModel Antenna;
    Antenna.Name = std::string(Text.substr(0, First));
    if (!IsUsableFolderName(Antenna.Name))
        Fail("antenna name " + QuoteForMessage(Antenna.Name) + " cannot name a folder");
    std::string_view Pattern = Text.substr(First + 1, Second - First - 1);
    // A gain of its own after the pattern's name: "qfh-6", "turnstile+2.5".
    if (const std::size_t Sign = Pattern.find_first_of("+-"); Sign != std::string_view::npos) {
        const std::string_view Gain = Pattern.substr(Sign);
        // Gains beyond ±60 dB and NaN are refused.
        if (!TryStrToFloat(Gain, Antenna.GainDb) || !(std::abs(Antenna.GainDb) <= 60.0))
            Fail("antenna " + QuoteForMessage(Text) + ": the gain " + QuoteForMessage(Gain) +
                 " is not a number of dB from -60 to 60");
        Pattern = Pattern.substr(0, Sign);
    }
    Antenna.Pattern = ParseGainPattern(Pattern);
    Antenna.Mask = ParseSkyMask(Text.substr(Second + 1));
    return Antenna;
}

const TSkyMask& TAntennaModel::MaskOn(std::int64_t Day) const {
    // The obstacle mask applies from its day on, that day included.
    return ObstacleFrom && Day >= *ObstacleFrom ? MaskWithObstacle : Mask;
}

// The antenna must already be in the list. The obstacle starts from a copy of the antenna's base
// mask, and its sectors are applied over that copy. Each antenna may have only one obstacle.
void AddObstacle(std::vector<TAntennaModel>& Antennas, std::string_view Text) {
    const std::size_t First = Text.find(':');
    const std::size_t Second = First == std::string_view::npos ? First : Text.find(':', First + 1);
    if (Second == std::string_view::npos)
        Fail("obstacle " + QuoteForMessage(Text) + " is not NAME:YYYY-MM-DD:SECTORS");
    const std::string_view Name = Text.substr(0, First);
    const auto Found = std::find_if(Antennas.begin(), Antennas.end(),
                                    [&](const TAntennaModel& A) { return Equal(A.Name, Name); });
    if (Found == Antennas.end())
        Fail("obstacle " + QuoteForMessage(Text) + ": no antenna named " + QuoteForMessage(Name));
    if (Found->ObstacleFrom)
        Fail("obstacle " + QuoteForMessage(Text) + ": the antenna has one already");
    const std::int64_t Day = ParseDate(Text.substr(First + 1, Second - First - 1));
    TSkyMask Later = Found->Mask;
    const std::string_view Sectors = Text.substr(Second + 1);
    if (Trim(Sectors).empty())
        Fail("obstacle " + QuoteForMessage(Text) + " needs at least one sector");
    ApplySectors(Later, Sectors);
    // The antenna is changed only here, after every check and parse has passed.
    Found->ObstacleFrom = Day;
    Found->MaskWithObstacle = Later;
}

std::vector<TAntennaModel> DefaultAntennas() {
    // Each default antenna is paired with the preset mask of the same name.
    return {ParseAntenna("Roof QFH:qfh:open"), ParseAntenna("Balcony turnstile:turnstile:balcony"),
            ParseAntenna("Garden dipole:dipole:house"), ParseAntenna("Attic:attic:attic")};
}

} // namespace vantreo
