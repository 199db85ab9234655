#pragma once

#include <QString>

namespace cli {

// The bash completion script from its template, with the words the command line takes put in
// from the engine: @PLAYERS@, @LEVELS@ and @CREATURES@ each number from 1 up,
// @CHALLENGE_RATINGS@ every Challenge Rating, and @AWARD_OPTIONS@ the award command's options.
QString filledCompletion(QString scriptTemplate);

} // namespace cli
