/*
 * Sets what a character's name, a creature's name and a note may hold, both for typed input and
 * for text read from a file, and how a name is shown in messages. validName trims and composes a
 * name, checks it with nameProblem (length in code points, control characters, hidden formatting),
 * and then demands a visible character. validNote turns CRLF into LF, applies the note's control
 * rule and the formatting rule, and only then trims. sameName compares folded keys, and quotedName
 * renders any text in one line.
 */
#include "names.h"

#include "campaign.h"
#include "campaignprivate.h"

#include <QList>

#include <algorithm>

namespace ledger {

namespace {

// Tab and newline fall under Other_Control, so this refuses them too. Notes allow them only
// through isStoredNote's own exceptions.
bool hasControlCharacter(QStringView text) {
    return std::ranges::any_of(text, [](QChar c) {
        const QChar::Category category = c.category();
        return category == QChar::Other_Control || category == QChar::Separator_Line ||
               category == QChar::Separator_Paragraph;
    });
}

// Something a reader sees: a letter, a digit, a punctuation mark or a symbol.
bool isVisible(char32_t c) {
    // Spaces, combining marks and format characters do not count, so a name made only of them is
    // refused.
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
        return true;
    default:
        return false;
    }
}

} // namespace

bool isHiddenFormatting(char32_t c) {
    return QChar::category(c) == QChar::Other_Format && c != 0x200c && c != 0x200d;
}

QString quotedName(const QString &name) {
    QString shown;
    QString kept = name;
    const QList<uint> characters = name.toUcs4();
    // Length is counted in code points, so a character outside the Basic Multilingual Plane counts
    // as one. A longer name is cut to longestName code points with an ellipsis added.
    if (characters.size() > longestName)
        kept = QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()),
                                 longestName) +
               u'…';
    for (const QChar c : std::as_const(kept)) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format ||
            category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return u'"' + shown + u'"';
}

std::optional<QString> nameProblem(const QString &name) {
    const QList<uint> characters = name.toUcs4();
    // The empty name fails here as having fewer than 1 character.
    if (characters.size() < 1 || characters.size() > longestName)
        return QStringLiteral("a name must be 1 to %1 characters").arg(longestName);
    if (hasControlCharacter(name))
        return QStringLiteral("a name may not hold control characters or line breaks");
    if (std::ranges::any_of(characters, [](uint c) { return isHiddenFormatting(c); }))
        return QStringLiteral("a name may not hold invisible formatting such as a change of "
                              "writing direction");
    return std::nullopt;
}

// An "É" typed as one character and as "E" with an accent are the same name.
QString validName(const QString &given) {
    // Trimming and composing come before the checks, so the length is measured on the composed
    // form. Error messages quote the text as given.
    const QString name = given.trimmed().normalized(QString::NormalizationForm_C);
    if (const std::optional<QString> problem = nameProblem(name))
        throw badInput(QStringLiteral("%1: %2").arg(quotedName(given), *problem));
    const QList<uint> characters = name.toUcs4();
    // For example, a lone combining accent passes nameProblem but fails here.
    if (std::ranges::none_of(characters, [](uint c) { return isVisible(c); })) {
        throw badInput(QStringLiteral("%1: a name needs at least one visible character")
                           .arg(quotedName(given)));
    }
    return name;
}

// Line breaks and tabs, which a longer note needs, and no other control character. Invisible
// formatting is refused in what is typed, but a note that an earlier version let it into is
// the campaign's own and still reads.
bool isStoredNote(const QString &note) {
    // Printable ASCII, most of any note, needs no look-up of its category.
    return std::ranges::none_of(note, [](QChar c) {
        // Printable ASCII in 0x20 to 0x7e skips the category look-up. Newline and tab pass, and
        // anything else, DEL included, is looked up.
        return (c.unicode() < 0x20 || c.unicode() >= 0x7f) && c != u'\n' && c != u'\t' &&
               hasControlCharacter(QStringView(&c, 1));
    });
}

QString validNote(const QString &given) {
    QString note = given;
    // Once CRLF is turned into LF, a lone carriage return left over is a control character and is
    // refused.
    note.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (!isStoredNote(note)) {
        throw badInput(QStringLiteral("a note may hold line breaks and tabs but no other control "
                                      "characters"));
    }
    const QList<uint> characters = note.toUcs4();
    if (std::ranges::any_of(characters, [](uint c) { return isHiddenFormatting(c); })) {
        throw badInput(QStringLiteral("a note may not hold invisible formatting such as a change "
                                      "of writing direction or a zero-width space"));
    }
    // Trimming comes last, so leading and trailing line breaks go after they have been checked.
    return note.trimmed();
}

bool sameName(const QString &a, const QString &b) {
    // Case folding can leave text uncomposed, so the key is composed again. Equal strings take the
    // shortcut without building keys.
    const auto key = [](const QString &name) {
        return name.normalized(QString::NormalizationForm_C)
            .toCaseFolded()
            .normalized(QString::NormalizationForm_C);
    };
    return a == b || key(a) == key(b);
}

} // namespace ledger
