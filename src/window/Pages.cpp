#include "window/Pages.h"

#include "window/AntennaPage.h"
#include "window/ChartPage.h"
#include "window/PaintBox.h"

#include <QScopedValueRollback>
#include <QTabWidget>

namespace vantreo {

namespace {
// A tab caption shows '&' as a mnemonic; an antenna name means it literally.
QString TabCaption(const std::string& Name) {
    return QString::fromStdString(Name).replace('&', "&&");
}
} // namespace

TPages::TPages(QTabWidget& Tabs, const TShown& Shown)
    : QObject(&Tabs), FTabs(Tabs), FShown(Shown) {
    for (const TChartPageRow& Row : ChartPageRows()) {
        auto* Page = new TChartPage(Row, FShown);
        FCharts.push_back(Page);
        FTabs.addTab(Page, QString::fromUtf8(Row.TabTitle));
    }
    FTabs.setCurrentIndex(0);
    // A page the user picks while a reload runs is where the user stays.
    connect(&FTabs, &QTabWidget::currentChanged, this, [this] {
        if (!FArranging)
            FReturnTo.reset();
    });
}

TAntennaPage* TPages::Antenna(int N) const {
    return FTabs.findChild<TAntennaPage*>(QStringLiteral("TabSheetAnt%1").arg(N));
}

void TPages::RemoveAntennas() {
    // A reload that follows another at once still returns to the page the
    // user chose before the first.
    if (const auto* Page = qobject_cast<TAntennaPage*>(FTabs.currentWidget()))
        FReturnTo = Page->AntennaName();
    const QScopedValueRollback Arranging(FArranging, true);
    // The chart pages stay current rather than each antenna page in turn.
    const int FirstAntenna = static_cast<int>(FCharts.size());
    if (FTabs.currentIndex() >= FirstAntenna)
        FTabs.setCurrentIndex(FirstAntenna - 1);
    while (FTabs.count() > FirstAntenna) {
        QWidget* Page = FTabs.widget(FTabs.count() - 1);
        FTabs.removeTab(FTabs.count() - 1);
        delete Page;
    }
}

void TPages::AddAntenna(int N, const std::string& Name) {
    auto* Page = new TAntennaPage(N, Name, FShown);
    if (OnAntennaPageMade)
        OnAntennaPageMade(*Page);
    const QScopedValueRollback Arranging(FArranging, true);
    const int Index = FTabs.insertTab(static_cast<int>(FCharts.size()) + N, Page, TabCaption(Name));
    if (FReturnTo == Name) {
        FTabs.setCurrentIndex(Index);
        FReturnTo.reset();
    }
}

void TPages::UpdateCharts() {
    for (TChartPage* Page : FCharts)
        Page->Box()->update();
}

void TPages::ShowMode() {
    for (int N = 0; TAntennaPage* Page = Antenna(N); ++N)
        Page->ShowMode();
}

void TPages::FitToFont() {
    for (TChartPage* Page : FCharts)
        Page->FitToFont();
}

} // namespace vantreo
