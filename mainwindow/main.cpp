#include "tapplication.h"
#include "unit1.h"

int main(int argc, char *argv[]) {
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
