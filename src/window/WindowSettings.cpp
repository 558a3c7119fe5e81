/*
 * Keeps the window's remembered state in one settings store: view choices, window geometry, recent
 * folders, the range's texts and the last export folder. Each getter reads back what its Save or
 * Set call wrote, and a text read of a key never written gives an empty string. Choices are stored
 * as text through value functions and read back through StartChoices, which also weighs the
 * command line's low-noise choice.
 */
#include "window/WindowSettings.h"

#include "window/RecentFolders.h"
#include "components/Paths.h"

#include <QStringList>

namespace vantreo {

// A key never written reads as an empty string.
QString TWindowSettings::Text(const char* Key) const {
    return FSettings.value(Key).toString();
}

TViewChoices TWindowSettings::Choices(bool LowNoiseOnCommandLine) const {
    return StartChoices([this](const char* Key) { return Text(Key).toStdString(); },
                        LowNoiseOnCommandLine);
}

void TWindowSettings::SaveChoices(const TViewChoices& Choices) {
    FSettings.setValue(SettingsKey::PolarPlot, PolarPlotValue(Choices.PolarByElevation));
    FSettings.setValue(SettingsKey::SignalRange, SignalRangeValue(Choices.LowNoiseOnly));
    FSettings.setValue(SettingsKey::SmoothAzimuth, BoolValue(Choices.SmoothAzimuth));
    FSettings.setValue(SettingsKey::WatchForNewPasses, BoolValue(Choices.WatchForNewPasses));
}

// Empty until saved; the window restores its geometry only when this is not empty.
QByteArray TWindowSettings::Geometry() const {
    return FSettings.value(SettingsKey::WindowGeometry).toByteArray();
}

void TWindowSettings::SaveGeometry(const QByteArray& Geometry) {
    FSettings.setValue(SettingsKey::WindowGeometry, Geometry);
}

std::vector<std::string> TWindowSettings::RecentFolders() const {
    std::vector<std::string> Folders;
    for (const QString& Folder : FSettings.value(SettingsKey::RecentFolders).toStringList())
        Folders.push_back(Folder.toStdString());
    return Folders;
}

// The stored list is read, passed through WithRecentFolder with Folder, and written back whole.
void TWindowSettings::FolderShown(const std::string& Folder) {
    QStringList Stored;
    for (const std::string& Entry : WithRecentFolder(RecentFolders(), Folder))
        Stored.push_back(QString::fromStdString(Entry));
    FSettings.setValue(SettingsKey::RecentFolders, Stored);
    // The program's own folder is where it starts anyway; an installed one
    // starts over the folder read last that is not its own.
    if (!SameFolderPath(Folder, ExecutableFolder()))
        FSettings.setValue(SettingsKey::LastFolder, QString::fromStdString(Folder));
}

// From first, To second; both are empty until SaveRangeTexts has run.
std::pair<std::string, std::string> TWindowSettings::RangeTexts() const {
    return {Text(SettingsKey::RangeFrom).toStdString(), Text(SettingsKey::RangeTo).toStdString()};
}

void TWindowSettings::SaveRangeTexts(const std::string& From, const std::string& To) {
    FSettings.setValue(SettingsKey::RangeFrom, QString::fromStdString(From));
    FSettings.setValue(SettingsKey::RangeTo, QString::fromStdString(To));
}

std::string TWindowSettings::LastExportFolder() const {
    return Text(SettingsKey::LastExportFolder).toStdString();
}

void TWindowSettings::SetLastExportFolder(const std::string& Folder) {
    FSettings.setValue(SettingsKey::LastExportFolder, QString::fromStdString(Folder));
}

} // namespace vantreo
