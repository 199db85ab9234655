// usage: brackenfold_fill_completion TEMPLATE OUTPUT
// Writes the bash completion with the values the command line takes, from the engine.

#include "completion.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char *argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TEMPLATE OUTPUT\n", argv[0]);
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "%s: cannot read %s or write %s\n", argv[0], argv[1], argv[2]);
        return 1;
    }
    out.write(cli::filledCompletion(QString::fromUtf8(in.readAll())).toUtf8());
    return out.commit() ? 0 : 1;
}
