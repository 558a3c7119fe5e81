/*
 * Routes input on watched paint boxes to callbacks. Watch installs this object as the box's event
 * filter. eventFilter first turns the Menu key and Shift+F10 into a keyboard context-menu event.
 * Unless Busy returns true, it then sends pointer moves as read-out text, and left clicks and
 * tooltips to the chart page that is the box's parent.
 */
#include "window/PageInput.h"

#include "window/AntennaPage.h"
#include "window/ChartPage.h"
#include "window/PaintBox.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace vantreo {

namespace {
void ShowContextMenu(QWidget& Box) {
    // The menu opens at the box's centre, mapped to screen coordinates for the global position.
    const QPoint Centre(Box.width() / 2, Box.height() / 2);
    QContextMenuEvent Menu(QContextMenuEvent::Keyboard, Centre, Box.mapToGlobal(Centre));
    QApplication::sendEvent(&Box, &Menu);
}

std::string ReadoutOver(const TPaintBox& Box, QPoint At) {
    // The parent page's type picks the read-out; a box on neither kind of page yields empty text.
    if (const auto* Chart = qobject_cast<const TChartPage*>(Box.parentWidget()))
        return Chart->ReadoutAt(At);
    if (const auto* Antenna = qobject_cast<const TAntennaPage*>(Box.parentWidget()))
        return Antenna->ReadoutAt(At);
    return {};
}
} // namespace

void TPageInput::Watch(TPaintBox& Box) {
    Box.setMouseTracking(true);
    Box.installEventFilter(this);
    // This policy shows the actions added to the box, such as those TExportActions adds, as its
    // menu.
    Box.setContextMenuPolicy(Qt::ActionsContextMenu);
    // Reachable by Tab, so that the keyboard opens its menu too.
    Box.setFocusPolicy(Qt::StrongFocus);
}

bool TPageInput::eventFilter(QObject* Watched, QEvent* Event) {
    auto* Box = qobject_cast<TPaintBox*>(Watched);
    if (Box == nullptr)
        return QObject::eventFilter(Watched, Event);
    if (Event->type() == QEvent::KeyPress) {
        // The Menu key and Shift+F10 open the context menu, as everywhere.
        const auto* Key = static_cast<QKeyEvent*>(Event);
        if (Key->key() == Qt::Key_Menu ||
            (Key->key() == Qt::Key_F10 && Key->modifiers() == Qt::ShiftModifier)) {
            ShowContextMenu(*Box);
            return true;
        }
    }
    // Keys are handled above this check, so the menu still opens during a reload. OnReadout and
    // OnLegendClick are called unchecked below, so they must be set before a watched box gets
    // events.
    if (Busy && Busy())
        return QObject::eventFilter(Watched, Event);
    auto* Chart = qobject_cast<TChartPage*>(Box->parentWidget());
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* Mouse = static_cast<QMouseEvent*>(Event);
        if (Chart == nullptr || Mouse->button() != Qt::LeftButton)
            break;
        if (const auto Name = Chart->LegendNameAt(Mouse->position().toPoint())) {
            // The click is consumed, so the box does not see it.
            OnLegendClick(*Name);
            return true;
        }
        break;
    }
    case QEvent::MouseMove:
        OnReadout(ReadoutOver(*Box, static_cast<QMouseEvent*>(Event)->position().toPoint()));
        break;
    case QEvent::Leave:
        OnReadout({});
        break;
    case QEvent::ToolTip:
        if (Chart != nullptr) {
            const auto* Help = static_cast<QHelpEvent*>(Event);
            // Charts show their own tips; on antenna pages the default tooltip handling runs.
            Chart->ShowTip(Help->pos(), Help->globalPos());
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(Watched, Event);
}

} // namespace vantreo
