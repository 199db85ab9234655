/*
 * Recognises Qt's own window options in an argument list so that the command line can leave them
 * to the window. windowOptionName is the one matcher: it strips one or two dashes, checks the
 * table, then the -name=value prefixes. Each public function walks the arguments from index 1,
 * past the program's name, through it. When a matched option takes a value, the next argument is
 * consumed along with it.
 */
#include "windowoptions.h"

namespace cli {

namespace {

struct WindowOption {
    const char *name;
    bool takesValue;
};

// The options that QCoreApplication, QGuiApplication, QApplication and the xcb platform take
// from the command line, each also with two dashes; -style, -stylesheet and -qmljsdebugger
// also as -name=value.
constexpr WindowOption windowOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"geometry", true},
    {"qwindowtitle", true},    {"title", true},
    {"qwindowicon", true},     {"icon", true},
    {"session", true},         {"style", true},
    {"stylesheet", true},      {"qmljsdebugger", true},
    {"display", true},         {"name", true},
    {"visual", true},          {"reverse", false},
    {"testability", false},    {"widgetcount", false},
    {"nograb", false},         {"dograb", false},
    {"qdevel", false},         {"qdebug", false},
};
constexpr const char *windowOptionsWithEquals[] = {"style=", "stylesheet=", "qmljsdebugger="};

// The name of a window option that the argument is, without its dashes; empty for any other
// argument.
QString windowOptionName(const QString &argument, bool *takesValue) {
    if (!argument.startsWith(u'-'))
        return {};
    // "--style" and "-style" both give "style"; "---style" gives "-style", which matches nothing.
    const QString name = argument.mid(argument.startsWith(u"--") ? 2 : 1);
    for (const WindowOption &option : windowOptions) {
        if (name == QLatin1StringView(option.name)) {
            *takesValue = option.takesValue;
            return name;
        }
    }
    // "-style=fusion" carries its own value, so no following argument is consumed for it.
    for (const char *prefix : windowOptionsWithEquals) {
        if (name.startsWith(QLatin1StringView(prefix))) {
            *takesValue = false;
            return name;
        }
    }
    return {};
}

} // namespace

bool takesWindowValue(const QString &argument) {
    bool takesValue = false;
    return !windowOptionName(argument, &takesValue).isEmpty() && takesValue;
}

QString windowOptionValue(const QStringList &arguments, QStringView wanted) {
    QString value;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        bool takesValue = false;
        const QString name = windowOptionName(arguments.at(i), &takesValue);
        if (name.isEmpty() || !takesValue)
            continue;
        // If the option is the last argument, nothing follows it, and the value found so far is
        // kept.
        if (name == wanted && i + 1 < arguments.size())
            value = arguments.at(i + 1);
        // The value is skipped for every value-taking option, not only the wanted one. So in
        // "-title -platform x", "-platform" is the title's value and not read as an option.
        ++i;
    }
    return value;
}

QStringList withoutWindowOptions(const QStringList &arguments) {
    QStringList rest;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        bool takesValue = false;
        // For {"prog", "-style", "fusion", "list"} this keeps only {"list"}.
        if (windowOptionName(arguments.at(i), &takesValue).isEmpty())
            rest.append(arguments.at(i));
        else if (takesValue)
            ++i;
    }
    return rest;
}

QString firstWindowOption(const QStringList &arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        bool takesValue = false;
        // Returns the argument as typed, dashes and all, such as "--reverse", not the bare name.
        if (!windowOptionName(arguments.at(i), &takesValue).isEmpty())
            return arguments.at(i);
    }
    return {};
}

} // namespace cli
