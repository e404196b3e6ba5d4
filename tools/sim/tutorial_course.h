// Plays the tutorial's scripted course on the rules core's board over the
// catalogue's values: zones, heal and curse, captures with chains, armor and pierce,
// growth, weakness and the life countdown at every turn start. It shows whether the script
// plays out as it teaches (the slots it needs are free, the player wins).
#pragma once

#include <string>
#include <vector>

namespace quorlin::sim {

struct TutorialOutcome {
  std::vector<std::string> problems;  // empty when the course plays out
  std::vector<std::string> log;       // one line per move
  int playerCards = 0;
  int cpuCards = 0;
};

// REQUIRES a loaded catalogue (XmlReaderScript).
TutorialOutcome playTutorialCourse();

}  // namespace quorlin::sim
