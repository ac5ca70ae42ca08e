/*
 * Keeps the list and question dialog positions as one colon-separated string in the user's INI
 * settings, and falls back to the defaults when the entry is missing or malformed.
 */
#include "CommandSettings.h"

#include <QSettings>
#include <QStringList>

namespace {
const QString kGroup = QStringLiteral("Settings");
const QString kDialogPos = QStringLiteral("DialogPos");
} // namespace

std::optional<DialogPositions> parseDialogPositions(const QString& text) {
    QStringList parts = text.split(QLatin1Char(':'));
    // Example: "10:20:30:40:" splits into five parts, the last one empty; it is dropped, leaving
    // four.
    if (!parts.isEmpty() && parts.last().trimmed().isEmpty()) parts.removeLast();
    if (parts.size() != 4) return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // toInt fails on anything but an integer that fits an int, and then the whole text is
        // refused.
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) return std::nullopt;
    }
    DialogPositions positions;
    positions.list = QPoint(values[0], values[1]);
    positions.question = QPoint(values[2], values[3]);
    return positions;
}

QString formatDialogPositions(const DialogPositions& positions) {
    return QStringLiteral("%1:%2:%3:%4")
        .arg(positions.list.x())
        .arg(positions.list.y())
        .arg(positions.question.x())
        .arg(positions.question.y());
}

DialogPositions readDialogPositions() {
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tavik"),
                       QStringLiteral("Orvane"));
    settings.beginGroup(kGroup);
    // A missing entry reads as an empty string, which splits into one part and so gives the
    // defaults.
    return parseDialogPositions(settings.value(kDialogPos).toString()).value_or(DialogPositions{});
}

void writeDialogPositions(const DialogPositions& positions) {
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tavik"),
                       QStringLiteral("Orvane"));
    settings.beginGroup(kGroup);
    // The QSettings object writes the value when it is destroyed at the end of this function.
    settings.setValue(kDialogPos, formatDialogPositions(positions));
}
