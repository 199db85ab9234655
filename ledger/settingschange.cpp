#include "campaignprivate.h"

// A change of the campaign's settings: an entry of its own, and a row of the settings table
// that applies from that entry on.
namespace ledger {

Outcome Campaign::changeSettings(const Settings &settings) {
    Outcome outcome;
    d->changing([&](const State &) {
        const QString note =
            QStringLiteral("rules %1%2, one level at a time %3")
                .arg(award::rulesName(settings.rules),
                     settings.rules == award::Rules::Pathfinder
                         ? QStringLiteral(" (%1 track)").arg(award::trackName(settings.track))
                         : QString(),
                     settings.oneLevelAtATime ? QStringLiteral("on") : QStringLiteral("off"));
        outcome = Outcome();
        outcome.rules = settings.rules;
        d->record(outcome, EntryKind::Settings, note, {});
        QSqlQuery query = d->prepared(QStringLiteral(
            "INSERT INTO settings (entry, one_level_at_a_time, rules, track) VALUES (?, ?, ?, ?)"));
        query.addBindValue(outcome.number);
        query.addBindValue(settings.oneLevelAtATime ? 1 : 0);
        query.addBindValue(award::rulesName(settings.rules));
        query.addBindValue(award::trackName(settings.track));
        d->run(query);
    });
    return outcome;
}

} // namespace ledger
