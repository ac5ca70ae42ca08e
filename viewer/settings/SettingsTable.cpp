/*
 * Binds each named entry of the settings file to the program. A table row pairs a text parser and
 * formatter from SettingsText with an apply function and a collect function. The apply function
 * pushes parsed numbers into the main frame, the fe* state functions or the command host, and the
 * collect function reads them back. readSettings walks the rows in table order and applies an
 * entry only when its text parses; writeSettings writes only the rows whose collect yields a
 * value. Each read and write function opens its own store through openSettings, and the visual
 * style and recent files live outside the "Settings/" section under their own keys.
 */
#include "SettingsTable.h"

#include "../frame/CMainFrame.h"
#include "../plugins/CommandHost.h"
#include "../plugins/CommandSettings.h"
#include "../view/COrvaneView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <cstring>
#include <fendal.h>

namespace {

using settings::Numbers;

constexpr int kRecentFileCount = 16;
const QString kSection = QStringLiteral("Settings/");

// The count follows the list length, so each list passed here must hold at most 16 values, the
// size of v.
Numbers numbers(std::initializer_list<double> values) {
    Numbers n;
    for (double v : values) n.v[std::size_t(n.count++)] = v;
    return n;
}

// [SECTION] Window placement
// Show states as the placement keeps them.
constexpr int kShowNormal = 1, kShowMinimised = 2, kShowMaximised = 3;
// Bit in the first field that says the window goes back maximised; collectWindowPos sets it
// exactly when the frame is maximised.
constexpr int kFlagRestoreMaximised = 2;

void applyWindowPos(CMainFrame& frame, const Numbers& n) {
    // Fields 6 to 9 hold left, top, right and bottom with right and bottom exclusive, while
    // QRect's two-point form takes inclusive corners, hence the -1: left 100 and right 900 give a
    // width of 800.
    const QRect rect(QPoint(int(n.v[6]), int(n.v[7])), QPoint(int(n.v[8]) - 1, int(n.v[9]) - 1));
    // A window placed where no screen is any more would be out of reach.
    bool reachable = false;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect shared = screen->availableGeometry().intersected(rect);
        // A screen must share at least 50 x 50 pixels of its available area; a window with only 30
        // pixels showing on any screen is not placed, which leaves placement to the window system.
        if (shared.width() >= 50 && shared.height() >= 50) reachable = true;
    }
    if (!reachable) return;
    // The show state is always normal: a window is never started minimised.
    frame.setWindowState(Qt::WindowNoState);
    // The geometry is set while the state is normal and maximising comes after, so the stored
    // rectangle is the one the window returns to. Field 1, the show state, is not read.
    frame.setGeometry(rect);
    if (int(n.v[0]) & kFlagRestoreMaximised) frame.setWindowState(Qt::WindowMaximized);
}

std::optional<Numbers> collectWindowPos(CMainFrame& frame) {
    const bool maximised = frame.isMaximized();
    // A maximised or minimised frame reports its normal geometry, so the written rectangle is
    // always the restore rectangle.
    const QRect rect = maximised || frame.isMinimized() ? frame.normalGeometry() : frame.geometry();
    // Returning nothing leaves the file's older value in place.
    if (rect.isEmpty()) return std::nullopt;
    const int show = frame.isMinimized() ? kShowMinimised
                     : maximised         ? kShowMaximised
                                         : kShowNormal;
    // Fields 2 to 5 are written as -1 and never read back. The +1 makes right and bottom exclusive
    // again, undoing the -1 in applyWindowPos: right() 899 is written as 900.
    return numbers({double(maximised ? kFlagRestoreMaximised : 0), double(show), -1, -1, -1, -1,
                    double(rect.left()), double(rect.top()), double(rect.right() + 1),
                    double(rect.bottom() + 1)});
}

