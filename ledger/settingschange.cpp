#include "campaignprivate.h"

// A change of the campaign's settings: an entry of its own, and a row of the settings table
// that applies from that entry on.
namespace ledger {

Outcome Campaign::changeSettings(const SettingsChange &change) {
    Outcome outcome;
    d->changing([&](const State &state) {
        Settings settings = state.settings;
        if (change.rules && *change.rules != settings.rules)
            settings = Settings::forRules(*change.rules);
        if (change.track && settings.rules != award::Rules::Pathfinder) {
            throw badInput(QStringLiteral("a track goes with Pathfinder's rules; these settings "
                                          "follow %1")
                               .arg(award::rulesName(settings.rules)));
        }
        if (change.track)
            settings.track = *change.track;
        if (change.oneLevelAtATime)
            settings.oneLevelAtATime = *change.oneLevelAtATime;
        outcome = Outcome();
        outcome.rules = settings.rules;
        outcome.settings = settings;
        // An entry that changes nothing would only end what redo could bring back.
        if (settings == state.settings) {
            d->nothingToWrite = true;
            return;
        }
        const QString note =
            QStringLiteral("rules %1%2, one level at a time %3")
                .arg(award::rulesName(settings.rules),
                     settings.rules == award::Rules::Pathfinder
                         ? QStringLiteral(" (%1 track)").arg(award::trackName(settings.track))
                         : QString(),
                     settings.oneLevelAtATime ? QStringLiteral("on") : QStringLiteral("off"));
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
