/*
 * Shows one side of a campaign's characters as a six-column table: those in the party, or those
 * who have left, as fixed at construction. The window passes setCharacters the full list after
 * every change. The model keeps only its own side, reshapes its rows through one changed span of
 * names, and reports each row whose character or advancement differs. Edits never touch
 * characters_: setData checks them and emits renameRequested or levelUpRequested, and the result
 * shows only when setCharacters is called again.
 */
#include "partymodel.h"

#include "columns.h"
#include "lists.h"
#include "texts.h"

#include <QFont>

#include <algorithm>
#include <array>

using ledger::readyText;
using ledger::xpText;

namespace {

QString optionalXpText(const std::optional<qint64> &xp) {
    // Level 20 has no next level; a dash reads as "none" and a screen reader says it.
    return xp ? xpText(*xp) : QStringLiteral("—");
}

} // namespace

Qt::Alignment PartyModel::alignment(Column column) {
    // Numbers to the right, the name to the left, the marker in the middle of its badge.
    switch (column) {
    case Name:
        return Qt::AlignLeft;
    case Ready:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignRight;
    }
}

PartyModel::PartyModel(bool inParty, QObject *parent)
    : QAbstractTableModel(parent)
    , inParty_(inParty) {}

void PartyModel::setCharacters(const QList<ledger::Character> &characters,
                               award::Advancement advancement) {
    QList<ledger::Character> mine;
    for (const ledger::Character &character : characters) {
        if (character.inParty == inParty_)
            mine.append(character);
    }
    // Rows changed in place, and only those that come or go inserted or removed, keep the
    // view's current cell and selection on their characters.
    const auto namesOf = [](const QList<ledger::Character> &list) {
        QStringList names;
        for (const ledger::Character &character : list)
            names.append(character.name);
        return names;
    };
    // Read before advancement_ is overwritten. When it differs, every row is reported below,
    // because each row's progress share depends on it even where the character is equal.
    const bool advancementChanged = advancement != advancement_;
    advancement_ = advancement;
    // The span is a run starting at first, held rows long in the old names and given rows long in
    // the new. For example, a span of first 1, held 1, given 0 removes row 1 only.
    const Span span = changedSpan(namesOf(characters_), namesOf(mine));
    // Equal counts move no rows: the run is overwritten in place by the loop below, so a renamed
    // character keeps its row, current cell and selection.
    if (span.held != span.given) {
        if (span.held > 0) {
            beginRemoveRows({}, int(span.first), int(span.first + span.held) - 1);
            characters_.remove(span.first, span.held);
            endRemoveRows();
        }
        if (span.given > 0) {
            beginInsertRows({}, int(span.first), int(span.first + span.given) - 1);
            for (qsizetype i = 0; i < span.given; ++i)
                characters_.insert(span.first + i, mine[span.first + i]);
            endInsertRows();
        }
    }
    // Indexes mine by the same row, so it relies on the span edit having made characters_ as long
    // as mine.
    for (int row = 0; row < characters_.size(); ++row) {
        if (characters_[row] == mine[row] && !advancementChanged)
            continue;
        characters_[row] = mine[row];
        Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
    }
}

const ledger::Character *PartyModel::characterAt(int row) const {
    // Rows out of range, including the -1 of an invalid index, give nullptr, which data, flags and
    // setData treat as no character.
    return row >= 0 && row < characters_.size() ? &characters_[row] : nullptr;
}

int PartyModel::rowOf(const QString &name) const {
    for (int row = 0; row < characters_.size(); ++row) {
        if (characters_[row].name.compare(name, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

void PartyModel::setReadOnly(bool readOnly) {
    // Only flags reads it, and setData goes through flags, so read-only refuses every edit;
    // nothing is emitted when it changes.
    readOnly_ = readOnly;
}

int PartyModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(characters_.size());
}

int PartyModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PartyModel::data(const QModelIndex &index, int role) const {
    const ledger::Character *character = characterAt(index.row());
    if (!character)
        return {};
    const auto column = Column(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        switch (column) {
        case Name:
            return character->name;
        case Level:
            return character->level;
        case Xp:
            return xpText(character->xp);
        case NextLevel:
            return optionalXpText(character->nextLevelXp);
        case StillNeeded:
            return optionalXpText(character->toNextLevel);
        case Ready:
            return readyText(character->readyFor);
        // Named so the switch covers every enum value; like an unknown column, it gives an empty
        // value.
        case ColumnCount:
            break;
        }
        break;
    case Qt::EditRole:
        if (column == Name)
            return character->name;
        if (column == Level)
            return character->level;
        break;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment(column) | Qt::AlignVCenter);
    case Qt::FontRole:
        // The marker is text first; bold and its badge only repeat it.
        if (column == Ready && character->readyFor) {
            QFont font;
            font.setBold(true);
            return font;
        }
        break;
    case ProgressRole:
        // Given only where a next level exists. With the level's XP at 0, nextLevelXp at 300 and
        // xp 150, way is 300 and the share 0.5. XP past the next level clamps to 1 and XP below
        // the level's clamps to 0. A way of zero or less gives 1 rather than dividing by it.
        if (column == StillNeeded && character->nextLevelXp) {
            const qint64 from = award::levelXp(character->level, advancement_);
            const qint64 way = *character->nextLevelXp - from;
            return way > 0 ? std::clamp(double(character->xp - from) / double(way), 0.0, 1.0) : 1.0;
        }
        break;
    default:
        break;
    }
    return {};
}

QVariant PartyModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static constexpr auto titles =
        std::to_array<const char *>({"Name", "Level", "XP", "Next level", "Needed", "Ready"});
    // The titles follow the Column order; the assertion catches a wrong count but not two titles
    // swapped.
    static_assert(titles.size() == ColumnCount);
    return columnHeader(this, titles, section, orientation, role, alignment(Column(section)));
}

Qt::ItemFlags PartyModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const ledger::Character *character = characterAt(index.row());
    if (!character || readOnly_)
        return flags;
    if (index.column() == Name)
        flags |= Qt::ItemIsEditable;
    // The level only goes up, one at a time, and only for those in the party.
    if (index.column() == Level && inParty_ && character->level < award::highestLevel)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool PartyModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    const ledger::Character *character = characterAt(index.row());
    // Going through flags makes read-only tables, departed characters' levels and non-editable
    // columns fail here too.
    if (!character || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString name = character->name;
    if (index.column() == Name) {
        const QString newName = value.toString().trimmed();
        // The name is trimmed first. An empty or identical name is refused, but a change of letter
        // case alone differs and is passed on.
        if (newName.isEmpty() || newName == name)
            return false;
        Q_EMIT renameRequested(name, newName);
        // Returns true although characters_ is unchanged; the new name shows once the window sends
        // the characters again.
        return true;
    }
    if (index.column() == Level) {
        bool ok = false;
        const int level = value.toInt(&ok);
        // Only the next level is accepted: at level 4 the value 5 emits levelUpRequested, while 6,
        // 4 or a non-number returns false.
        if (!ok || level != character->level + 1)
            return false;
        Q_EMIT levelUpRequested(name);
        return true;
    }
    return false;
}
