#include "commandline.h"
#include "startup.h"
#include "window.h"

#include <QCoreApplication>
#include <QLibrary>

#include <cstdio>

int main(int argc, char *argv[]) {
    app::reopenClosedStandardStreams();

    // Decided before any GUI object exists: the command line must run where no display
    // is, and starts as fast as a program of Qt Core alone, since scripts call it often.
    const QStringList arguments = app::argumentsOf(argc, argv);
    if (app::wantsCommandLine(arguments)) {
        QCoreApplication application(argc, argv);
        // As the application left them, read as the command line reads them: Qt's own
        // reading would turn bytes that are not UTF-8 into U+FFFD and drop a byte-order mark.
        return cli::run(app::argumentsOf(argc, argv), app::campaignCommands);
    }

    QLibrary window(app::windowLibraryPath());
    const auto windowMain =
        reinterpret_cast<BrackenfoldWindowMain>(window.resolve(BRACKENFOLD_WINDOW_ENTRY));
    if (!windowMain) {
        std::fprintf(stderr, "brackenfold: the window could not be loaded: %s\n",
                     qPrintable(window.errorString()));
        return cli::Failure;
    }
    return windowMain(&argc, argv);
}
