#pragma once

#include "window/Shown.h"

#include <QObject>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QTabWidget;

namespace vantreo {

class TAntennaPage;
class TChartPage;
class TPaintBox;

// The window's pages: first a chart page per row of the chart pages' table,
// then a page per antenna the reload keeps. The page the user was on is
// found again by the antenna's name after a reload.
class TPages : public QObject {
    Q_OBJECT

public:
    TPages(QTabWidget& Tabs, const TShown& Shown);

    const std::vector<TChartPage*>& Charts() const { return FCharts; }
    // Antenna N's page, none before the reload keeps antenna N.
    TAntennaPage* Antenna(int N) const;

    // A reload starts: the antenna pages go, the page shown is remembered.
    void RemoveAntennas();
    // Antenna N is kept: its page follows the pages before it, and becomes
    // current again when it was before the reload. Made tells the caller of
    // the new page, to wire its map.
    void AddAntenna(int N, const std::string& Name);
    // The reload has ended: a page that never came back is forgotten.
    void ForgetReturn() { FReturnTo.reset(); }

    void UpdateCharts();
    // The polar mode changed.
    void ShowMode();
    void FitToFont();

    std::function<void(TAntennaPage& Page)> OnAntennaPageMade;

private:
    QTabWidget& FTabs;
    const TShown& FShown;
    std::vector<TChartPage*> FCharts;
    // The antenna whose page was current when the reload started.
    std::optional<std::string> FReturnTo;
    // Set while pages are removed and added here, not by the user.
    bool FArranging = false;
};

} // namespace vantreo
