/*
 * Shows a ProgramText as a flat list model: setProgram resets the whole model and drops the
 * highlight, data formats each row with a right-aligned line number, and setHighlight repaints
 * only the old and new highlighted rows.
 */
#include "ProgramModel.h"

#include <QApplication>
#include <QPalette>

bool ProgramModel::setProgram(const QString& path) {
    beginResetModel();
    m_highlight = 0;
    const bool ok = !path.isEmpty() && m_text.open(path);
    // A failed or empty path closes the text, so the model ends up empty instead of showing the
    // previous program.
    if (!ok) m_text.close();
    m_digits = int(QString::number(m_text.lineCount()).size());
    endResetModel();
    return ok;
}

void ProgramModel::setHighlight(int line) {
    // Any number outside 1..lineCount clears the highlight.
    if (line < 0 || line > m_text.lineCount()) line = 0;
    if (line == m_highlight) return;
    const int old = m_highlight;
    m_highlight = line;
    // Both rows are repainted, and row 0 ("none") is skipped.
    for (int changed : {old, line})
        if (changed > 0) emit dataChanged(index(changed - 1), index(changed - 1));
}

int ProgramModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_text.lineCount();
}

QVariant ProgramModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_text.lineCount()) return {};
    const int line = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
        return QStringLiteral("%1  %2").arg(line, m_digits).arg(m_text.line(line));
    case Qt::BackgroundRole:
        if (line == m_highlight) return QApplication::palette().color(QPalette::Highlight);
        break;
    case Qt::ForegroundRole:
        if (line == m_highlight) return QApplication::palette().color(QPalette::HighlightedText);
        break;
    default: break;
    }
    return {};
}
