// The whole plot of one game, from the command line to the last fight.
#pragma once

#include <span>

#include "console/console.hpp"

namespace gravemoor {

// How a call of play_game ended, for its caller to turn into a status.
enum class Outcome {
  played,         // the game was played to its end, however the fights went
  usage,          // not exactly one argument: nothing was read or written
  out_of_memory,  // no memory for the fighter's record: nothing read or written
};

// Plays one game. `args` is the argument vector, the program's own name
// first; a game needs exactly one argument after it, its seed. Returns
// Outcome::usage at once, without reading or writing anything, for any
// other count; Outcome::out_of_memory, likewise without reading or writing,
// when the fighter's record cannot be allocated; and Outcome::played after
// the game, however it ended.
Outcome play_game(std::span<const char* const> args, Input& in, Output& out);

}  // namespace gravemoor
