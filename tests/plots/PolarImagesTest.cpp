/*
 * Tests rendering and saving the two polar SNR images of an antenna: a 401 × 401 distance image
 * and a 360 × 360 elevation image. The fixture's Render draws both, writes them into a temporary
 * folder, decodes the files back and checks that they match the bitmaps in memory, so every test
 * also covers the file round trip. The tests check a grey grid on black, ring spacing measured
 * along a diagonal ray, spokes, and how single grid cells become single coloured pixels by SNR,
 * with and without the low-noise filter. They also check redrawing after a reset, file naming, and
 * write errors that leave earlier files in place.
 */
#include "plots/PolarImages.h"

#include "TestSupport.h"
#include "engine/OutputFiles.h"
#include "components/BmpDecoder.h"
#include "components/Errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <optional>
#include <vector>

namespace vantreo {
namespace {

// 24-bit RGB values compared with Pixel(...).Value; Grey is the colour of the rings and spokes.
constexpr std::uint32_t Grey = 0x808080;
constexpr std::uint32_t White = 0xFFFFFF;
constexpr std::uint32_t PaleYellow = 0xFFFF99;
constexpr std::uint32_t DullYellow = 0xCCCC66;
constexpr std::uint32_t DarkBlue = 0x0000CC;

struct TImages {
    TBitmap32 Distance;
    TBitmap32 Elevation;
};

// Walks A's dimensions only and reads B at the same coordinates, so both bitmaps must be the same
// size; Render checks the sizes before calling this.
int DifferingPixels(const TBitmap32& A, const TBitmap32& B) {
    int Count = 0;
    for (int Y = 0; Y < A.Height(); ++Y)
        for (int X = 0; X < A.Width(); ++X)
            Count += A.Pixel(X, Y) != B.Pixel(X, Y);
    return Count;
}

class PolarImages : public testing::Test {
protected:
    // Every test gets a fresh, empty antenna named "Roof", and that name becomes the stem of both
    // written file names.
    PolarImages() : Antenna(std::make_unique<TAntennaData>()) { Antenna->Name = "Roof"; }

    // Renders both images, reads the written files back and checks that they
    // hold exactly the images in memory.
    TImages Render(bool LowNoiseOnly) {
        const TPolarImages Rendered = RenderPolarImages(*Antenna, LowNoiseOnly);
        // The output path is built by plain concatenation of folder, name and suffix, so the
        // folder string must already end with a separator.
        WritePolarImages(Rendered, Antenna->Name, Dir.Path());
        TImages Images{
            test::DecodeBmp32(test::ReadWholeFile(Dir.Path() + Antenna->Name + "-dist.bmp")),
            test::DecodeBmp32(test::ReadWholeFile(Dir.Path() + Antenna->Name + "-elev.bmp"))};
        EXPECT_EQ(Images.Distance.Width(), 401);
        EXPECT_EQ(Images.Distance.Height(), 401);
        EXPECT_EQ(Images.Elevation.Width(), 360);
        EXPECT_EQ(Images.Elevation.Height(), 360);
        EXPECT_EQ(DifferingPixels(Images.Distance, Rendered.Distance), 0);
        EXPECT_EQ(DifferingPixels(Images.Elevation, Rendered.Elevation), 0);
        return Images;
    }

    // Distances from the centre of the grey pixels met walking out from
    // Centre (between pixels) along the ray 15 degrees east of north, which
    // runs between the north and the 30-degree spokes; one value per ring.
    static std::vector<double> RingDistancesNorthByEast(const TBitmap32& Image, double Centre) {
        // The ray moves tan 15°, about 0.268 pixels right for each pixel up, keeping it midway
        // between the north and 30-degree spokes so no spoke is mistaken for a ring.
        const double Slope = std::tan(15 * std::numbers::pi / 180);
        std::vector<double> Rings;
        bool InRing = false;
        // Starting 10 pixels above the centre skips the grey knot where the spokes meet; the walk
        // then runs up to the top row.
        for (int Y = static_cast<int>(Centre) - 10; Y >= 0; --Y) {
            const double Up = Centre - Y;
            // Adding 0.5 before the floor rounds to the nearest column.
            const auto X = static_cast<int>(std::floor(Centre + Up * Slope + 0.5));
            const bool IsGrey = Image.Pixel(X, Y).Value == Grey;
            // Only the first grey pixel of a run is recorded, so a ring two pixels thick still
            // yields one entry.
            if (IsGrey && !InRing)
                Rings.push_back(std::hypot(X - Centre, Up));
            InRing = IsGrey;
        }
        return Rings;
    }

