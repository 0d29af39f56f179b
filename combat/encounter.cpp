// The random encounter's two opponents, and the standard combat's rules for
// the shared round loop.
#include "combat/encounter.hpp"

#include "combat/fight.hpp"
#include "dice/dice.hpp"

namespace gravemoor {

void random_encounter(Fighter& fighter, Output& out) {
  Opponent opponent{};
  // The d3 comes before the hit-point dice, and the count and order of draws decide every later
  // roll of a seeded game.
  if (roll(3) == 1) {
    // A snow ape has three d8 plus one: 4 to 25 hit points.
    opponent = {.hit_dice = 3,
                .hit_bonus = 1,
                .to_hit_base = 16,
                .hp = roll(8) + roll(8) + roll(8) + 1,
                .armor_class = 6};
    write_line(out, "you enter deadly combat with a snow ape");
  } else {
    // A bat has two d8: 2 to 16 hit points.
    opponent = {.hit_dice = 2,
                .hit_bonus = 0,
                .to_hit_base = 18,
                .hp = roll(8) + roll(8),
                .armor_class = 6};
    write_line(out, "you enter close range contact, warily for combat a strasskirchen bat");
  }
  fight_opponent(fighter, opponent, out);
}

void fight_opponent(Fighter& fighter, Opponent& opponent, Output& out) {
  // The targets are fixed once, here. For a fighter as created (to_hit_base 19, armor_class 5)
  // against an ape, the fighter needs 19 - 6 = 13 and the ape needs 16 - 5 = 11.
  const FightRules rules{
      .round_line = "You draw and shoot to strike cold with the bastard sword",
      .hit_line = "struck winning round, sometimes a clean struck blow will win you pray",
      .struck_line = "the opponent fiercly struck you",
      .victory_line = "the opponent was vanquished hooray!",
      .fighter_target = fighter.to_hit_base - opponent.armor_class,
      .opponent_target = opponent.to_hit_base - fighter.armor_class,
      .opponent_damage = [] { return 1; },
  };
  // The fight's end is not used, so the fighter's status stays as it was.
  fight(fighter, opponent.hp, rules, out);
}

}  // namespace gravemoor
