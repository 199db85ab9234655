#pragma once

#include <QStringList>

class QTextStream;

namespace cli {

// `brackenfold creatures [TEXT...] [OPTIONS]`: the creatures of the open game content whose
// names answer TEXT, the best first, with their Challenge Ratings, XP and sources; or the
// licence they are used under. arguments are those after the word creatures. Returns 0, 1
// when nothing answers TEXT or the output fails, 2 for bad input; writes nothing to out then.
int runCreatures(const QStringList &arguments, QTextStream &out, QTextStream &err);

// The command's options, as --name, in the order its help lists them.
QStringList creaturesOptions();

} // namespace cli
