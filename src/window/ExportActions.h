#pragma once

#include "plots/Readout.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QAction;

namespace vantreo {

class TFormMain;
class TPaintBox;

// The context menus of the polar maps and the charts: pictures, horizons and
// data saved where the user chooses. Every action reads the window's state
// when it runs, and none runs while a reload fills the antenna list.
class TExportActions : public QObject {
    Q_OBJECT

public:
    explicit TExportActions(TFormMain& Form);

    // "Save map as PNG…", "Export horizon…", "Export data as CSV…" for the
    // antenna whose number is Box's tag.
    void AddPolarActions(TPaintBox& Box);
    // "Save chart as PNG…", "Save chart as SVG…", "Export data as CSV…".
    void AddChartActions(TPaintBox& Box, TChartKind Kind);
    void SetEnabled(bool Enabled);

private:
    void AddAction(TPaintBox& Box, const char* Text, std::function<void()> Handler);
    // Runs Export with the file the user chose; a failure reaches ShowError.
    void ExportTo(const QString& Caption, const std::string& Suggested, const QString& Filter,
                  const std::function<void(const std::string& FileName)>& Export);
    void SaveMapPng(int N);
    void ExportHorizon(int N);
    void ExportMapData(int N);
    void SaveChart(TChartKind Kind, bool Svg);
    void ExportChartData(TChartKind Kind);

    TFormMain& Form;
    bool Enabled = true;
    // Owned by their paint boxes, which go with their antenna pages.
    std::vector<QPointer<QAction>> Actions;
};

} // namespace vantreo
