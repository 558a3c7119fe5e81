#include "window/OpenFolderButton.h"

#include "window/RecentFolders.h"

#include <QAction>
#include <QMenu>
#include <QStyle>

namespace vantreo {

TOpenFolderButton::TOpenFolderButton(QWidget& Window)
    : QToolButton(&Window), FRecentMenu(new QMenu(this)) {
    auto* Open = new QAction("&Open folder\u2026", this);
    Open->setObjectName("ActionOpenFolder");
    Open->setShortcut(QKeySequence::Open);
    Open->setToolTip("Open folder\u2026 (Ctrl+O): read another folder of recordings; "
                     "the arrow lists the folders read recently");
    connect(Open, &QAction::triggered, this, [this] {
        if (OnOpen)
            OnOpen();
    });
    // The shortcut works wherever the focus is in the window.
    Window.addAction(Open);
    setObjectName("ButtonOpenFolder");
    setDefaultAction(Open);
    setPopupMode(QToolButton::MenuButtonPopup);
    // An icon only, so that the row keeps the width the window was designed
    // with; the tooltip and the accessible name say what it does.
    Open->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setAccessibleName("Open folder");
    setMenu(FRecentMenu);
}

void TOpenFolderButton::SetRecent(const std::vector<std::string>& Folders) {
    FRecentMenu->clear();
    for (std::size_t I = 0; I < Folders.size(); ++I) {
        QAction* Entry =
            FRecentMenu->addAction(QString::fromStdString(RecentFolderMenuText(I, Folders[I])));
        Entry->setData(QString::fromStdString(Folders[I]));
        connect(Entry, &QAction::triggered, this, [this, Folder = Folders[I]] {
            if (OnRecent)
                OnRecent(Folder);
        });
    }
    FRecentMenu->setEnabled(!Folders.empty());
}

} // namespace vantreo
