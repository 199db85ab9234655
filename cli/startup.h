#pragma once

#include <QString>
#include <QStringList>

// What the program settles before it builds anything of its window: which of its two modes
// the arguments ask for, and whether a window can be shown at all.
namespace cli {

// Opens /dev/null on each of standard input, output and error that the program was started
// without. Left closed, the number would go to the next file or connection the program
// opens, and whatever is written to standard error would be written into that.
void reopenClosedStandardStreams();

// The program's arguments before any application object exists.
QStringList argumentsOf(int argc, char **argv);

// The arguments without the program's name and without Qt's own options for the window
// (-style fusion, -platform xcb, -reverse, ...), which the window takes whatever else is given.
QStringList withoutWindowOptions(const QStringList &arguments);

// Anything besides Qt's window options asks for the command line: a command, --help,
// --version, or something misspelt that the command line will name.
bool wantsCommandLine(const QStringList &arguments);

// Empty when the platform Qt will pick for the window can be opened; otherwise one line that
// says no display could be opened and how to name one. Platforms without a display of
// their own (offscreen, vnc, ...) are taken as they are.
QString displayProblem(const QStringList &arguments);

} // namespace cli
