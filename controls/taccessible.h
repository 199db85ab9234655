#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;

// Accessible interfaces for the controls Qt has none for, so that screen readers know what
// they are: the form is a window that also holds its announcements (see announcer.h), a
// memo a pane holding its text box, a picture a graphic or, when clicking it does something,
// a button, a label static text that can also be read as text, and a panel what the layout
// says it stands for. A factory for QAccessible::installFactory; TApplication::Initialize()
// installs it.
QAccessibleInterface *accessibleControl(const QString &className, QObject *object);
