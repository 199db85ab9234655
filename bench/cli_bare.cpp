// The toolkit's floor for the command line: a Qt Core program that reads its arguments and
// prints one line.

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    QTextStream(stdout) << "8100 XP for 4 players: " << QCoreApplication::arguments().size()
                        << '\n';
    return 0;
}
