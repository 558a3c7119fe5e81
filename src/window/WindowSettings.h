#pragma once

#include "window/SettingsKeys.h"

#include <QByteArray>
#include <QSettings>

#include <string>
#include <utility>
#include <vector>

namespace vantreo {

// The window's remembered choices, in the platform's usual settings store
// (the application's organisation and name pick the place).
class TWindowSettings {
public:
    TWindowSettings() = default;

    TViewChoices Choices(bool LowNoiseOnCommandLine) const;
    void SaveChoices(const TViewChoices& Choices);

    QByteArray Geometry() const;
    void SaveGeometry(const QByteArray& Geometry);

    // Most recent first; a folder shown goes first and, unless it is the
    // program's own, is the folder an installed window starts over next time.
    std::vector<std::string> RecentFolders() const;
    void FolderShown(const std::string& Folder);

    // The "From" and "To" texts the window showed last.
    std::pair<std::string, std::string> RangeTexts() const;
    void SaveRangeTexts(const std::string& From, const std::string& To);

    // Where the last export went; empty when none did yet.
    std::string LastExportFolder() const;
    void SetLastExportFolder(const std::string& Folder);

private:
    QString Text(const char* Key) const;

    QSettings FSettings;
};

} // namespace vantreo
