#pragma once

#include "window/PaintBox.h"
#include "plots/PolarLayout.h"

namespace vantreo {

// The colour bar beside every polar map: the same widget on every antenna
// page, drawn in the window's font and scaled with the map beside it.
class TColourBar : public TPaintBox {
    Q_OBJECT

public:
    explicit TColourBar(QWidget* Parent = nullptr);

    // Lays the bar out for a map of Zoom times the design side and takes the
    // size it needs.
    void SetZoom(double Zoom);
    const TColourBarLayout& Layout() const { return FLayout; }

    // The text height and the widest label in Font, which the page layout needs.
    static int TextHeight(const QFont& Font);
    static int WidestLabel(const QFont& Font);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    TColourBarLayout FLayout;
};

} // namespace vantreo
