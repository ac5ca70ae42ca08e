// Orvane: the viewer and checker of NC milling programs.
#include "COrvaneApp.h"

#include <QCommandLineParser>

// Runs before the application object exists, so whatever it prepares is in place when COrvaneApp's
// constructor runs.
int main(int argc, char** argv) {
    COrvaneApp::prepareGraphics();
    COrvaneApp app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Orvane: NC program viewer and checker"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("files"),
                                 QStringLiteral("NC programs, models or a scene file to open"));
    // process() prints the help and quits on --help, and also quits on an unknown option, before
    // initInstance is reached.
    parser.process(app);
    if (!app.initInstance()) return 1;
    // The positional names, possibly none, are opened only after initialisation has succeeded.
    app.openStartFiles(parser.positionalArguments());
    return app.exec();
}
