#include "commandline.h"
#include "startup.h"
#include "tapplication.h"
#include "unit1.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[]) {
    cli::reopenClosedStandardStreams();

    // Decided before any GUI object exists: the command line must run where no display
    // is, and the window must not be left to Qt's abort when none can be opened.
    const QStringList arguments = cli::argumentsOf(argc, argv);
    if (cli::wantsCommandLine(arguments)) {
        QCoreApplication application(argc, argv);
        return cli::run(QCoreApplication::arguments());
    }
    if (const QString problem = cli::displayProblem(arguments); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return cli::Failure;
    }

    TApplication application(argc, argv);
    // Desktops match the running window to its menu entry by these: the Wayland app id and
    // the class part of the X11 WM_CLASS, which the .desktop file names as StartupWMClass.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.wendlecroft.Brackenfold"));
    QCoreApplication::setApplicationName(QStringLiteral("Brackenfold"));
    application.Initialize();
    application.SetTitle(QStringLiteral("Brackenfold"));
    application.CreateForm(Form1);
    return application.Run();
}
