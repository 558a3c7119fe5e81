/*
 * Turns a pass file pair into samples: a pass file whose lines hold azimuth and elevation, and a
 * telemetry file whose lines hold a frame mark and a noise value. Open finds both files in a
 * folder, ignoring letter case, and reads the pass file's first line. When that line is a header,
 * SynchroniseFiles searches the telemetry file for its repeating pattern and skips pass lines to
 * bring the two files into step. Next then reads one line from each file in lock-step and yields a
 * sample only when both lines are accepted. ReadPassPair drives a reader to the end and adds each
 * sample to an antenna record.
 */
#include "data/PassReader.h"

#include "components/Errors.h"
#include "components/Paths.h"
#include "components/Text.h"
#include "components/TextFile.h"
#include "data/PassPair.h"

namespace vantreo {

namespace {
constexpr std::int64_t FieldLimit = 999;
constexpr std::int64_t SyncFieldLimit = 99;
// The sync pattern is two lines with both fields below this level followed by two lines with both
// fields above it. A field equal to the level matches neither half.
constexpr std::int32_t SyncLevel = 8000;
constexpr std::int32_t GoodFrameLevel = 11000;
// An elevation must be strictly above this to be accepted.
constexpr double MinElevation = 0.6;
// The number of telemetry lines skipped before the pattern search; also the modulus of the pass
// lines skipped after it.
constexpr int SyncPeriod = 120;

// The text from the first blank (included) on, at most Limit characters; the
// whole text, within the limit, when it has no blank.
std::string_view RestFromFirstBlank(std::string_view S, std::int64_t Limit) {
    return Copy(S, static_cast<std::int64_t>(Pos(' ', S)), Limit);
}

// The text before the first blank; empty when there is none.
std::string_view HeadBeforeFirstBlank(std::string_view S) {
    const std::size_t P = Pos(' ', S);
    // Pos is one-based, so the head holds P - 1 characters. In "12 34" the blank is at position 3,
    // which gives "12".
    return P == 0 ? std::string_view() : std::string_view(S.data(), P - 1);
}

bool IsHeaderLine(std::string_view Line) {
    // The fifth character is a blank, as in a line that starts with a four-character field.
    return Line.size() >= 5 && Line[4] == ' ';
}

std::int32_t SyncInteger(const TTextFile& Telem, std::string_view Text) {
    std::int32_t Value = 0;
    // The error names the telemetry file and its current line number.
    if (!TryStrToInt(Text, Value))
        throw EConvertError(Telem.Path(), Telem.LineNumber(),
                            QuoteForMessage(Text) + " is not a valid integer value");
    return Value;
}

bool IsSyncPattern(const std::array<TSyncFields, 4>& W) {
    return W[0].First < SyncLevel && W[1].First < SyncLevel && W[2].First > SyncLevel &&
           W[3].First > SyncLevel && W[0].Third < SyncLevel && W[1].Third < SyncLevel &&
           W[2].Third > SyncLevel && W[3].Third > SyncLevel;
}
} // namespace

bool ParsePassLine(std::string_view Line, double& Azimuth, double& Elevation) {
    // The first field is dropped. For "t 123.4 45.6" the rest trims to "123.4 45.6": the blank is
    // at 6, which gives azimuth "123.4", and the text from the blank on trims to elevation "45.6".
    const std::string_view S = Trim(RestFromFirstBlank(Line, FieldLimit));
    // Azimuth before the next blank, elevation from it on. Without one the
    // azimuth is empty text, which is no number.
    const std::size_t Blank = Pos(' ', S);
    if (Blank == 0)
        return false;
    double Az = 0;
    double El = 0;
    if (!TryStrToFloat(Trim({S.data(), Blank - 1}), Az) ||
        !TryStrToFloat(Trim(Copy(S, static_cast<std::int64_t>(Blank), FieldLimit)), El))
        return false;
    // Written negated so that a NaN elevation is rejected as well.
    if (!(El > MinElevation))
        return false;
    // The outputs are written only on acceptance, so a rejected line leaves the caller's values as
    // they were.
    Azimuth = Az;
    Elevation = El;
    return true;
}

bool ParseTelemLine(std::string_view Line, std::int32_t& Noise) {
    std::string_view S = Trim(RestFromFirstBlank(Line, FieldLimit));
    // Dropping two leading fields leaves the frame mark and the noise value.
    S = Trim(RestFromFirstBlank(S, FieldLimit));
    // Frame mark before the next blank, noise from it on; a frame that is not
    // good rejects the line whatever its noise field holds.
    const std::size_t Blank = Pos(' ', S);
    if (Blank == 0)
        return false;
    std::int32_t Third = 0;
    if (!TryStrToInt({S.data(), Blank - 1}, Third) || Third <= GoodFrameLevel)
        return false;
    return TryStrToInt(Trim(Copy(S, static_cast<std::int64_t>(Blank), FieldLimit)), Noise);
}

TSyncFields ReadSyncFields(TTextFile& Telem) {
    const std::string_view Line = Telem.ReadLn();
    TSyncFields Fields;
    // A line without a blank gives empty text here, which raises EConvertError.
    Fields.First = SyncInteger(Telem, HeadBeforeFirstBlank(Line));
    std::string_view S = Trim(RestFromFirstBlank(Line, SyncFieldLimit));
    S = Trim(RestFromFirstBlank(S, SyncFieldLimit));
    Fields.Third = SyncInteger(Telem, HeadBeforeFirstBlank(S));
    return Fields;
}

void SynchroniseFiles(TTextFile& Pass, TTextFile& Telem) {
    for (int I = 0; I < SyncPeriod; ++I)
        Telem.ReadLn();
    std::array<TSyncFields, 4> Window;
    for (auto& Slot : Window)
        Slot = ReadSyncFields(Telem);
    std::int64_t Count = 0;
    // The window slides one line at a time, and Count records how many shifts it took. If the
    // pattern never appears, ReadSyncFields raises at the end of the file, so the loop ends only
    // by a match or an exception.
    while (!IsSyncPattern(Window)) {
        Window[0] = Window[1];
        Window[1] = Window[2];
        Window[2] = Window[3];
        Window[3] = ReadSyncFields(Telem);
        ++Count;
    }
    // Both files restart from their first line. The pass file's header is then consumed again.
    Telem.Reset();
    Pass.Reset();
    Pass.ReadLn();
    // Count 5 skips 121 - 5 = 116 pass lines. Count 125 gives the same, since 125 % 120 is 5.
    // Count 0 skips 121.
    const std::int64_t Skip = SyncPeriod + 1 - Count % SyncPeriod;
    for (std::int64_t I = 0; I < Skip; ++I)
        Pass.ReadLn();
}

bool TPassPairReader::Open(const std::string& Prefix) {
    std::shared_ptr<const TFolder> Folder;
    try {
        // A folder that cannot be opened is treated like a missing file.
        Folder = TFolder::Open(ExtractFilePath(Prefix));
    } catch (const EInOutError&) {
        // No folder, no pair: as missing as a missing file.
        return false;
    }
    return Open(std::move(Folder), ExtractFileName(Prefix));
}

bool TPassPairReader::Open(std::shared_ptr<const TFolder> Folder, const std::string& NamePrefix) {
    // Both names are found before any member is set, so a missing file leaves the reader as it
    // was.
    const std::string PassName = Folder->FindFileIgnoringCase(PassFileName(NamePrefix));
    if (PassName.empty())
        return false;
    const std::string TelemName = Folder->FindFileIgnoringCase(TelemFileName(NamePrefix));
    if (TelemName.empty())
        return false;
    FPassName = PassName;
    FTelemName = TelemName;
    // Folder is copied here and moved only afterwards, into the telemetry file. Moving it first
    // would leave it null here.
    TTextFile& Pass = FPass.emplace(Folder, PassName);
    Pass.Reset();
    // The header test consumes the first line. Without a header the pass file is rewound, so that
    // line is read as a sample.
    const bool HasHeader = IsHeaderLine(Pass.ReadLn());
    TTextFile& Telem = FTelem.emplace(std::move(Folder), TelemName);
    Telem.Reset();
    if (HasHeader)
        SynchroniseFiles(Pass, Telem);
    else
        Pass.Reset();
    return true;
}

bool TPassPairReader::Next(double& Azimuth, double& Elevation, std::int32_t& Noise) {
    // The optionals are dereferenced here, so Next needs a successful Open first.
    while (!FPass->Eof() && !FTelem->Eof()) {
        const bool PassAccepted = ParsePassLine(FPass->ReadLn(), Azimuth, Elevation);
        // Both lines are consumed; the telemetry line is parsed only when needed.
        const std::string_view T = FTelem->ReadLn();
        if (PassAccepted && ParseTelemLine(T, Noise))
            return true;
    }
    return false;
}

bool ReadPassPair(TAntennaData& Antenna, const std::string& Prefix) {
    TPassPairReader Reader;
    // When the pair is missing, Antenna is left untouched.
    if (!Reader.Open(Prefix))
        return false;
    double Azimuth = 0;
    double Elevation = 0;
    std::int32_t Noise = 0;
    while (Reader.Next(Azimuth, Elevation, Noise))
        Antenna.AddSample(Azimuth, Elevation, Noise);
    return true;
}

} // namespace vantreo
