// The command list: one line a plug-in, drawn in the plug-in's colour with
// black or white text, the picture of the selected line above, and the
// buttons "終了", "キャンセル" and "適用". A modeless dialog; the host decides
// what its buttons do.
#pragma once

#include "HostDialog.h"

class CommandHost;
class QLabel;
class QListWidget;
class QPushButton;

class CListDlg : public HostDialog {
    Q_OBJECT
public:
    // Owner-drawn line data: the plug-in's table index and its colour.
    enum Role { IndexRole = Qt::UserRole + 1, ColourRole };
    // Height of one line in pixels, at least.
    static constexpr int kLineHeight = 15;

    CListDlg(CommandHost& host, QWidget* parent);

    // Adds a line for table index with the title and its colour.
    void addLine(int index, const QString& title, const QColor& colour);
    QListWidget* lines() const { return m_lines; }
    QLabel* picture() const { return m_picture; }
    // The table index of the selected line, -1 for none.
    int selectedIndex() const;
    // Runs the selected line, as "適用" and a double click do.
    void runSelected();

    // Text colour on a background: black when red + green + blue exceeds
    // 382, otherwise white.
    static QColor textColourOn(const QColor& background);
    // The frame of a selected line: grey 64 on light, 191 on dark colours.
    static QColor frameColourOn(const QColor& background);

protected:
    void cancelled() override;
    void accepted() override;

private:
    void showPictureOf(int index);

    CommandHost& m_host;
    QLabel* m_picture = nullptr;
    QListWidget* m_lines = nullptr;
};
