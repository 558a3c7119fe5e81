/*
 * Builds the row of two date fields and the Compare button, and turns the texts in the fields into
 * a time range. Change parses both texts through ParseRangeChoice when a field finishes editing or
 * is emptied. A pair that makes no range is reported through OnRejected and the previous range
 * stays. A new range is stored in FRange and announced through OnChanged. Restore sets the texts
 * and the range with signals blocked, so it never announces anything.
 */
#include "window/RangeBar.h"

#include "engine/RangeChoice.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

namespace vantreo {

namespace {
// A line edit's frame and margins around its text, in pixels.
constexpr int DateFieldFrame = 9;
constexpr int RowSpacing = 6;

// Makes an empty date field owned by Parent, its placeholder showing the expected format and its
// accessible name taken from Accessible.
QLineEdit* DateField(QWidget* Parent, const char* Name, const char* Accessible,
                     const char* Tip) {
    auto* Edit = new QLineEdit(Parent);
    Edit->setObjectName(Name);
    Edit->setPlaceholderText("YYYY-MM-DD");
    Edit->setAccessibleName(Accessible);
    Edit->setToolTip(Tip);
    return Edit;
}
} // namespace

TRangeBar::TRangeBar(QAction& Compare, QWidget* Parent)
    : QWidget(Parent),
      FEditFrom(DateField(this, "EditFrom", "From",
                          "Show only the passes recorded from this day on, YYYY-MM-DD; empty "
                          "for no limit. The files written into the folder always describe all "
                          "passes.")),
      FEditTo(DateField(this, "EditTo", "To",
                        "Show only the passes recorded until this day, YYYY-MM-DD, that day "
                        "included; empty for no limit.")) {
    setObjectName("RangeBar");
    for (QLineEdit* Edit : {FEditFrom, FEditTo}) {
        // editingFinished comes on Return or when the field loses focus, so a half-typed date is
        // not parsed after every keystroke.
        connect(Edit, &QLineEdit::editingFinished, this, &TRangeBar::Change);
        // Emptied, a field opens its end at once.
        connect(Edit, &QLineEdit::textChanged, this, [this](const QString& Text) {
            if (Text.isEmpty())
                Change();
        });
    }
    auto* Row = new QHBoxLayout(this);
    Row->setObjectName("LayoutRangeRow");
    Row->setContentsMargins(0, 0, 0, 0);
    Row->setSpacing(RowSpacing);
    auto* LabelFrom = new QLabel("Recorded from", this);
    LabelFrom->setObjectName("LabelFrom");
    LabelFrom->setBuddy(FEditFrom);
    auto* LabelTo = new QLabel("to", this);
    LabelTo->setObjectName("LabelTo");
    LabelTo->setBuddy(FEditTo);
    auto* CompareButton = new QToolButton(this);
    CompareButton->setObjectName("ButtonCompare");
    CompareButton->setDefaultAction(&Compare);
    CompareButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Row->addWidget(LabelFrom);
    Row->addWidget(FEditFrom);
    Row->addWidget(LabelTo);
    Row->addWidget(FEditTo);
    Row->addStretch(1);
    Row->addWidget(CompareButton);
}

void TRangeBar::Restore(const std::string& From, const std::string& To) {
    // Stored texts that no longer parse are ignored: the fields stay as they are and FRange keeps
    // its value.
    if (const TRangeChoice Choice = ParseRangeChoice(From, To); Choice.Error.empty()) {
        // The blockers keep setText's textChanged from reaching Change, so a restore reports
        // nothing to OnChanged or OnRejected.
        const QSignalBlocker BlockFrom(FEditFrom);
        const QSignalBlocker BlockTo(FEditTo);
        FEditFrom->setText(QString::fromStdString(From));
        FEditTo->setText(QString::fromStdString(To));
        FRange = Choice.Range;
    }
}

void TRangeBar::FitToFont() {
    const int Line = fontMetrics().height();
    for (QLineEdit* Edit : {FEditFrom, FEditTo}) {
        // The text room is the wider of a sample date and the placeholder; the frame room is the
        // larger of DateFieldFrame and one line height.
        const int Text = std::max(fontMetrics().horizontalAdvance(QStringLiteral("2026-12-31")),
                                  fontMetrics().horizontalAdvance(Edit->placeholderText()));
        Edit->setFixedWidth(Text + std::max(DateFieldFrame, Line));
    }
}

void TRangeBar::Change() {
    const std::string From = FEditFrom->text().toStdString();
    const std::string To = FEditTo->text().toStdString();
    const TRangeChoice Choice = ParseRangeChoice(From, To);
    if (!Choice.Error.empty()) {
        // The message ends with the range still in force, as FRange.Text() writes it.
        if (OnRejected)
            OnRejected(Choice.Error + "; still showing " + FRange.Text());
        return;
    }
    // Texts that parse to the same days as the current range announce nothing.
    if (Choice.Range.SinceDay == FRange.SinceDay && Choice.Range.UntilDay == FRange.UntilDay)
        return;
    FRange = Choice.Range;
    if (OnChanged)
        OnChanged(From, To);
}

} // namespace vantreo
