#pragma once

#include <QString>

#include <optional>

// What a character's name and a note may hold, for what is typed and for what a file holds
// alike, and how a name is quoted in a message.
namespace ledger {

// Invisible formatting that would let a name pass for another or turn the text after it
// around: a change of writing direction, a soft hyphen, a zero-width space, a byte-order
// mark. The two joiners are not, because some scripts and emoji need them.
bool isHiddenFormatting(char32_t c);

// A name as the user reads it in a message, on one line whatever was typed, and no longer
// than a name can be.
QString quotedName(const QString &name);

// Why a name, already trimmed, cannot be a character's name; none when it can. Names read
// from a file are held to this too.
std::optional<QString> nameProblem(const QString &name);

// A name as it is stored and compared: trimmed and in Unicode's composed form. Throws
// Error::BadInput with the reason when it cannot be a name.
QString validName(const QString &given);

// Whether a note read from a file is one the ledger could have written.
bool isStoredNote(const QString &note);

// A note as it is stored: line breaks made Unix ones, trimmed. Throws Error::BadInput when
// it holds a control character other than a line break or a tab, or invisible formatting
// (Unicode's format characters, a byte-order mark among them, but for the two joiners).
QString validNote(const QString &given);

// Whatever the letter case, and whichever Unicode form a file of an older version kept.
bool sameName(const QString &a, const QString &b);

} // namespace ledger
