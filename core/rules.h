#pragma once
// The 25 switches of the options menu and the rule-breaking filter that rule readers go through.

#include <array>
#include <cstdint>
#include <string_view>

struct Simulation;

/// In menu order; the zoom item is not a rule and lives beside them.
enum class Rule : int {
  EnableSounds, InvertRed, InvertGreen, InvertBlue,
  NoFatalAge, NoFatalHunger, NoCloneAnt, NoClonePlant,
  NoMateAntAnt, NoMateAntPlant, NoMatePlantAnt, NoMatePlantPlant,
  NoAntEatAnt, NoAntEatPlant, NoPlantEatAnt, NoPlantEatPlant,
  NoAntEatCarion, NoPlantEatCarion, NoAntEatDirt,
  AllowSpores, AllowPollen, AllowPlagues, QuickStart, FastEvolve, BreakRules,
  Count
};
inline constexpr int kRuleCount = int(Rule::Count);

struct RuleInfo {
  Rule rule;
  std::string_view itemName;  ///< menu item name, e.g. "mChkNoFatalAge"
  std::string_view caption;   ///< menu text
  bool checkedAtStart;
};

/// Every rule in menu order.
const std::array<RuleInfo, kRuleCount>& ruleTable();
const RuleInfo& ruleInfo(Rule rule);
/// The rule whose item name or caption is `name`; false when none is.
bool findRuleByName(std::string_view name, Rule& rule);

/// Checked states of the menu items, which are the switches themselves.
struct RuleSwitches {
  RuleSwitches();
  std::array<bool, kRuleCount> checked{};
  bool operator==(const RuleSwitches&) const = default;

  bool operator[](Rule rule) const { return checked[int(rule)]; }
  void set(Rule rule, bool on) { checked[int(rule)] = on; }
  void flip(Rule rule) { checked[int(rule)] = !checked[int(rule)]; }
};

/// The rule-breaking chance: with "Occasionally break selected rules" checked, true for a draw below 0.01.
bool breakRule(Simulation& sim);
/// A reading through the filter: checked state first, then breakRule.
bool readRule(Simulation& sim, Rule rule);
/// A direct reading (sound and invert switches).
bool ruleChecked(const Simulation& sim, Rule rule);

/// Uniform integer between low and high inclusive, whichever is larger; one draw.
int16_t randomBetween(Simulation& sim, int16_t high, int16_t low);
