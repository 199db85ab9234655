#include "startup.h"

#include "campaigncommands.h"
#include "commandline.h"
#include "windowoptions.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <algorithm>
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
        arguments.append(cli::decodedArgument(argv[i]));
    return arguments;
}

bool wantsCommandLine(const QStringList &arguments) {
    // The command line names an argument that is not UTF-8, wherever it stands.
    return !std::ranges::all_of(arguments, cli::isValidArgument) ||
           (!cli::withoutWindowOptions(arguments).isEmpty() && !ledgerWindowCampaign(arguments));
}

std::optional<QString> ledgerWindowCampaign(const QStringList &arguments) {
    const QStringList own = cli::withoutWindowOptions(arguments);
    bool ledger = false;
    std::optional<QString> campaign;
    for (qsizetype i = 0; i < own.size(); ++i) {
        const QString &argument = own[i];
        if (argument == u"--ledger" && !ledger) {
            ledger = true;
        } else if (argument == u"--campaign" && !campaign && i + 1 < own.size() &&
                   !own[i + 1].isEmpty()) {
            campaign = own[++i];
        } else if (argument.startsWith(u"--campaign=") && !campaign &&
                   argument.size() > qsizetype(sizeof "--campaign=") - 1) {
            campaign = argument.mid(qsizetype(sizeof "--campaign=") - 1);
        } else {
            // Anything else is the command line's to explain.
            return std::nullopt;
        }
    }
    if (!ledger)
        return std::nullopt;
    return campaign.value_or(QString());
}

namespace {

QString besideProgram(const QString &relativePath) {
    // The kernel's link to the running program, not argv[0], which may be a bare name found
    // through PATH or a symbolic link elsewhere.
    const QFileInfo program(QStringLiteral("/proc/self/exe"));
    const QDir folder = QFileInfo(program.symLinkTarget()).absoluteDir();
    return QDir::cleanPath(folder.filePath(relativePath));
}

} // namespace

QString windowLibraryPath() {
    return besideProgram(QStringLiteral(BRACKENFOLD_WINDOW_LIBRARY));
}

cli::CampaignCommands campaignCommands(QString *problem) {
    // Never unloaded: the process ends with the command.
    static QLibrary library(besideProgram(QStringLiteral(BRACKENFOLD_LEDGER_LIBRARY)));
    const auto commands =
        reinterpret_cast<cli::CampaignCommands>(library.resolve(BRACKENFOLD_CAMPAIGN_ENTRY));
    if (!commands)
        *problem = library.errorString();
    return commands;
}

} // namespace app
