// The program's stored settings as one table: each entry of the section
// "Settings" with its parser, its formatter, its start value and how it
// reaches the program. They are read once when the main frame is created
// (after its panes exist) and written once when it closes; the visual style
// is written whenever it changes, the recent files with the rest.
#pragma once

#include "SettingsText.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class CMainFrame;
class QSettings;

struct SettingRow {
    const char* name;
    std::optional<settings::Numbers> (*parse)(std::string_view);
    std::string (*format)(const settings::Numbers&);
    // What the program has before anything is read; none for the window
    // placement, which is the window system's own.
    std::optional<settings::Numbers> start;
    void (*apply)(CMainFrame&, const settings::Numbers&);
    // The value to write; none when there is nothing to write (no active
    // view for the orientation).
    std::optional<settings::Numbers> (*collect)(CMainFrame&);
};

const std::vector<SettingRow>& settingsTable();
const SettingRow* findSetting(const char* name);

// The program's settings file: INI format, organisation "Tavik",
// application "Orvane" (tests point QSettings::setPath elsewhere first).
std::unique_ptr<QSettings> openSettings();

// Every entry that parses is applied; the others leave the program as it is.
void readSettings(CMainFrame& frame);
void writeSettings(CMainFrame& frame);

constexpr int kDefaultVisualStyle = 216;
// "ApplicationLook": 210..218, anything else gives the default.
int readVisualStyle();
void writeVisualStyle(int style);

// "Recent File List": "File1".."File16", the newest first.
QStringList readRecentFiles();
void writeRecentFiles(const QStringList& files);