    test::TTempDir Dir;
    std::unique_ptr<TAntennaData> Antenna;
};

TEST_F(PolarImages, EmptyGridsGiveBlackWithTheGreyGrid) {
    const TImages Images = Render(false);
    for (const TBitmap32* Image : {&Images.Distance, &Images.Elevation}) {
        int Black = 0, GreyPixels = 0;
        for (int Y = 0; Y < Image->Height(); ++Y)
            for (int X = 0; X < Image->Width(); ++X) {
                const std::uint32_t V = Image->Pixel(X, Y).Value;
                Black += V == 0;
                GreyPixels += V == Grey;
            }
        EXPECT_EQ(Black + GreyPixels, Image->Width() * Image->Height()) << "only black and grey";
        EXPECT_GT(GreyPixels, 2000);
        EXPECT_GT(Black, GreyPixels * 10);
    }
}

// At 15 km per pixel a 500 km step is 33.3 pixels, so the rings fall at 33, 67, 100, 133, 167 and
// 200 pixels; for example, 1500 km / 15 = 100.
TEST_F(PolarImages, DistanceRingsLieEvery500Km) {
    const TImages Images = Render(false);
    // Ring radius r lights pixels whose centres lie r - 1/2 from the centre
    // of the span they enclose; the 233-pixel ring lies beyond this ray.
    const std::vector<double> Rings = RingDistancesNorthByEast(Images.Distance, 199.5);
    const std::vector<int> Expected = {33, 67, 100, 133, 167, 200};
    ASSERT_EQ(Rings.size(), Expected.size());
    for (std::size_t I = 0; I < Rings.size(); ++I)
        EXPECT_NEAR(Rings[I], Expected[I] - 0.5, 1.0) << I;
    // The 233-pixel ring still shows towards the corners.
    EXPECT_EQ(Images.Distance.Pixel(35, 35).Value, Grey);
}

TEST_F(PolarImages, ElevationRingsLieEvery10Degrees) {
    const TImages Images = Render(false);
    // Elevation is 90 minus half the radius, so the 10-degree rings lie 20 pixels apart, from 80°
    // at radius 20 out to the horizon at radius 180.
    const std::vector<double> Rings = RingDistancesNorthByEast(Images.Elevation, 179.5);
    const std::vector<int> Expected = {20, 40, 60, 80, 100, 120, 140, 160, 180};
    ASSERT_EQ(Rings.size(), Expected.size());
    for (std::size_t I = 0; I < Rings.size(); ++I)
        EXPECT_NEAR(Rings[I], Expected[I] - 0.5, 1.0) << I;
}

// Besides the axes, each image has one point checked on each of the 30°, 60°, 120° and 150°
// spokes. For example, on the 30° spoke of the distance image, 198 pixels up moves 198 × tan 30° ≈
// 114 pixels right, giving (314, 2).
TEST_F(PolarImages, SpokesRunToTheImageEdges) {
    const TImages Images = Render(false);
    // North-south and east-west spokes of the distance image start outside
    // it; their visible parts cross it from edge to edge.
    for (int I = 0; I <= 400; ++I) {
        EXPECT_EQ(Images.Distance.Pixel(200, I).Value, Grey) << I;
        EXPECT_EQ(Images.Distance.Pixel(I, 200).Value, Grey) << I;
    }
    for (int I = 0; I < 360; ++I) {
        EXPECT_EQ(Images.Elevation.Pixel(180, I).Value, Grey) << I;
        EXPECT_EQ(Images.Elevation.Pixel(I, 180).Value, Grey) << I;
    }
    const std::pair<int, int> DistanceStarts[] = {{314, 2}, {398, 86}, {398, 314}, {314, 398}};
    for (const auto& [X, Y] : DistanceStarts)
        EXPECT_EQ(Images.Distance.Pixel(X, Y).Value, Grey) << X << "," << Y;
    const std::pair<int, int> ElevationStarts[] = {{270, 24}, {336, 90}, {336, 270}, {270, 336}};
    for (const auto& [X, Y] : ElevationStarts)
        EXPECT_EQ(Images.Elevation.Pixel(X, Y).Value, Grey) << X << "," << Y;
}

TEST_F(PolarImages, CellsBecomePixelsInPlace) {
    const TImages Empty = Render(false);
    // The spokes cross in the centre pixel, so cell (0, 0) tests painting over the grid; (250,
    // 260) is checked as black, so it tests painting over the background.
    ASSERT_EQ(Empty.Distance.Pixel(200, 200).Value, Grey);
    ASSERT_EQ(Empty.Elevation.Pixel(179, 20).Value, Grey); // the 10-degree ring, off the spoke
    ASSERT_EQ(Empty.Elevation.Pixel(180, 160).Value, Grey);
    ASSERT_EQ(Empty.Distance.Pixel(250, 260).Value, 0u);

    // No expected value: the pixel keeps what the grid left there.
    const struct {
        bool Elevation;
        int X, Y;
        std::int32_t Snr;
        bool LowNoiseOnly;
        int Px, Py;
        // Distance cells are indexed from the centre, so cell (X, Y) lands on pixel (200 + X, 200
        // + Y); elevation indices are the pixel itself. A missing Pixel means the case expects no
        // change: SNR 14 and below, 100, a negative value, or 34 under LowNoiseOnly.
        std::optional<std::uint32_t> Pixel;
    } Cases[] = {
        {false, 0, 0, 45, false, 200, 200, White},
        {false, -200, -200, 45, false, 0, 0, White},
        {false, 200, 200, 45, false, 400, 400, White},
        {false, 200, -200, 22, false, 400, 0, 0x006699}, // north-east corner
        {false, 50, 60, 34, false, 250, 260, DullYellow},
        {false, 50, 60, 34, true, 250, 260, std::nullopt},
        {false, 50, 60, 35, true, 250, 260, PaleYellow},
        {false, 50, 60, 58, true, 250, 260, White},
        {false, 0, 0, 14, false, 200, 200, std::nullopt},
        {false, 0, 0, 100, false, 200, 200, std::nullopt},
        {false, 0, 0, -3, false, 200, 200, std::nullopt},
        {true, 180, 180, 45, false, 180, 180, White},
        {true, 180, 20, 15, false, 180, 20, DarkBlue},
        {true, 179, 20, 14, false, 179, 20, std::nullopt},
        {true, 179, 20, 15, false, 179, 20, DarkBlue},
        {true, 180, 160, 30, false, 180, 160, DullYellow},
        {true, 359, 0, 27, false, 359, 0, 0x009900},
        {true, 0, 359, 45, false, 0, 359, White},
        {true, 100, 100, 34, true, 100, 100, std::nullopt},
        {true, 100, 100, 35, true, 100, 100, PaleYellow},
        {true, 100, 100, 58, true, 100, 100, White},
    };
    for (const auto& C : Cases) {
        // Reset empties both grids, so each case renders exactly one filled cell.
        Antenna->Reset();
        if (C.Elevation)
            Antenna->ElevationGrid[C.X][C.Y] = C.Snr;
        else
            Antenna->DistanceCell(C.X, C.Y) = C.Snr;
        const TImages Images = Render(C.LowNoiseOnly);
        const TBitmap32& Image = C.Elevation ? Images.Elevation : Images.Distance;
        const TBitmap32& Before = C.Elevation ? Empty.Elevation : Empty.Distance;
        // A case that expects no change compares against whatever the empty image held there, grid
        // or black.
        const std::uint32_t Expected = C.Pixel.value_or(Before.Pixel(C.Px, C.Py).Value);
        EXPECT_EQ(Image.Pixel(C.Px, C.Py).Value, Expected)
            << (C.Elevation ? "elevation " : "distance ") << C.X << "," << C.Y << " " << C.Snr;
        // Nothing else changes, in either image.
        EXPECT_EQ(DifferingPixels(Image, Before), C.Pixel ? 1 : 0) << C.X << "," << C.Y;
        EXPECT_EQ(DifferingPixels(C.Elevation ? Images.Distance : Images.Elevation,
                                  C.Elevation ? Empty.Distance : Empty.Elevation),
                  0);
    }
}

// Every elevation cell holds 14 and every distance cell holds 9. Both values are below the weakest
// level drawn, since a single 14 is also left undrawn above, so both images must equal the empty
// ones. Clearing the folder first makes Render's read-back prove that both files were written
// anew.
TEST_F(PolarImages, AllWeakCellsLeaveOnlyTheGridAndStillWriteBothFiles) {
    const TImages Empty = Render(false);
    std::filesystem::remove_all(Dir.Path());
    std::filesystem::create_directories(Dir.Path());
    for (auto& Column : Antenna->ElevationGrid)
        Column.fill(14);
    for (auto& Column : Antenna->DistanceGrid)
        Column.fill(9);
    Antenna->SampleCount = 1;
    const TImages Weak = Render(false);
    EXPECT_EQ(DifferingPixels(Weak.Distance, Empty.Distance), 0);
    EXPECT_EQ(DifferingPixels(Weak.Elevation, Empty.Elevation), 0);
}

// Cell (-10, 10) appears at pixel (190, 210). After Reset, the second render must show black there
// and at elevation (10, 10), so nothing persists between renders.
TEST_F(PolarImages, RenderingAgainRedrawsEverything) {
    Antenna->DistanceCell(-10, 10) = 40;
    Antenna->ElevationGrid[10][10] = 40;
    const TImages First = Render(false);
    ASSERT_EQ(First.Distance.Pixel(190, 210).Value, White);
    Antenna->Reset();
    const TImages Second = Render(false);
    EXPECT_EQ(Second.Distance.Pixel(190, 210).Value, 0u);
    EXPECT_EQ(Second.Elevation.Pixel(10, 10).Value, 0u);
}

TEST_F(PolarImages, FilesAreNamedFolderThenNameThenSuffix) {
    // A stale "old" file with the same name must be overwritten. Names containing spaces and
    // dashes are used exactly as given.
    for (const std::string Name : {"Roof", "Roof Top North", "mast-2"}) {
        const std::string Earlier = Dir.Write(Name + "-dist.bmp", "old");
        Antenna->Name = Name;
        Render(false);
        EXPECT_NE(test::ReadWholeFile(Earlier), "old") << Name;
    }
    std::vector<std::string> Files;
    for (const auto& Entry : std::filesystem::directory_iterator(Dir.Path()))
        Files.push_back(Entry.path().filename().string());
    // directory_iterator gives no order, so the names are sorted. Byte order puts "Roof " before
    // "Roof-" because a space sorts below '-', and puts uppercase 'R' before lowercase 'm'.
    std::sort(Files.begin(), Files.end());
    EXPECT_EQ(Files, (std::vector<std::string>{"Roof Top North-dist.bmp", "Roof Top North-elev.bmp",
                                               "Roof-dist.bmp", "Roof-elev.bmp", "mast-2-dist.bmp",
                                               "mast-2-elev.bmp"}));
}

TEST_F(PolarImages, UnwritableFolderRaisesInOutErrorAndKeepsTheEarlierFile) {
    const std::string Folder = Dir.MakeDir("out");
    const std::string Earlier = Dir.Write("out/Roof-dist.bmp", "the previous image");
    // Write permission is removed inside RunUnprivileged because a privileged user would ignore
    // the permission bits. The lambda reports either the error's path and message or "no error".
    const test::TUnprivilegedRun Run = test::RunUnprivileged(Dir, [&] {
        std::filesystem::permissions(Folder,
                                     std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
        try {
            WritePolarImages(RenderPolarImages(*Antenna, false), Antenna->Name, Folder);
        } catch (const EInOutError& Error) {
            return Error.Path() + " | " + Error.what();
        }
        return std::string("no error");
    });
    // The test is skipped when no unprivileged run was possible, rather than failed.
    if (!Run.Ran)
        GTEST_SKIP() << Run.Why;
    // The error names the distance file both as its path and inside its message, along with the
    // system's reason.
    EXPECT_EQ(Run.Result, Folder + "Roof-dist.bmp | " + Folder +
                              "Roof-dist.bmp: cannot create the file: Permission denied");
    EXPECT_EQ(test::ReadWholeFile(Earlier), "the previous image");
}

TEST_F(PolarImages, FolderInTheWayOfTheFileRaisesInOutErrorAndStaysIntact) {
    // A directory named Roof-elev.bmp stands where the elevation file should go. The write must
    // fail with that path, and the directory's contents must survive untouched.
    const std::string Blocker = Dir.Write("Roof-elev.bmp/keep.txt", "kept");
    try {
        WritePolarImages(RenderPolarImages(*Antenna, false), Antenna->Name, Dir.Path());
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& Error) {
        EXPECT_EQ(Error.Path(), Dir.Path() + "Roof-elev.bmp");
    }
    EXPECT_EQ(test::ReadWholeFile(Blocker), "kept");
}

} // namespace
} // namespace vantreo
