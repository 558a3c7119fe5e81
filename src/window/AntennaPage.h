#pragma once

#include "window/Shown.h"

#include <QWidget>

#include <string>

namespace vantreo {

class TColourBar;
class TPaintBox;

// The page of antenna N, named Name: its polar map in the largest square that fits and
// the colour bar beside it. Named, as the window finds them, "TabSheetAnt",
// "PaintBoxAnt" and "PaintBoxAntScale" followed by N; both views carry N as
// their tag. The map shows Shown's image N in the polar mode chosen.
class TAntennaPage : public QWidget {
    Q_OBJECT

public:
    TAntennaPage(int N, std::string Name, const TShown& Shown, QWidget* Parent = nullptr);

    const std::string& AntennaName() const { return FName; }
    // The polar mode changed: the map's hint and picture follow it.
    void ShowMode();
    // The status bar's read-out over the map at At, or empty.
    std::string ReadoutAt(QPoint At) const;
    TPaintBox* Map() const { return FMap; }
    TColourBar* Bar() const { return FBar; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void Arrange();
    void PaintMap(QPainter& Canvas) const;

    int FNumber;
    const TShown& FShown;
    std::string FName;
    TPaintBox* FMap;
    TColourBar* FBar;
};

} // namespace vantreo
