#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;

// A screen reader's view of the award composer's Challenge Rating boxes. On this platform Qt
// names a combo box by the choice it shows, so that each group's box was called "1" or "12";
// these are named by what they choose, "Challenge Rating of group 1", the choice being their
// value. A factory for QAccessible::installFactory; the ledger window installs it.
QAccessibleInterface *accessibleChoice(const QString &className, QObject *object);
