// The whole-program check from the window's side: it queues the check of
// the selected path as a background job, lists what the job found in the
// output pane's error list, and takes the user to a finding when its line
// is double-clicked: the tool moves there, the checks run so the alarm
// colour shows, and the block is shown in the status text.
#pragma once

#include "../jobs/JobQueue.h"

#include <QObject>

class CMainFrame;
class QListWidget;
class QListWidgetItem;

class ProgramCheck : public QObject {
    Q_OBJECT
public:
    ProgramCheck(CMainFrame& frame, QListWidget& errors);

    // Queues the check of the selected path, or of the only one; when
    // there is none to take, the status text says so.
    void start();
    // The job ended: its findings replace those of the last check in the
    // error list, and the status text sums them up.
    void collected(const JobQueue::Finished& done);
    // Takes the user to the finding of a line of the error list; lines
    // that are no findings are left alone. Returns whether it did.
    bool showFinding(const QListWidgetItem& item);

private:
    CMainFrame& m_frame;
    QListWidget& m_errors;
};
