#include "startup.h"

#include "windowoptions.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace app {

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

bool wantsCommandLine(const QStringList &arguments) {
    return !cli::withoutWindowOptions(arguments).isEmpty();
}

QString windowLibraryPath() {
    // The kernel's link to the running program, not argv[0], which may be a bare name found
    // through PATH or a symbolic link elsewhere.
    const QFileInfo program(QStringLiteral("/proc/self/exe"));
    const QDir folder = QFileInfo(program.symLinkTarget()).absoluteDir();
    return QDir::cleanPath(folder.filePath(QStringLiteral(BRACKENFOLD_WINDOW_LIBRARY)));
}

} // namespace app
