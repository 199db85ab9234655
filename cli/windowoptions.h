#pragma once

#include <QString>
#include <QStringList>

// Qt's own options for the window (-style fusion, -platform xcb, -reverse, ...), which the
// program's command line does not take and the window takes whatever else is given.
namespace cli {

// The arguments without the program's name and without the window options.
QStringList withoutWindowOptions(const QStringList &arguments);

// The first window option among the arguments (the program's name first) as it was typed;
// empty when there is none.
QString firstWindowOption(const QStringList &arguments);

// Whether the argument, as typed, is a window option that takes the next argument as its value.
bool takesWindowValue(const QString &argument);

// The last value given to a window option, as Qt takes it (the program's name first); empty
// if none.
QString windowOptionValue(const QStringList &arguments, QStringView name);

} // namespace cli
