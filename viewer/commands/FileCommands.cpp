// Handlers of the file and application commands.
#include "../document/COrvaneDoc.h"
#include "../frame/CMainFrame.h"
#include "../frame/HelpWindow.h"
#include "../view/COrvaneView.h"
#include "CommandHandlers.h"
#include "CommandIds.h"

#include <QApplication>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace handlers {

void fileNew(CMainFrame& frame, int) { frame.document().onNewDocument(); }

void fileOpen(CMainFrame& frame, int) { frame.document().chooseAndOpen(); }

void fileSave(CMainFrame& frame, int) { frame.document().save(); }
void fileSaveAs(CMainFrame& frame, int) { frame.document().saveAs(); }
void fileImport(CMainFrame& frame, int) { frame.document().chooseAndImport(); }
void fileInitialise(CMainFrame& frame, int) { frame.document().initialise(); }

void print(CMainFrame& frame, int id) {
    COrvaneView* view = frame.activeView();
    if (!view) return;
    // One printer for the session, so the page set-up holds for later prints.
    static QPrinter printer(QPrinter::ScreenResolution);
    // 300 dots per inch: sharp on paper, and a page renders in a fraction of
    // a second where the printer's full resolution takes seconds.
    printer.setResolution(300);
    switch (id) {
    case cmd::FilePrintSetup: {
        QPageSetupDialog dialog(&printer, &frame);
        dialog.exec();
        break;
    }
    case cmd::FilePrintDirect: view->printTo(printer); break;
    case cmd::FilePrintPreview: {
        QPrintPreviewDialog dialog(&printer, &frame);
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, view,
                         [view](QPrinter* p) { view->printTo(*p); });
        dialog.exec();
        break;
    }
    default: {
        QPrintDialog dialog(&printer, &frame);
        if (dialog.exec() == QDialog::Accepted) view->printTo(printer);
        break;
    }
    }
}

void appExit(CMainFrame& frame, int) { frame.close(); }

void appAbout(CMainFrame& frame, int) {
    QMessageBox::about(&frame, QStringLiteral("Orvane のバージョン情報"),
                       QStringLiteral("<b>Orvane</b> %1<br>NC プログラムのビューアとチェッカー")
                           .arg(QApplication::applicationVersion()));
}

void help(CMainFrame& frame, int) { showHelpWindow(&frame); }

} // namespace handlers
