#pragma once

#include <QWidget>

#include <string>

namespace vantreo {

class TColourBar;
class TPaintBox;

// The page of antenna N, named Name: its polar map in the largest square that fits and
// the colour bar beside it. Named, as the window finds them, "TabSheetAnt",
// "PaintBoxAnt" and "PaintBoxAntScale" followed by N; both views carry N as
// their tag.
class TAntennaPage : public QWidget {
    Q_OBJECT

public:
    TAntennaPage(int N, std::string Name, QWidget* Parent = nullptr);

    const std::string& AntennaName() const { return FName; }
    TPaintBox* Map() const { return FMap; }
    TColourBar* Bar() const { return FBar; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void Arrange();

    std::string FName;
    TPaintBox* FMap;
    TColourBar* FBar;
};

} // namespace vantreo
