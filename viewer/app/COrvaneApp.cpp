#include "COrvaneApp.h"

#include "../document/COrvaneDoc.h"
#include "../frame/CMainFrame.h"
#include "Prompter.h"
#include "WorkingFile.h"

#include <QFile>
#include <QSurfaceFormat>
#include <fendal.h>

void COrvaneApp::prepareGraphics() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Version 2.1 with the compatibility profile: a higher version without
    // the deprecated functions would give a core context in which display
    // lists silently draw nothing. Multisampling would break depth reads.
    QSurfaceFormat format;
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setAlphaBufferSize(8);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setSamples(0);
    QSurfaceFormat::setDefaultFormat(format);
}

COrvaneApp::COrvaneApp(int& argc, char** argv, StartOptions options)
    : QApplication(argc, argv), m_options(std::move(options)) {
    setOrganizationName(QStringLiteral("Tavik"));
    setApplicationName(QStringLiteral("Orvane"));
    m_workingFile =
        m_options.workingFile.isEmpty() ? workingFileForThisProgram() : m_options.workingFile;
    // A missing working file leaves the default scene.
    QByteArray name = QFile::encodeName(m_workingFile);
    feViewStart(name.data());
}

COrvaneApp::~COrvaneApp() {
    closeMainFrame();
    QByteArray name = QFile::encodeName(m_workingFile);
    feViewEnd(name.data());
}

bool COrvaneApp::initInstance() {
    Prompter* prompter = m_options.prompter;
    if (!prompter) {
        m_ownPrompter = std::make_unique<DialogPrompter>();
        prompter = m_ownPrompter.get();
    }
    m_frame = std::make_unique<CMainFrame>(m_workingFile, *prompter);
    // The first document: like New, it restarts the session from the
    // working file so the scene stays and the undo history starts empty.
    m_frame->document().onNewDocument();
    if (m_options.show) m_frame->show();
    return true;
}

void COrvaneApp::openStartFiles(const QStringList& files) {
    if (m_frame) m_frame->openDroppedFiles(files);
}

void COrvaneApp::closeMainFrame() {
    if (!m_frame) return;
    m_frame->close();
    m_frame.reset();
}
