/*
 * Holds the table of rules with their names and starting states, and the ways of reading a switch.
 * RuleSwitches copies its starting states from the table; readRule may then turn an answer round
 * by chance, while ruleChecked gives the stored state and takes no draw. breakRule and
 * randomBetween draw from the simulation's stream, so adding, dropping or reordering calls changes
 * the results that follow.
 */
#include "core/rules.h"

#include "core/world.h"

#include <cmath>

namespace {
// Entries must stay in the order of the Rule enum, because ruleInfo uses the rule's value as the
// index.
const std::array<RuleInfo, kRuleCount> kRules = {{
    {Rule::EnableSounds, "mChkEnableSounds", "Enable sound effects", false},
    {Rule::InvertRed, "mChkInvertRed", "Invert red level", false},
    {Rule::InvertGreen, "mChkInvertGreen", "Invert green level", false},
    {Rule::InvertBlue, "mChkInvertBlue", "Invert blue level", false},
    {Rule::NoFatalAge, "mChkNoFatalAge", "Prohibit death by old age", false},
    {Rule::NoFatalHunger, "mChkNoFatalHunger", "Prohibit death by starvation", false},
    {Rule::NoCloneAnt, "mChkNoCloneAnt", "Prohibit self-reproducing animals", false},
    {Rule::NoClonePlant, "mChkNoClonePlant", "Prohibit self-reproducing plants", false},
    {Rule::NoMateAntAnt, "mChkNoMateAntAnt", "Prohibit animals from mating with animals", false},
    {Rule::NoMateAntPlant, "mChkNoMateAntPlant", "Prohibit animals from mating with plants", false},
    {Rule::NoMatePlantAnt, "mChkNoMatePlantAnt", "Prohibit plants from mating with animals", false},
    {Rule::NoMatePlantPlant, "mChkNoMatePlantPlant", "Prohibit plants from mating with plants", false},
    {Rule::NoAntEatAnt, "mChkNoAntEatAnt", "Prohibit animals from eating animals", false},
    {Rule::NoAntEatPlant, "mChkNoAntEatPlant", "Prohibit animals from eating plants", false},
    {Rule::NoPlantEatAnt, "mChkNoPlantEatAnt", "Prohibit plants from eating animals", true},
    {Rule::NoPlantEatPlant, "mChkNoPlantEatPlant", "Prohibit plants from eating plants", true},
    {Rule::NoAntEatCarion, "mChkNoAntEatCarion", "Prohibit animals from scavenging", false},
    {Rule::NoPlantEatCarion, "mChkNoPlantEatCarion", "Prohibit plants from scavenging", false},
    {Rule::NoAntEatDirt, "mChkNoAntEatDirt", "Prohibit ambient feeding for animals", true},
    {Rule::AllowSpores, "mChkAllowSpores", "Allow animals to mate over a distance", false},
    {Rule::AllowPollen, "mChkAllowPollen", "Allow plants to mate over a distance", true},
    {Rule::AllowPlagues, "mChkAllowPlagues", "Allow plagues", true},
    {Rule::QuickStart, "mChkQuickStart", "Quick-start evolution", true},
    {Rule::FastEvolve, "mChkFastEvolve", "High rate of mutation", true},
    {Rule::BreakRules, "mChkBreakRules", "Occasionally break selected rules", true},
}};
}  // namespace

const std::array<RuleInfo, kRuleCount>& ruleTable() { return kRules; }

const RuleInfo& ruleInfo(Rule rule) { return kRules[int(rule)]; }

// The match is exact, including case, and rule is left untouched when nothing matches.
bool findRuleByName(std::string_view name, Rule& rule) {
  for (const RuleInfo& info : kRules) {
    if (info.itemName == name || info.caption == name) {
      rule = info.rule;
      return true;
    }
  }
  return false;
}

RuleSwitches::RuleSwitches() {
  for (const RuleInfo& info : kRules) checked[int(info.rule)] = info.checkedAtStart;
}

// Takes a draw only while BreakRules is checked, so that switch also decides how fast the stream
// is used up.
bool breakRule(Simulation& sim) {
  if (!sim.rules[Rule::BreakRules]) return false;
  return draw(sim) < 0.01f;
}

bool readRule(Simulation& sim, Rule rule) {
  const bool checked = sim.rules[rule];
  // Unequal means exactly one of the two is true, so a break reverses the reading either way: a
  // checked rule reads as off and an unchecked one as on. The stored switch stays as it is.
  return checked != breakRule(sim);
}

bool ruleChecked(const Simulation& sim, Rule rule) { return sim.rules[rule]; }

// The result steps from low towards high, whichever is larger. For high 2 and low 5, d is -3 and n
// is 4; a draw of 0.5 gives k = 2 and the result 5 - 2 = 3. Equal bounds return that value but
// still use up a draw.
int16_t randomBetween(Simulation& sim, int16_t high, int16_t low) {
  const int16_t d = int16_t(int32_t(high) - int32_t(low));
  const int16_t n = int16_t(std::abs(int32_t(d)) + 1);
  const float r = draw(sim);
  // Multiplied as doubles so that a draw just under 1 cannot round up to n, which would step one
  // past high.
  const double k = std::floor(double(r) * double(n));
  const int sign = (d > 0) - (d < 0);
  return int16_t(int32_t(low) + sign * int32_t(k));
}
