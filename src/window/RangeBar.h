#pragma once

#include "data/RecordingTime.h"

#include <QWidget>

#include <functional>
#include <string>

class QAction;
class QHBoxLayout;
class QLineEdit;

namespace vantreo {

// The row under the pages: the days of recording the window shows ("Recorded
// from", "to") and Compare at its end. It takes a range only when the two
// texts make one.
class TRangeBar : public QWidget {
    Q_OBJECT

public:
    TRangeBar(QAction& Compare, QWidget* Parent);

    // The range the fields last made; open while both are empty.
    const TTimeRange& Range() const { return FRange; }
    // Shows the texts the user left last time, when they still make a range.
    void Restore(const std::string& From, const std::string& To);
    // Room for a date, or the hint an empty field shows, in the current font.
    void FitToFont();

    // A new range was typed; with the texts that make it.
    std::function<void(const std::string& From, const std::string& To)> OnChanged;
    // The texts make no range: why, for the status bar; the range stays.
    std::function<void(const std::string& Message)> OnRejected;

private:
    void Change();

    QLineEdit* FEditFrom;
    QLineEdit* FEditTo;
    TTimeRange FRange;
};

} // namespace vantreo
