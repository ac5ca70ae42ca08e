/*
 * Builds the command list dialog: a fixed 240 x 160 picture label above a list whose lines
 * LineDelegate paints from the IndexRole and ColourRole data set by addLine. Each change of the
 * current row shows the host table's picture for the selected line's index. A double-click, the
 * apply button and accepted all go through runSelected, which hands the index to the host. The
 * first button asks the host to close the list with false, and cancelled asks it to close with
 * true.
 */
#include "CListDlg.h"

#include "CommandHost.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kPictureWidth = 240;
constexpr int kPictureHeight = 160;

// Draws a line as the list always looked: the plug-in's colour as the
// background, the title 1 pixel in from the top-left, and a frame around the
// selected line instead of the style's highlight.
class LineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QColor background = index.data(CListDlg::ColourRole).value<QColor>();
        painter->save();
        painter->fillRect(option.rect, background);
        painter->setPen(CListDlg::textColourOn(background));
        painter->setFont(option.font);
        // The text is inset 1 pixel from the left, top and right edges and is not clipped at the
        // bottom.
        painter->drawText(option.rect.adjusted(1, 1, -1, 0), Qt::AlignLeft | Qt::AlignTop,
                          index.data(Qt::DisplayRole).toString());
        const bool selected = option.state & QStyle::State_Selected;
        // An unselected line draws its frame in its own background colour, which paints over a
        // frame left from an earlier selection.
        painter->setPen(selected ? CListDlg::frameColourOn(background) : background);
        // Shrinking by one pixel keeps the outline inside the line's rectangle.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
    // The line height of old, or more where the font needs it: Japanese
    // titles in 15 pixels lose their lower strokes.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The style's width is kept, and the height is at least kLineHeight: a font 16 pixels high
        // gives 18.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(),
                     std::max(CListDlg::kLineHeight, option.fontMetrics.height() + 2));
    }
};

} // namespace

CListDlg::CListDlg(CommandHost& host, QWidget* parent)
    : HostDialog(QStringLiteral("listDialog310"), QStringLiteral("Commands"), parent),
      m_host(host) {
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("picture1001"));
    m_picture->setFixedSize(kPictureWidth, kPictureHeight);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setAccessibleName(QStringLiteral("Commands"));

    m_lines = new QListWidget(this);
    m_lines->setObjectName(QStringLiteral("list1002"));
    m_lines->setItemDelegate(new LineDelegate(m_lines));
    // All lines take the height of the first, which holds because every line shares one font and
    // delegate.
    m_lines->setUniformItemSizes(true);
    // At least 12 lines of kLineHeight are visible, 180 pixels.
    m_lines->setMinimumSize(340, 12 * kLineHeight);
    m_lines->setAccessibleName(QStringLiteral("Commands"));
    // Selection changes redraw the old and new lines, which moves the frame.
    connect(m_lines, &QListWidget::currentRowChanged, this,
            [this](int) { showPictureOf(selectedIndex()); });
    connect(m_lines, &QListWidget::itemDoubleClicked, this, [this] { runSelected(); });

    const Buttons buttons = addButtons(QStringLiteral("終了"), 1000);
    connect(buttons.first, &QPushButton::clicked, this, [this] { m_host.closeList(false); });
    connect(buttons.apply, &QPushButton::clicked, this, [this] { runSelected(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_picture, 0, Qt::AlignHCenter);
    layout->addWidget(m_lines, 1);
    layout->addLayout(buttons.row);
    showPictureOf(-1);
}

void CListDlg::addLine(int index, const QString& title, const QColor& colour) {
    auto* item = new QListWidgetItem(title, m_lines);
    item->setData(IndexRole, index);
    item->setData(ColourRole, colour);
}

int CListDlg::selectedIndex() const {
    const QListWidgetItem* item = m_lines->currentItem();
    // A current item can exist without being selected, for instance after a deselecting click, and
    // then there is no selection.
    return item && item->isSelected() ? item->data(IndexRole).toInt() : -1;
}

void CListDlg::runSelected() {
    const int index = selectedIndex();
    if (index >= 0) m_host.runPlugin(index);
}

QColor CListDlg::textColourOn(const QColor& background) {
    // The sum ranges over 0..765: (200, 200, 0) sums to 400 and gets black text, while (100, 100,
    // 100) sums to 300 and gets white.
    return background.red() + background.green() + background.blue() > 382 ? Qt::black : Qt::white;
}

QColor CListDlg::frameColourOn(const QColor& background) {
    // The same threshold as textColourOn gives a dark frame on light colours and a light frame on
    // dark ones.
    const int grey = background.red() + background.green() + background.blue() > 382 ? 64 : 191;
    return QColor(grey, grey, grey);
}

void CListDlg::showPictureOf(int index) {
    const QImage& image = m_host.table().pictureOf(index);
    // A null image clears the label, as for index -1 before any line is selected.
    if (image.isNull()) {
        m_picture->clear();
        return;
    }
    // The picture is scaled to fit 240 x 160 with its shape kept, so 480 x 480 becomes 160 x 160.
    m_picture->setPixmap(QPixmap::fromImage(
        image.scaled(m_picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// The window's close button is "キャンセル"; the host closes the dialog.
void CListDlg::cancelled() { m_host.closeList(true); }

// Accepting runs the selected line just as apply does, and closing the dialog is left to the host.
void CListDlg::accepted() { runSelected(); }
