/*
 * Exports the campaign commands' entry, passing every argument straight to cli::runWithCampaign.
 */
#include "campaigncommands.h"

#include "ledgercommand.h"

int brackenfold_campaign_commands(const QStringList &arguments, QTextStream &out,
                                  QTextStream &err) {
    return cli::runWithCampaign(arguments, out, err);
}