// [SECTION] Display switches
void applyViewMenu(CMainFrame& frame, const Numbers& n) {
    // The status bar is only ever hidden here; a 1 leaves it as the frame has it, and field 0 is
    // not read.
    if (n.v[1] == 0) frame.statusBar()->hide();
    // Values other than 0 and 1 are skipped, so a hand-edited 2 leaves that flag as the program
    // had it.
    auto flag = [&](int i, void (*set)(int)) {
        if (n.v[std::size_t(i)] == 0 || n.v[std::size_t(i)] == 1) set(int(n.v[std::size_t(i)]));
    };
    flag(2, feSetCoorSysFlag);
    flag(3, feSetBackGradationFlag);
    flag(4, feSetViewSizeFlag);
}

std::optional<Numbers> collectViewMenu(CMainFrame& frame) {
    // Field 0 is always written as 0; field 1 is 1 while the status bar is shown.
    return numbers({0, frame.statusBar()->isHidden() ? 0.0 : 1.0, double(feGetCoorSysFlag()),
                    double(feGetBackGradationFlag()), double(feGetViewSizeFlag())});
}

// [SECTION] Pick filters and colours
void applySelectionFilter(CMainFrame&, const Numbers& n) {
    for (int i = 0; i < 8; ++i) {
        // Both the base filter and the current filter take the stored value, so after reading the
        // two agree; only the base filters are collected.
        feSetBaseFilterFlag(i, int(n.v[std::size_t(i)]));
        feSetFilterFlag(i, int(n.v[std::size_t(i)]));
    }
}

std::optional<Numbers> collectSelectionFilter(CMainFrame&) {
    Numbers n;
    for (int i = 0; i < 8; ++i) n.v[std::size_t(n.count++)] = feGetBaseFilterFlag(i);
    return n;
}

void applyCopiedColor(CMainFrame&, const Numbers& n) {
    float rgba[4];
    // parseCopiedColor has already limited each component to 0..1.
    for (int i = 0; i < 4; ++i) rgba[i] = float(n.v[std::size_t(i)]);
    feSetCopiedColor(rgba);
}

std::optional<Numbers> collectCopiedColor(CMainFrame&) {
    float rgba[4];
    feGetCopiedColor(rgba);
    return numbers({rgba[0], rgba[1], rgba[2], rgba[3]});
}

void applyCustomColors(CMainFrame&, const Numbers& n) {
    unsigned colors[16];
    // parseCustomColors limits each value to 0..0xFFFFFF, so the conversion to unsigned is exact.
    for (int i = 0; i < 16; ++i) colors[i] = unsigned(n.v[std::size_t(i)]);
    feSetCustColors(colors);
}

std::optional<Numbers> collectCustomColors(CMainFrame&) {
    const unsigned* colors = feGetCustColors();
    Numbers n;
    // Only colour bits go out, so what is written always reads back.
    for (int i = 0; i < 16; ++i) n.v[std::size_t(n.count++)] = colors[i] & 0xFFFFFFu;
    return n;
}

// [SECTION] Orientation and dialogs
void applyViewMatrix(CMainFrame& frame, const Numbers& n) {
    // The 16 values go straight into the frame's orientation buffer, whether or not a view is
    // active.
    std::copy_n(n.v.begin(), 16, frame.savedOrientation());
}

std::optional<Numbers> collectViewMatrix(CMainFrame& frame) {
    // Without an active view nothing is written, and the file keeps the last orientation it held.
    if (!frame.activeView()) return std::nullopt;
    Numbers n;
    for (int i = 0; i < 16; ++i) n.v[std::size_t(n.count++)] = frame.savedOrientation()[i];
    return n;
}

// The command host keeps where its list and question dialogs stand.
void applyDialogPos(CMainFrame& frame, const Numbers& n) {
    DialogPositions& positions = frame.commandHost().positions();
    positions.list = QPoint(int(n.v[0]), int(n.v[1]));
    positions.question = QPoint(int(n.v[2]), int(n.v[3]));
}

std::optional<Numbers> collectDialogPos(CMainFrame& frame) {
    const DialogPositions& p = frame.commandHost().positions();
    return numbers(
        {double(p.list.x()), double(p.list.y()), double(p.question.x()), double(p.question.y())});
}

// A default-constructed DialogPositions supplies the start values of the DialogPos row.
const DialogPositions kDefaults;

} // namespace

