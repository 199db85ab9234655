#pragma once

#include <QStringList>

class QTextStream;

// The commands that open a campaign, in a library of their own that the program loads only
// for them, so that every other command starts without Qt SQL and the SQLite driver.
extern "C" {

// The name the program looks the entry up by.
#define BRACKENFOLD_CAMPAIGN_ENTRY "brackenfold_campaign_commands"

// cli::runWithCampaign: `ledger …` and `plan --campaign FILE …`, the program's arguments as
// cli::run takes them.
int brackenfold_campaign_commands(const QStringList &arguments, QTextStream &out, QTextStream &err);
}
