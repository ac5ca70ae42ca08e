// The program pane "プログラム": the text of the traced path's program (or,
// without a trace, of the path last picked or loaded) with line numbers.
// The block the trace stands at is highlighted and kept in sight as the
// trace steps; a click on a line moves the trace there (starting one when
// none runs) with the tool, the status text and the checks following as
// after a trace step.
#pragma once

#include <QDockWidget>
#include <QString>
#include <memory>

class CMainFrame;
class ProgramModel;
class QListView;
class RecordLines;

class CProgramView : public QDockWidget {
    Q_OBJECT
public:
    explicit CProgramView(CMainFrame& frame);
    ~CProgramView() override;

    // Shows the program of CL path pathTag (nothing when it is 0 or has
    // none); a path already shown is kept as it is.
    void showPath(unsigned pathTag);
    unsigned shownPath() const { return m_path; }
    QString program() const;
    // Highlights the line of the trace position and scrolls it into view.
    void followTrace();
    // The idle pass: the traced path, or a path loaded since, is shown.
    void refresh();
    // A click on a view at device pixel (x, y) of a width x height window
    // with the given extent (the view's context current): the move of a
    // path drawn within pixels of it is shown with its line.
    bool selectAt(int x, int y, int width, int height, double* windowCentre, double viewSize,
                  double pixels);
    // What a click on line does.
    void clickLine(int line);
    int highlightedLine() const;
    // The line of move record (1 = first) of the shown path, 0 for none.
    unsigned lineOfMove(unsigned move) const;
    QListView* lineList() const { return m_list; }
    // Highlights line (1 = first, 0 for none) and scrolls to it when it is
    // another than the one highlighted.
    void highlight(int line);

private:
    CMainFrame& m_frame;
    ProgramModel* m_model = nullptr;
    QListView* m_list = nullptr;
    unsigned m_path = 0;
    unsigned m_newest = 0; // the newest path at the last idle pass, and its program
    QString m_newestProgram;
    bool m_following = false; // the highlight shows a trace position
    std::unique_ptr<RecordLines> m_lines;
};
