#pragma once

#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

class QMenu;

namespace vantreo {

// "Open folder..." beside Refresh (Ctrl+O anywhere in the window), its arrow
// the folders read recently.
class TOpenFolderButton : public QToolButton {
    Q_OBJECT

public:
    explicit TOpenFolderButton(QWidget& Window);

    // The menu anew: most recent first.
    void SetRecent(const std::vector<std::string>& Folders);

    // The user asks for a folder to choose.
    std::function<void()> OnOpen;
    // The user picked a recent folder.
    std::function<void(const std::string& Folder)> OnRecent;

private:
    QMenu* FRecentMenu;
};

} // namespace vantreo
