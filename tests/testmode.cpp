#include <QStandardPaths>

// Linked into every test suite: what the code under test finds through QStandardPaths (the
// ledger's campaign and its cache, QSettings) lives in Qt's test folders from before main(),
// whichever main the suite has, never in the user's own.
namespace {

void useTestFolders() {
    QStandardPaths::setTestModeEnabled(true);
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(useTestFolders)
