// The flag table behind the flag sprites: its country codes in table order, and a check that
// every recipe in it is understood (for tests).
#pragma once

#include <string>
#include <vector>

namespace quorlin::assets {

// Upper-case codes, in table order.
std::vector<std::string> flagCodes();
// "CODE: operation" for each recipe operation the flag painter does not understand.
std::vector<std::string> flagRecipeProblems();

}  // namespace quorlin::assets
