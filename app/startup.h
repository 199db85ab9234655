#pragma once

#include "commandline.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the program settles before it loads anything of its window: its standard streams,
// which of its two modes the arguments ask for, and where its window and its ledger's
// commands are.
namespace app {

// Opens /dev/null on each of standard input, output and error that the program was started
// without. Left closed, the number would go to the next file or connection the program
// opens, and whatever is written to standard error would be written into that.
void reopenClosedStandardStreams();

// The program's arguments, read as cli::decodedArgument reads them: UTF-8, a byte-order
// mark kept, a byte that is not UTF-8 marked for the command line to refuse.
QStringList argumentsOf(int argc, char **argv);

// Anything besides Qt's window options asks for the command line: a command, --help,
// --version, or something misspelt that the command line will name; all but the ledger
// window's own options. So does any argument that is not valid UTF-8, for the command line
// to refuse.
bool wantsCommandLine(const QStringList &arguments);

// `--ledger [--campaign FILE]` besides Qt's window options: the party ledger's window alone,
// on that campaign, or on the command line's own (empty) without --campaign. None for any
// other arguments.
std::optional<QString> ledgerWindowCampaign(const QStringList &arguments);

// The window's library, beside the program as the build and the install lay them out.
QString windowLibraryPath();

// The commands that open a campaign, from their library beside the window's, loaded at the
// first call; none, and why in problem, when it cannot be loaded.
cli::CampaignCommands campaignCommands(QString *problem);

} // namespace app
