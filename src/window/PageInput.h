#pragma once

#include <QObject>

#include <functional>
#include <string>

namespace vantreo {

class TPaintBox;

// What the pointer and the keyboard do over the maps and the charts: the
// read-out in the status bar, the legend's clicks and tooltips, the context
// menu from the keyboard. While Busy says so (a reload fills the list),
// neither read-outs nor legend clicks happen.
class TPageInput : public QObject {
    Q_OBJECT

public:
    explicit TPageInput(QObject* Parent) : QObject(Parent) {}

    // Box, on a chart page or an antenna page, reports to this from now on;
    // it is reachable by Tab and has its actions as context menu.
    void Watch(TPaintBox& Box);

    std::function<bool()> Busy;
    // What the status bar is to show; empty when the pointer leaves.
    std::function<void(const std::string& Text)> OnReadout;
    // A click on the legend entry of the antenna of this name.
    std::function<void(const std::string& Name)> OnLegendClick;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};

} // namespace vantreo
