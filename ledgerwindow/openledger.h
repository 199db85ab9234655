#pragma once

#include "encounter.h"

#include <QString>

#include <optional>

class QWidget;

namespace ledgerwindow {

// Shows the one ledger window and raises it. The first call opens it on the campaign file
// (when empty, the command line's: BRACKENFOLD_CAMPAIGN, else the default file); later calls
// keep the campaign the window shows. With an encounter, composes its award for the whole
// party, ready to check and record.
QWidget *openLedger(const QString &campaignFile = {},
                    const std::optional<award::Group> &encounter = {});

} // namespace ledgerwindow
