#include "campaign.h"
#include "texts.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

// The campaign written out whole for other programs and people: CSV for a spreadsheet, JSON
// for a script, Markdown for a forum or a chat post.
namespace ledger {

namespace {

// Read a page at a time, so that a long campaign is never held twice in memory as rows.
constexpr qint64 pageSize = 1000;

template<typename Each> void forEachEntry(const Campaign &campaign, Each each) {
    const qint64 count = campaign.entryCount();
    for (qint64 offset = 0; offset < count; offset += pageSize) {
        for (const Entry &entry : campaign.entries(offset, pageSize))
            each(entry);
    }
}

QString timeText(const QDateTime &time) {
    return utcTimeText(time);
}

// RFC 4180: a field with a comma, a quote or a line break is quoted, its quotes doubled.
void appendCsvField(QString &line, const QString &field) {
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') &&
        !field.contains(u'\r')) {
        line += field;
        return;
    }
    line += u'"';
    for (const QChar c : field) {
        if (c == u'"')
            line += u'"';
        line += c;
    }
    line += u'"';
}

// Each character's name now, by their id: a share given under an older name is written
// beside it. None for a character whose joining was undone.
QHash<qint64, QString> currentNames(const QList<Character> &characters) {
    QHash<qint64, QString> names;
    for (const Character &character : characters)
        names.insert(character.id, character.name);
    return names;
}

// One row per share, written straight into the text: a long campaign has a hundred thousand.
QString csv(const Campaign &campaign) {
    const QHash<qint64, QString> names = currentNames(campaign.characters());
    QString text = QStringLiteral(
        "number,time,kind,note,undone,fought,id,name,current_name,level,xp,withheld\r\n");
    QString entryFields;
    forEachEntry(campaign, [&](const Entry &entry) {
        // The entry's own fields, the same at the start of each of its rows.
        entryFields = QString::number(entry.number) + u',';
        appendCsvField(entryFields, timeText(entry.time));
        entryFields += u',';
        appendCsvField(entryFields, entryKindName(entry.kind));
        entryFields += u',';
        appendCsvField(entryFields, entry.note);
        entryFields += entry.undone ? QStringLiteral(",yes,") : QStringLiteral(",no,");
        appendCsvField(entryFields, foughtText(entry));
        entryFields += u',';
        // An entry without shares (an undo, a change of settings) still has its row.
        if (entry.shares.isEmpty())
            text += entryFields + QStringLiteral(",,,,,\r\n");
        for (const Share &share : entry.shares) {
            text += entryFields;
            text += QString::number(share.character);
            text += u',';
            appendCsvField(text, share.name);
            text += u',';
            appendCsvField(text, names.value(share.character));
            text += u',';
            text += QString::number(share.level);
            text += u',';
            text += QString::number(share.xp);
            text += u',';
            text += QString::number(share.withheld);
            text += QStringLiteral("\r\n");
        }
    });
    return text;
}

QJsonValue nullable(const std::optional<qint64> &value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// As `ledger show --json` gives a character, with their id.
QJsonObject characterJson(const Character &character) {
    return QJsonObject{{QStringLiteral("id"), character.id},
                       {QStringLiteral("name"), character.name},
                       {QStringLiteral("level"), character.level},
                       {QStringLiteral("xp"), character.xp},
                       {QStringLiteral("next_level_xp"), nullable(character.nextLevelXp)},
                       {QStringLiteral("to_next_level"), nullable(character.toNextLevel)},
                       {QStringLiteral("ready"), character.readyFor.has_value()},
                       {QStringLiteral("in_party"), character.inParty}};
}

// The track only under Pathfinder, whose track it is.
QJsonObject settingsJson(const Settings &settings) {
    QJsonObject object{{QStringLiteral("rules"), award::rulesName(settings.rules)},
                       {QStringLiteral("one_level_at_a_time"), settings.oneLevelAtATime}};
    if (settings.rules == award::Rules::Pathfinder)
        object.insert(QStringLiteral("track"), award::trackName(settings.track));
    return object;
}

QJsonObject entryJson(const Entry &entry) {
    QJsonArray shares;
    for (const Share &share : entry.shares) {
        shares.append(QJsonObject{{QStringLiteral("id"), share.character},
                                  {QStringLiteral("name"), share.name},
                                  {QStringLiteral("level"), share.level},
                                  {QStringLiteral("xp"), share.xp},
                                  {QStringLiteral("withheld"), share.withheld}});
    }
    QJsonObject object{{QStringLiteral("number"), entry.number},
                       {QStringLiteral("time"), timeText(entry.time)},
                       {QStringLiteral("kind"), entryKindName(entry.kind)},
                       {QStringLiteral("note"), entry.note},
                       {QStringLiteral("undone"), entry.undone},
                       {QStringLiteral("shares"), shares}};
    if (entry.kind != EntryKind::Award)
        return object;
    // An award of a file that did not keep what it was for has no groups, and no rules or
    // rating to go with them.
    QJsonArray groups;
    for (const FoughtGroup &fought : entry.groups) {
        QJsonObject group{
            {QStringLiteral("cr"), award::challengeRatingText(fought.group.challengeRating)},
            {QStringLiteral("count"), fought.group.count}};
        if (!fought.name.isEmpty())
            group.insert(QStringLiteral("name"), fought.name);
        groups.append(group);
    }
    object.insert(QStringLiteral("groups"), groups);
    if (entry.groups.isEmpty())
        return object;
    object.insert(QStringLiteral("rules"), award::rulesName(entry.rules));
    if (entry.rules == award::Rules::Pathfinder && entry.encounterChallengeRating) {
        object.insert(QStringLiteral("encounter_cr"),
                      award::challengeRatingText(*entry.encounterChallengeRating));
    } else if (entry.rules == award::Rules::D20) {
        object.insert(QStringLiteral("encounter_level"), entry.encounterLevel
                                                             ? QJsonValue(*entry.encounterLevel)
                                                             : QJsonValue(QJsonValue::Null));
    }
    return object;
}

QString compact(const QJsonObject &object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The keys in the order a JSON document of Qt's would give them. The entries are written
// one by one, page by page, rather than as one document of every entry, which would hold a
// long campaign in memory several times over.
QString json(const Campaign &campaign) {
    QJsonArray characters;
    for (const Character &character : campaign.characters())
        characters.append(characterJson(character));
    QString text = QStringLiteral("{\"characters\":") +
                   QString::fromUtf8(QJsonDocument(characters).toJson(QJsonDocument::Compact)) +
                   QStringLiteral(",\"entries\":[");
    bool first = true;
    forEachEntry(campaign, [&](const Entry &entry) {
        if (!first)
            text += u',';
        first = false;
        text += compact(entryJson(entry));
    });
    return text + QStringLiteral("],\"settings\":") + compact(settingsJson(campaign.settings())) +
           QStringLiteral("}\n");
}

// Text that Markdown would otherwise read as emphasis, a link, code, HTML or a table cell
// boundary.
QString markdownText(const QString &text) {
    QString escaped;
    for (const QChar c : text) {
        if (QStringView(u"\\`*_[]<>|#~").contains(c))
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

// A table cell is one line: a note's line breaks become HTML's, which tables take.
QString markdownCell(const QString &text) {
    return markdownText(text).replace(u'\n', QStringLiteral("<br>")).replace(u'\t', u' ');
}

QString markdownRow(const QStringList &cells) {
    return QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" |\n");
}

QString markdown(const Campaign &campaign) {
    QString text = QStringLiteral("## Party\n\n");
    text += markdownRow({QStringLiteral("Name"), QStringLiteral("Level"), QStringLiteral("XP"),
                         QStringLiteral("Next level"), QStringLiteral("Needed"),
                         QStringLiteral("Status")});
    text += QStringLiteral("|---|--:|--:|--:|--:|---|\n");
    for (const Character &character : campaign.characters()) {
        QStringList status;
        if (character.readyFor)
            status.append(readyText(character.readyFor));
        if (!character.inParty)
            status.append(QStringLiteral("left"));
        text += markdownRow(
            {markdownText(character.name), QString::number(character.level),
             QString::number(character.xp),
             character.nextLevelXp ? QString::number(*character.nextLevelXp) : QStringLiteral("-"),
             character.toNextLevel ? QString::number(*character.toNextLevel) : QStringLiteral("-"),
             status.join(QStringLiteral(", "))});
    }
    text += QStringLiteral("\n## Log\n\n");
    text +=
        markdownRow({QStringLiteral("#"), QStringLiteral("Time (UTC)"), QStringLiteral("Kind"),
                     QStringLiteral("Note"), QStringLiteral("Fought"), QStringLiteral("Shares")});
    text += QStringLiteral("|--:|---|---|---|---|---|\n");
    forEachEntry(campaign, [&](const Entry &entry) {
        QStringList shares;
        for (const Share &share : entry.shares) {
            QString given = QStringLiteral("%1 (level %2): %3 XP")
                                .arg(markdownText(share.name))
                                .arg(share.level)
                                .arg(share.xp);
            if (share.withheld)
                given += QStringLiteral(", %1 withheld").arg(share.withheld);
            shares.append(given);
        }
        QString kind = entryKindName(entry.kind);
        if (entry.undone)
            kind = QStringLiteral("~~%1~~ (undone)").arg(kind);
        text += markdownRow({QString::number(entry.number),
                             entry.time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm")), kind,
                             markdownCell(entry.note), markdownText(foughtText(entry)),
                             shares.join(QStringLiteral("; "))});
    });
    return text;
}

} // namespace

QString Campaign::exported(ExportFormat format) const {
    // The party and every page of the log from one state of the file.
    QString text;
    readAtOnce([&] {
        switch (format) {
        case ExportFormat::Csv:
            text = csv(*this);
            return;
        case ExportFormat::Json:
            text = json(*this);
            return;
        case ExportFormat::Markdown:
            break;
        }
        text = markdown(*this);
    });
    return text;
}

} // namespace ledger
