#include "startup.h"

#include <QByteArray>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace cli {

namespace {

struct WindowOption {
    const char *name;
    bool takesValue;
};

// The options that QCoreApplication, QGuiApplication, QApplication and the xcb platform take
// from the command line, each also with two dashes; -style, -stylesheet and -qmljsdebugger
// also as -name=value.
constexpr WindowOption windowOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"geometry", true},
    {"qwindowtitle", true},    {"title", true},
    {"qwindowicon", true},     {"icon", true},
    {"session", true},         {"style", true},
    {"stylesheet", true},      {"qmljsdebugger", true},
    {"display", true},         {"name", true},
    {"visual", true},          {"reverse", false},
    {"testability", false},    {"widgetcount", false},
    {"nograb", false},         {"dograb", false},
    {"qdevel", false},         {"qdebug", false},
};
constexpr const char *windowOptionsWithEquals[] = {"style=", "stylesheet=", "qmljsdebugger="};

// The name of a window option that the argument is, without its dashes; empty for any other
// argument.
QString windowOptionName(const QString &argument, bool *takesValue) {
    if (!argument.startsWith(u'-'))
        return {};
    const QString name = argument.mid(argument.startsWith(u"--") ? 2 : 1);
    for (const WindowOption &option : windowOptions) {
        if (name == QLatin1StringView(option.name)) {
            *takesValue = option.takesValue;
            return name;
        }
    }
    for (const char *prefix : windowOptionsWithEquals) {
        if (name.startsWith(QLatin1StringView(prefix))) {
            *takesValue = false;
            return name;
        }
    }
    return {};
}

// The last value given to a window option, as Qt takes it; empty if none.
QString windowOptionValue(const QStringList &arguments, QStringView wanted) {
    QString value;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        bool takesValue = false;
        const QString name = windowOptionName(arguments.at(i), &takesValue);
        if (name.isEmpty() || !takesValue)
            continue;
        if (name == wanted && i + 1 < arguments.size())
            value = arguments.at(i + 1);
        ++i;
    }
    return value;
}

// What Qt 6 on Linux does when neither -platform nor QT_QPA_PLATFORM names a platform.
QString defaultPlatforms() {
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
        qgetenv("XDG_SESSION_TYPE") == QByteArrayView("wayland"))
        return QStringLiteral("wayland;xcb");
    return QStringLiteral("xcb");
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

} // namespace

void reopenClosedStandardStreams() {
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int opened = ::open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        // The lower numbers are open by now, so this is the number itself.
        if (opened > descriptor) {
            ::dup2(opened, descriptor);
            ::close(opened);
        }
    }
}

QStringList argumentsOf(int argc, char **argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

QStringList withoutWindowOptions(const QStringList &arguments) {
    QStringList rest;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        bool takesValue = false;
        if (windowOptionName(arguments.at(i), &takesValue).isEmpty())
            rest.append(arguments.at(i));
        else if (takesValue)
            ++i;
    }
    return rest;
}

bool wantsCommandLine(const QStringList &arguments) {
    return !withoutWindowOptions(arguments).isEmpty();
}

QString displayProblem(const QStringList &arguments) {
    QString platforms = windowOptionValue(arguments, u"platform");
    if (platforms.isEmpty())
        platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platforms.isEmpty())
        platforms = defaultPlatforms();

    QStringList problems;
    // Qt tries the platforms in turn and takes the first that opens.
    for (const QString &platform : platforms.split(u';', Qt::SkipEmptyParts)) {
        const QString name = platform.section(u':', 0, 0);
        QString problem;
        if (name == u"xcb")
            problem = xServerProblem(windowOptionValue(arguments, u"display"));
        else if (name.startsWith(u"wayland"))
            problem = waylandProblem();
        if (problem.isEmpty())
            return {};
        problems.append(problem);
    }
    if (problems.isEmpty())
        return {};
    return QStringLiteral("brackenfold: no display could be opened (%1); name one with "
                          "DISPLAY=host:number for X11 or WAYLAND_DISPLAY=name for Wayland")
        .arg(problems.join(QStringLiteral("; ")));
}

} // namespace cli