const std::vector<SettingRow>& settingsTable() {
    using namespace settings;
    // Built once, on the first call. The row order is the order in which entries are applied and
    // written. ViewMatrix starts as the identity, and WindowPos has no start value.
    static const std::vector<SettingRow> table = {
        {"WindowPos", parseWindowPos, formatWindowPos, std::nullopt, applyWindowPos,
         collectWindowPos},
        {"ViewMenu", parseViewMenu, formatViewMenu, numbers({0, 1, 1, 1, 1}), applyViewMenu,
         collectViewMenu},
        {"SelectionFilter", parseSelectionFilter, formatSelectionFilter,
         numbers({0, 0, 1, 1, 1, 1, 1, 1}), applySelectionFilter, collectSelectionFilter},
        {"CopiedColor", parseCopiedColor, formatCopiedColor, numbers({0, 0, 0, 1}),
         applyCopiedColor, collectCopiedColor},
        {"ViewMatrix", parseViewMatrix, formatViewMatrix,
         numbers({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), applyViewMatrix,
         collectViewMatrix},
        {"DialogPos", parseDialogPos, formatDialogPos,
         numbers({double(kDefaults.list.x()), double(kDefaults.list.y()),
                  double(kDefaults.question.x()), double(kDefaults.question.y())}),
         applyDialogPos, collectDialogPos},
        {"CColorDialog", parseCustomColors, formatCustomColors,
         numbers({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), applyCustomColors,
         collectCustomColors},
    };
    return table;
}

const SettingRow* findSetting(const char* name) {
    // An exact, case-sensitive name match; the first matching row wins, and an unknown name gives
    // nullptr.
    for (const SettingRow& row : settingsTable())
        if (std::strcmp(row.name, name) == 0) return &row;
    return nullptr;
}

std::unique_ptr<QSettings> openSettings() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("Tavik"), QStringLiteral("Orvane"));
}

void readSettings(CMainFrame& frame) {
    const auto store = openSettings();
    for (const SettingRow& row : settingsTable()) {
        // The key is the row name under the section, such as "Settings/ViewMenu".
        const QVariant value = store->value(kSection + QLatin1String(row.name));
        // A value that is no plain string (a list, say) is not ours.
        if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray)
            continue;
        // The text goes to the Qt-free parsers as UTF-8 bytes. A failed parse skips apply, so that
        // part of the frame stays as it was.
        const QByteArray text = value.toString().toUtf8();
        if (const auto parsed = row.parse(std::string_view(text.constData(), text.size())))
            row.apply(frame, *parsed);
    }
}

void writeSettings(CMainFrame& frame) {
    const auto store = openSettings();
    // A row whose collect yields nothing is not written, so the file keeps its older value for
    // that entry.
    for (const SettingRow& row : settingsTable())
        if (const auto value = row.collect(frame))
            store->setValue(kSection + QLatin1String(row.name),
                            QString::fromStdString(row.format(*value)));
}

int readVisualStyle() {
    bool ok = false;
    const int style = openSettings()->value(QStringLiteral("ApplicationLook")).toInt(&ok);
    // A text that is not an integer fails toInt, and 220 is out of range; both give
    // kDefaultVisualStyle.
    return ok && style >= 210 && style <= 218 ? style : kDefaultVisualStyle;
}

void writeVisualStyle(int style) {
    openSettings()->setValue(QStringLiteral("ApplicationLook"), style);
}

QStringList readRecentFiles() {
    const auto store = openSettings();
    QStringList files;
    // Empty and repeated entries are dropped while order is kept: File1=a, File2=a, File3=b gives
    // a, b.
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const QString file =
            store->value(QStringLiteral("Recent File List/File%1").arg(i)).toString();
        if (!file.isEmpty() && !files.contains(file)) files << file;
    }
    return files;
}

void writeRecentFiles(const QStringList& files) {
    const auto store = openSettings();
    // The whole group is removed first so that keys beyond the new list's length do not linger; at
    // most 16 are written.
    store->remove(QStringLiteral("Recent File List"));
    for (int i = 0; i < files.size() && i < kRecentFileCount; ++i)
        store->setValue(QStringLiteral("Recent File List/File%1").arg(i + 1), files[i]);
}
