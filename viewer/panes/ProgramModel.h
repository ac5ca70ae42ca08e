// The lines of a program as a list model: a row per line, numbered, read
// from the file only when a view asks for the row; one line may be
// highlighted (the block the trace stands at).
#pragma once

#include "ProgramText.h"

#include <QAbstractListModel>

class ProgramModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Shows the program at path (nothing for an empty path); false when it
    // cannot be read, and the model is then empty.
    bool setProgram(const QString& path);
    const QString& program() const { return m_text.path(); }

    // The highlighted line, 1-based; 0 for none.
    void setHighlight(int line);
    int highlight() const { return m_highlight; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    ProgramText m_text;
    int m_highlight = 0;
    int m_digits = 1;
};
