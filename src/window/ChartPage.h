#pragma once

#include "plots/ChartGeometry.h"
#include "plots/ChartLayout.h"
#include "window/Shown.h"

#include <QWidget>

#include <optional>
#include <span>
#include <string>

class QCheckBox;
class QLabel;

namespace vantreo {

class TPaintBox;

// A chart page as the window lists it: its kind, its tab and its caption.
struct TChartPageRow {
    TChartKind Kind;
    // The page is "TabSheet" + Name, its chart "PaintBox" + Name.
    const char* Name;
    const char* TabTitle;
    const char* CaptionName;
    const char* Caption;
    // The choice of a smoothed curve beside the caption, for a kind that has
    // one; null otherwise.
    const char* SmoothName;
};

// The chart pages in the order of their tabs.
std::span<const TChartPageRow> ChartPageRows();

// One chart over every antenna, its caption under it. It draws and reads
// out what the pure chart functions give for Shown.
class TChartPage : public QWidget {
    Q_OBJECT

public:
    TChartPage(const TChartPageRow& Row, const TShown& Shown, QWidget* Parent = nullptr);

    TChartKind Kind() const { return FRow.Kind; }
    const char* TabTitle() const { return FRow.TabTitle; }
    TPaintBox* Box() const { return FBox; }
    // The smoothing choice, or null when the kind has none.
    QCheckBox* SmoothChoice() const { return FSmooth; }

    // The smallest chart that stays readable in the current font, and the
    // caption's lines beside it.
    void FitToFont();

    // The status bar's read-out at At, or empty.
    std::string ReadoutAt(QPoint At) const;
    // Every shown antenna's value at the abscissa under At, as rich text;
    // empty outside the plot box.
    QString ValuesTip(QPoint At) const;
    // The antenna whose legend entry lies under At.
    std::optional<std::string> LegendNameAt(QPoint At) const;
    // A tooltip at At: an elided legend entry's full name, else the values.
    void ShowTip(QPoint At, QPoint GlobalAt);

private:
    TChartLayout CurrentLayout() const;
    void Paint(QPainter& Canvas) const;

    const TChartPageRow& FRow;
    const TShown& FShown;
    TPaintBox* FBox;
    QLabel* FCaption;
    QCheckBox* FSmooth = nullptr;
};

} // namespace vantreo
