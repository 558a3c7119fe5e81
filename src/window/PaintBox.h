#pragma once

#include <QWidget>

#include <functional>

class QPainter;

namespace vantreo {

// A plain drawing surface: whoever owns it paints it through OnPaint. It fills
// no background of its own, so a chart shows on the window's face colour.
class TPaintBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)

public:
    using TPaintEvent = std::function<void(TPaintBox& Sender, QPainter& Canvas)>;

    explicit TPaintBox(QWidget* Parent = nullptr);

    int Tag() const { return FTag; }
    void SetTag(int Tag) { FTag = Tag; }

    TPaintEvent OnPaint;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    int FTag = 0;
};

} // namespace vantreo
