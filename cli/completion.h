#pragma once

#include <QString>

namespace cli {

// The bash completion script from its template, with the words the command line takes put in
// from the engine: @PLAYERS@, @LEVELS@ and @CREATURES@ each number from 1 up,
// @CHALLENGE_RATINGS@ every Challenge Rating of the d20 rules and @PATHFINDER_CHALLENGE_RATINGS@
// every one of Pathfinder's, @RULES@ the names of the rules, @AWARD_OPTIONS@ the award
// command's options, @CREATURES_OPTIONS@ the creatures command's and @PLAN_OPTIONS@ the plan
// command's, and @D20_DIFFICULTIES@ and @PATHFINDER_DIFFICULTIES@ the rules' difficulties.
QString filledCompletion(QString scriptTemplate);

} // namespace cli
