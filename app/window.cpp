#include "window.h"

#include "commandline.h"
#include "openledger.h"
#include "startup.h"
#include "tapplication.h"
#include "unit1.h"
#include "windowoptions.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>

#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// The platforms Qt will try in turn, as -platform, QT_QPA_PLATFORM or Qt 6's default on Linux
// name them.
QStringList platformsTried(const QStringList &arguments) {
    QString platforms = cli::windowOptionValue(arguments, u"platform");
    if (platforms.isEmpty())
        platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platforms.isEmpty()) {
        platforms = qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
                            qgetenv("XDG_SESSION_TYPE") == QByteArrayView("wayland")
                        ? QStringLiteral("wayland;xcb")
                        : QStringLiteral("xcb");
    }
    return platforms.split(u';', Qt::SkipEmptyParts);
}

// Connects as the xcb platform would, and says why not if it cannot.
QString xServerProblem(const QString &displayArgument) {
    const QByteArray display =
        displayArgument.isEmpty() ? qgetenv("DISPLAY") : displayArgument.toLocal8Bit();
    if (display.isEmpty())
        return QStringLiteral("DISPLAY is not set");
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (answers)
        return {};
    return QStringLiteral("no X server answers at %1").arg(QString::fromLocal8Bit(display));
}

// Finds the compositor's socket as libwayland does, and says why not if it cannot.
QString waylandProblem() {
    // A socket handed over already connected can be taken only once: by the platform.
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return {};
    const QByteArray name = qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
                                ? qgetenv("WAYLAND_DISPLAY")
                                : QByteArrayLiteral("wayland-0");
    QByteArray path = name;
    if (!name.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return QStringLiteral("XDG_RUNTIME_DIR, where Wayland displays are, is not set");
        path = runtime + '/' + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    bool answers = false;
    if (path.size() < qsizetype(sizeof address.sun_path)) {
        std::copy(path.cbegin(), path.cend(), address.sun_path);
        const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        answers = socket != -1 && ::connect(socket, reinterpret_cast<const sockaddr *>(&address),
                                            sizeof address) == 0;
        if (socket != -1)
            ::close(socket);
    }
    if (answers)
        return {};
    return QStringLiteral("no Wayland compositor answers at %1").arg(QString::fromLocal8Bit(path));
}

// Empty when the platform Qt will pick for the window can be opened; otherwise why not. Platforms
// without a display of their own (offscreen, vnc, ...) are taken as they are.
QString displayProblem(const QStringList &arguments) {
    QStringList problems;
    // Qt tries the platforms in turn and takes the first that opens.
    for (const QString &platform : platformsTried(arguments)) {
        const QString name = platform.section(u':', 0, 0);
        QString problem;
        if (name == u"xcb")
            problem = xServerProblem(cli::windowOptionValue(arguments, u"display"));
        else if (name.startsWith(u"wayland"))
            problem = waylandProblem();
        if (problem.isEmpty())
            return {};
        problems.append(problem);
    }
    if (problems.isEmpty())
        return {};
    return problems.join(QStringLiteral("; "));
}

// The one line the user gets when no window can be shown, and the exit status.
int noDisplay(const QString &why) {
    std::fprintf(stderr,
                 "brackenfold: no display could be opened (%s); name one with "
                 "DISPLAY=host:number for X11 or WAYLAND_DISPLAY=name for Wayland\n",
                 qPrintable(why));
    std::fflush(stderr);
    return cli::Failure;
}

// What Qt says while its platform starts, held back: when the platform cannot start (one Qt
// has no plugin for, eglfs without a DRM device, ...) Qt ends with a fatal message, which
// would abort the program and leave a core file behind several lines of its own.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
QList<HeldMessage> heldMessages;
QtMessageHandler previousHandler = nullptr;
QString platformsNamed;

void holdWhileStarting(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    if (type == QtFatalMsg) {
        noDisplay(QStringLiteral("the platform %1 could not be started").arg(platformsNamed));
        // Nothing of the half-built application can be torn down safely.
        std::_Exit(cli::Failure);
    }
    heldMessages.append({type, QByteArray(context.category), text});
}

void passHeldMessages() {
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage &held : std::as_const(heldMessages)) {
        const QMessageLogContext context(nullptr, 0, nullptr, held.category.constData());
        qt_message_output(held.type, context, held.text);
    }
    heldMessages.clear();
}

} // namespace

int brackenfold_window_main(int *argc, char **argv) {
    const QStringList arguments = app::argumentsOf(*argc, argv);
    if (const QString problem = displayProblem(arguments); !problem.isEmpty())
        return noDisplay(problem);

    QStringList names;
    for (const QString &platform : platformsTried(arguments))
        names.append(platform.section(u':', 0, 0));
    platformsNamed = names.join(u" or ");
    previousHandler = qInstallMessageHandler(holdWhileStarting);
    TApplication application(*argc, argv);
    passHeldMessages();

    // Desktops match the running window to its menu entry by these: the Wayland app id and
    // the class part of the X11 WM_CLASS, which the .desktop file names as StartupWMClass.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.wendlecroft.Brackenfold"));
    QCoreApplication::setApplicationName(QStringLiteral("Brackenfold"));
    application.Initialize();
    application.SetTitle(QStringLiteral("Brackenfold"));
    if (const auto campaign = app::ledgerWindowCampaign(arguments)) {
        ledgerwindow::openLedger(*campaign);
        return application.exec();
    }
    application.CreateForm(Form1);
    return application.Run();
}
