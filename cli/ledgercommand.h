#pragma once

#include <QStringList>

class QTextStream;

namespace cli {

// `brackenfold ledger …`: the party ledger's commands on a campaign file. arguments are
// those after the word ledger. Returns the exit status: 0, 1 for a problem with the file,
// 2 for bad input. Writes nothing to out when it fails.
int runLedger(const QStringList &arguments, QTextStream &out, QTextStream &err);

// The commands that open a campaign, on the program's arguments as cli::run takes them (the
// program's name first): `ledger …`, and `plan --campaign FILE …` with the campaign's party.
// The entry of the library the program loads for them (cli::CampaignCommands).
int runWithCampaign(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace cli
