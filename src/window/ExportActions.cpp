/*
 * Builds the context-menu entries of the polar maps and charts and sends every save through one
 * path. AddPolarActions and AddChartActions create actions through AddAction, which keeps guarded
 * pointers to them so that SetEnabled can switch every living one off during a reload and on again
 * after it. Each handler calls ExportTo, which proposes a file name, asks the form for one,
 * remembers its folder and runs a write callback, turning a std::exception into an error message.
 * The callbacks look the antenna up again after the dialog has closed and check the index once
 * more, since a reload may have changed the list.
 */
#include "window/ExportActions.h"

#include "engine/DataExport.h"
#include "engine/OutputFiles.h"
#include "plots/ChartKinds.h"
#include "window/PictureExport.h"
#include "window/VantreoForm.h"
#include "components/Paths.h"
#include "components/Text.h"
#include "window/PaintBox.h"

#include <QAction>

#include <algorithm>

namespace vantreo {

namespace {
QString ToQt(const std::string& Text) {
    return QString::fromStdString(Text);
}

bool EndsWithCsv(const QString& FileName) {
    return FileName.endsWith(".csv", Qt::CaseInsensitive);
}
} // namespace

TExportActions::TExportActions(TFormMain& Form) : QObject(&Form), Form(Form) {}

void TExportActions::AddAction(TPaintBox& Box, const char* Text, std::function<void()> Handler) {
    // The box is the action's parent, so the action dies with the box; here it is only followed
    // through a QPointer.
    auto* Action = new QAction(QString::fromUtf8(Text), &Box);
    // The handler is moved into the lambda. With this as context, the connection goes away when
    // this object does.
    connect(Action, &QAction::triggered, this, [Handler = std::move(Handler)] { Handler(); });
    // An action made while a reload runs starts disabled, like the others.
    Action->setEnabled(Enabled);
    Box.addAction(Action);
    // Pointers nulled by deleted boxes are pruned, so the list does not grow each time a reload
    // rebuilds the antenna pages.
    std::erase_if(Actions, [](const QPointer<QAction>& A) { return A.isNull(); });
    Actions.emplace_back(Action);
}

void TExportActions::AddPolarActions(TPaintBox& Box) {
    // The tag is read when the action fires, not here, so a tag set on the box after this call
    // still counts.
    TPaintBox* Polar = &Box;
    AddAction(Box, "Save map as PNG\u2026", [this, Polar] { SaveMapPng(Polar->Tag()); });
    AddAction(Box, "Export horizon\u2026", [this, Polar] { ExportHorizon(Polar->Tag()); });
    AddAction(Box, "Export data as CSV\u2026", [this, Polar] { ExportMapData(Polar->Tag()); });
}

void TExportActions::AddChartActions(TPaintBox& Box, TChartKind Kind) {
    AddAction(Box, "Save chart as PNG\u2026", [this, Kind] { SaveChart(Kind, false); });
    AddAction(Box, "Save chart as SVG\u2026", [this, Kind] { SaveChart(Kind, true); });
    AddAction(Box, "Export data as CSV\u2026", [this, Kind] { ExportChartData(Kind); });
}

void TExportActions::SetEnabled(bool Enabled) {
    this->Enabled = Enabled;
    for (const QPointer<QAction>& Action : Actions)
        if (Action)
            Action->setEnabled(Enabled);
}

void TExportActions::ExportTo(const QString& Caption, const std::string& Suggested,
                              const QString& Filter,
                              const std::function<void(const std::string& FileName)>& Export) {
    // No dialog opens while a reload runs.
    if (Form.Reloading())
        return;
    // Where the last export went, if the window remembers one.
    std::string Proposed = Suggested;
    // With a remembered folder, only the file name of the suggestion is kept and appended to that
    // folder as it stands.
    if (Form.Settings() && !Form.Settings()->LastExportFolder().empty())
        Proposed = Form.Settings()->LastExportFolder() + ExtractFileName(Suggested);
    const QString FileName = Form.AskSaveFileName(Caption, ToQt(Proposed), Filter);
    // A reload may have begun while the dialog was open; in that case nothing is written.
    if (FileName.isEmpty() || Form.Reloading())
        return;
    // The folder is stored before the write, so it is remembered even when the write then fails.
    if (Form.Settings())
        Form.Settings()->SetLastExportFolder(ExtractFilePath(FileName.toStdString()));
    try {
        Export(FileName.toStdString());
    } catch (const std::exception& E) {
        Form.ShowError(QString::fromStdString(E.what()));
    }
}

// The handlers look the antenna up again once the dialog has closed.
void TExportActions::SaveMapPng(int N) {
    // N is the box's tag; an antenna whose map is not shown has no images to save.
    if (N >= Form.ImagesShown())
        return;
    // The mode is taken now, so the suggested suffix and the saved picture agree even if the mode
    // changes while the dialog is open.
    const bool ByElevation = Form.ByElevation();
    ExportTo("Save map as PNG",
             Form.RootFolder() + Form.Antennas().Items(N).Name + MapPngSuffix(ByElevation),
             "PNG image (*.png)", [this, N, ByElevation](const std::string& FileName) {
                 // The list may have shrunk during the dialog, so N is checked again.
                 if (N < Form.ImagesShown())
                     WritePicture(FileName, LabelledMapPng(Form.Images(N).Shown(ByElevation),
                                                           ByElevation, Form.font()));
             });
}

void TExportActions::ExportHorizon(int N) {
    if (N >= Form.Antennas().Count())
        return;
    ExportTo("Export horizon", Form.RootFolder() + Form.Antennas().Items(N).Name + HorizonTextSuffix,
             "Horizon text (*.txt);;CSV (*.csv)", [this, N](const std::string& FileName) {
                 if (N >= Form.Antennas().Count())
                     return;
                 const TAntennaData& Antenna = Form.Antennas().Items(N);
                 // A .csv ending, in any letter case, picks CSV; any other name gets the text
                 // format, whichever filter was selected.
                 WriteFileAtomically(FileName, EndsWithCsv(ToQt(FileName))
                                                   ? MeasuredHorizonCsv(Antenna)
                                                   : MeasuredHorizonText(Antenna));
                 // Without a result, the status line says that no degree was measured instead of
                 // giving a minimum.
                 const std::optional<int> Minimum =
                     RecommendedMinimumElevation(MeasuredHorizon(Antenna));
                 Form.ShowStatus("Horizon written to " + FileName +
                                    "; recommended minimum elevation: " +
                                    (Minimum ? std::to_string(*Minimum) + DegreeSign + " (" +
                                                   std::to_string(RecommendedPercentile) +
                                                   "th percentile of the measured degrees)"
                                             : std::string("none, no degree measured")));
             });
}

void TExportActions::ExportMapData(int N) {
    if (N >= Form.Antennas().Count())
        return;
    // The mode is taken before the dialog for the same reason as in SaveMapPng.
    const bool ByElevation = Form.ByElevation();
    ExportTo("Export data as CSV",
             Form.RootFolder() + Form.Antennas().Items(N).Name +
                 (ByElevation ? ElevationGridSuffix : DistanceGridSuffix),
             "CSV (*.csv)", [this, N, ByElevation](const std::string& FileName) {
                 if (N < Form.Antennas().Count())
                     WriteFileAtomically(FileName,
                                         PolarGridCsv(Form.Antennas().Items(N), ByElevation));
             });
}

// Charts are saved at the size the batch mode draws them, whatever the
// window's size, so that saved pictures compare.
void TExportActions::SaveChart(TChartKind Kind, bool Svg) {
    ExportTo(Svg ? "Save chart as SVG" : "Save chart as PNG",
             Form.RootFolder() + ChartKindInfo(Kind).BaseName + (Svg ? ".svg" : ".png"),
             Svg ? "SVG image (*.svg)" : "PNG image (*.png)",
             [this, Kind, Svg](const std::string& FileName) {
                 // Size is left at TChartPicture's default, which ExportChartPictures also keeps,
                 // so window and batch pictures match.
                 TChartPicture Chart;
                 Chart.Kind = Kind;
                 Chart.Font = Form.font();
                 Chart.PlotMinDb = Form.PlotMinimumDb();
                 // Only the bottom of the dB axis follows the window's setting; the top is fixed.
                 Chart.PlotMaxDb = TopOfDbAxis;
                 Chart.Smooth = Form.SmoothAzimuth();
                 WritePicture(FileName, Svg ? ChartSvg(Chart, Form.Antennas())
                                            : ChartPng(Chart, Form.Antennas()));
             });
}

void TExportActions::ExportChartData(TChartKind Kind) {
    // The table behind the curves: per elevation or per azimuth degree.
    const bool ByAzimuth = ChartKindInfo(Kind).Source == TCurveSource::csAzimuth;
    ExportTo("Export data as CSV",
             Form.RootFolder() + (ByAzimuth ? "azimuth-curves.csv" : "elevation-curves.csv"),
             "CSV (*.csv)", [this, ByAzimuth](const std::string& FileName) {
                 std::vector<const TAntennaData*> All;
                 All.reserve(static_cast<std::size_t>(Form.Antennas().Count()));
                 // Every antenna in the list is written, in list order, as the list stands when
                 // the write runs.
                 for (int N = 0; N < Form.Antennas().Count(); ++N)
                     All.push_back(&Form.Antennas().Items(N));
                 WriteFileAtomically(FileName,
                                     ByAzimuth ? AzimuthCurveCsv(All) : ElevationCurveCsv(All));
             });
}

} // namespace vantreo
