#include "engine/Exporter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace vantreo {
namespace {

// Two antennas handed over one after the other, then the charts; the case's
// pictures fail where it says. The first failure ends the exporting: nothing
// after it is written or drawn, and what came before stays reported.
TEST(Exporter, TheFirstFailureEndsTheExporting) {
    struct TCase {
        std::string What;
        std::string FailingMaps; // the antenna whose maps cannot be drawn
        bool FailingCharts;
        std::string Report;
        std::vector<std::string> Pictures;
        std::vector<std::string> DataOf; // the antennas whose data files were written
        std::string Failure;
    };
    const std::string Alpha =
        "Exported alpha: alpha-horizon.txt, alpha-horizon.csv, alpha-elevation.csv, "
        "alpha-azimuth.csv, alpha-elev-grid.csv, alpha-dist-grid.csv; recommended minimum "
        "elevation 10 degrees\n";
    const std::string Beta =
        "Exported beta: beta-horizon.txt, beta-horizon.csv, beta-elevation.csv, "
        "beta-azimuth.csv, beta-elev-grid.csv, beta-dist-grid.csv; recommended minimum "
        "elevation 45 degrees\n";
    const TCase Cases[] = {
        {"nothing fails",
         "",
         false,
         Alpha + Beta,
         {"alpha.png", "beta.png", "chart of 2"},
         {"alpha", "beta"},
         ""},
        {"the second antenna's maps",
         "beta",
         false,
         Alpha,
         {"alpha.png"},
         {"alpha", "beta"},
         "beta: no maps"},
        {"the first antenna's maps", "alpha", false, "", {}, {"alpha"}, "alpha: no maps"},
        {"the charts",
         "",
         true,
         Alpha + Beta,
         {"alpha.png", "beta.png"},
         {"alpha", "beta"},
         "no charts"},
    };
    for (const TCase& C : Cases) {
        const test::TTempDir Dir;
        TAntennaList Antennas;
        for (const auto& [Name, Elevation] : {std::pair{"alpha", 10.0}, std::pair{"beta", 45.0}}) {
            auto Record = std::make_unique<TAntennaData>();
            Record->Name = Name;
            Record->AddSample(100, Elevation, 350);
            Antennas.Add(std::move(Record));
        }
        TPictureExport Pictures;
        Pictures.Maps = [&](const TAntennaData& Antenna, const TPolarImages&, const std::string&) {
            if (Antenna.Name == C.FailingMaps)
                throw std::runtime_error(Antenna.Name + ": no maps");
            return std::vector<std::string>{Antenna.Name + ".png"};
        };
        Pictures.Charts = [&](const TAntennaList& Over, const std::string&, bool) {
            if (C.FailingCharts)
                throw std::runtime_error("no charts");
            return std::vector<std::string>{"chart of " + std::to_string(Over.Count())};
        };
        TExporter Exporter({Dir.Path() + "out/", false}, Pictures);
        for (int N = 0; N < Antennas.Count(); ++N)
            Exporter.Add(Antennas.Items(N), RenderPolarImages(Antennas.Items(N), false));
        Exporter.AddCharts(Antennas);
        EXPECT_EQ(Exporter.Report(), C.Report) << C.What;
        EXPECT_EQ(Exporter.PictureNames(), C.Pictures) << C.What;
        EXPECT_EQ(Exporter.Failure(), C.Failure) << C.What;
        for (const char* Name : {"alpha", "beta"}) {
            const bool Written =
                std::find(C.DataOf.begin(), C.DataOf.end(), Name) != C.DataOf.end();
            EXPECT_EQ(std::filesystem::exists(Dir.Path() + "out/" + Name + "-horizon.txt"), Written)
                << C.What << ", " << Name;
        }
    }
}

// The export folder is made once something is to be written, the charts too:
// an empty tree's exports still leave their folder.
TEST(Exporter, MakesItsFolderWithTheChartsWhenNoAntennaCame) {
    const test::TTempDir Dir;
    TExporter Exporter({Dir.Path() + "a/b/", false}, {});
    EXPECT_FALSE(Exporter.DrawsPictures());
    Exporter.AddCharts(TAntennaList());
    EXPECT_TRUE(std::filesystem::is_directory(Dir.Path() + "a/b/"));
    EXPECT_EQ(Exporter.Failure(), "");
    EXPECT_TRUE(Exporter.PictureNames().empty());
}

} // namespace
} // namespace vantreo
