#include "campaign.h"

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
    return time.toUTC().toString(Qt::ISODate);
}

// RFC 4180: a field with a comma, a quote or a line break is quoted, its quotes doubled.
QString csvField(const QString &field) {
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') &&
        !field.contains(u'\r')) {
        return field;
    }
    QString quoted = field;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString csvLine(const QStringList &fields) {
    QStringList line;
    for (const QString &field : fields)
        line.append(csvField(field));
    return line.join(u',') + QStringLiteral("\r\n");
}

QString csv(const Campaign &campaign) {
    QString text =
        csvLine({QStringLiteral("number"), QStringLiteral("time"), QStringLiteral("kind"),
                 QStringLiteral("note"), QStringLiteral("undone"), QStringLiteral("name"),
                 QStringLiteral("level"), QStringLiteral("xp"), QStringLiteral("withheld")});
    forEachEntry(campaign, [&](const Entry &entry) {
        const QStringList fields{QString::number(entry.number), timeText(entry.time),
                                 entryKindName(entry.kind), entry.note,
                                 entry.undone ? QStringLiteral("yes") : QStringLiteral("no")};
        // An entry without shares (an undo, a change of settings) still has its row.
        if (entry.shares.isEmpty())
            text += csvLine(fields + QStringList{QString(), QString(), QString(), QString()});
        for (const Share &share : entry.shares) {
            text += csvLine(fields + QStringList{share.name, QString::number(share.level),
                                                 QString::number(share.xp),
                                                 QString::number(share.withheld)});
        }
    });
    return text;
}

QJsonObject entryJson(const Entry &entry) {
    QJsonArray shares;
    for (const Share &share : entry.shares) {
        shares.append(QJsonObject{{QStringLiteral("name"), share.name},
                                  {QStringLiteral("level"), share.level},
                                  {QStringLiteral("xp"), share.xp},
                                  {QStringLiteral("withheld"), share.withheld}});
    }
    return QJsonObject{{QStringLiteral("number"), entry.number},
                       {QStringLiteral("time"), timeText(entry.time)},
                       {QStringLiteral("kind"), entryKindName(entry.kind)},
                       {QStringLiteral("note"), entry.note},
                       {QStringLiteral("undone"), entry.undone},
                       {QStringLiteral("shares"), shares}};
}

// Written entry by entry, page by page, rather than as one document of every entry, which
// would hold a long campaign in memory several times over.
QString json(const Campaign &campaign) {
    QString text = QStringLiteral("{\"entries\":[");
    bool first = true;
    forEachEntry(campaign, [&](const Entry &entry) {
        if (!first)
            text += u',';
        first = false;
        text += QString::fromUtf8(QJsonDocument(entryJson(entry)).toJson(QJsonDocument::Compact));
    });
    return text + QStringLiteral("]}\n");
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
                         QStringLiteral("Next level"), QStringLiteral("To next level"),
                         QStringLiteral("Status")});
    text += QStringLiteral("|---|--:|--:|--:|--:|---|\n");
    for (const Character &character : campaign.characters()) {
        QStringList status;
        if (character.readyFor)
            status.append(QStringLiteral("ready for level %1").arg(*character.readyFor));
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
    text += markdownRow({QStringLiteral("#"), QStringLiteral("Time (UTC)"), QStringLiteral("Kind"),
                         QStringLiteral("Note"), QStringLiteral("Shares")});
    text += QStringLiteral("|--:|---|---|---|---|\n");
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
                             markdownCell(entry.note), shares.join(QStringLiteral("; "))});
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
