/*
 * Describes genes in words without executing them. A genome and read position become rows of codon
 * pairs, and an operation code with its operand becomes a name, the affected fields and a text for
 * the change. The code ranges and formulas repeat those of executeGene in organisms/genome.cpp, so
 * a change to a gene there has to be made here too.
 */
#include "organisms/gene_table.h"

#include "organisms/genome.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace {
constexpr int kLastOperation = 41;

// The index is the operation code, so the order of the entries must not change.
constexpr std::array<GeneOperationInfo, kLastOperation + 1> kOperations = {{
    {"none", "", ""},
    {"raise red", "colourRed", ""},
    {"raise mate red", "mateColourRed", ""},
    {"raise green", "colourGreen", ""},
    {"raise mate green", "mateColourGreen", ""},
    {"raise blue", "colourBlue", ""},
    {"raise mate blue", "mateColourBlue", ""},
    {"raise food red", "foodColourRed", ""},
    {"raise food green", "foodColourGreen", ""},
    {"raise food blue", "foodColourBlue", ""},
    {"raise motility", "motility", ""},
    {"raise mate-seeking age", "mateSeekAge", ""},
    {"raise food capacity", "foodCapacity", ""},
    {"lengthen lifespan", "lifespan", ""},
    {"lengthen lifespan, raise motility", "lifespan", "motility"},
    {"raise cloning age", "cloneAge", ""},
    {"raise mating age", "mateAge", ""},
    {"grow body length", "bodyLength", ""},
    {"block cloning", "cloneBlock", ""},
    {"skip codons", "genePos", ""},
    {"pause expression", "geneWait", ""},
    {"turn feeler 1", "feelerAngle1", ""},
    {"turn feeler 2", "feelerAngle2", ""},
    {"shift red", "colourRed", ""},
    {"shift mate red", "mateColourRed", ""},
    {"shift green", "colourGreen", ""},
    {"shift mate green", "mateColourGreen", ""},
    {"shift blue", "colourBlue", ""},
    {"shift mate blue", "mateColourBlue", ""},
    {"shift food red", "foodColourRed", ""},
    {"shift food green", "foodColourGreen", ""},
    {"shift food blue", "foodColourBlue", ""},
    {"grow body size", "bodySize", ""},
    {"lower red", "colourRed", ""},
    {"lower mate red", "mateColourRed", ""},
    {"lower green", "colourGreen", ""},
    {"lower mate green", "mateColourGreen", ""},
    {"lower blue", "colourBlue", ""},
    {"lower mate blue", "mateColourBlue", ""},
    {"lower food red", "foodColourRed", ""},
    {"lower food green", "foodColourGreen", ""},
    {"lower food blue", "foodColourBlue", ""},
}};

/// `pattern` with one number, in a string as long as the text needs.
std::string format(const char* pattern, double value) {
  // The first call only measures. The second is given one byte more for the terminating zero,
  // which lands on the string's own terminator.
  std::string text(std::size_t(std::snprintf(nullptr, 0, pattern, value)), '\0');
  std::snprintf(text.data(), text.size() + 1, pattern, value);
  return text;
}
}  // namespace

GeneOperationInfo geneOperation(int op) {
  if (op < 0 || op > kLastOperation) return kOperations[0];
  return kOperations[std::size_t(op)];
}

std::vector<GeneRow> geneTable(const std::u16string& genome, int32_t genePos) {
  const int64_t length = int64_t(genome.size());
  const int64_t reads = genePos < 1 ? 1 : genePos;
  // Expression goes on while the raw read position leaves two codons (a position of 0 reads at 1).
  const bool expressing = int64_t(genePos) <= length - 2;
  std::vector<GeneRow> rows;
  // Starts at 1 or 2, whichever has the parity of the read position: reading at 4 gives rows at 2,
  // 4, 6. An odd codon skip therefore moves the table to the other frame.
  for (int64_t at = 1 + (reads - 1) % 2; at + 1 <= length; at += 2) {
    GeneRow row;
    row.position = int32_t(at);
    row.operationUnit = genome[std::size_t(at - 1)];
    row.operandUnit = genome[std::size_t(at)];
    row.operation = codonUnitValue(row.operationUnit);
    row.operand = codonUnitValue(row.operandUnit);
    // Uses the same limit as expressGene: with four codons and genePos 3, the row at 3 is listed
    // but not marked, since 3 is above 4 - 2.
    row.next = expressing && at == reads;
    rows.push_back(row);
  }
  return rows;
}

std::string geneEffectText(int op, int v) {
  // Centres the shift genes on operand 8, which changes nothing: 0 gives -16 and 127 gives +238.
  const int s = 2 * v - 16;
  if ((op >= 1 && op <= 9) || op == 11 || op == 12 || op == 15 || op == 16) return format("%+.0f", v);
  if (op >= 23 && op <= 31) return format("%+.0f", s);
  if (op >= 33 && op <= 41) return format("%+.0f", -v);
  switch (op) {
    case 10: return format("%+.2f", v * 0.01);
    case 13: return format("%+.0f", 3.0 * v);
    // Natural logarithm; the added 1 makes operand 0 give no motility instead of minus infinity.
    case 14: return format("%+.0f", v) + ", motility " + format("%+.4g", std::log(double(v) + 1));
    case 17: return format("to the larger of %g + half the length and the length + 1", v);
    // With operand 3, a length of 2 grows to 4 (3 + 1 against 3), while a length of 10 grows to 11
    // (8 against 11).
    case 18: return "set";
    case 19: return format("skip %.0f codons", v);
    case 20: return format("until age + %.0f", double(v) + 2);
    // Operand 8 leaves the feeler where it is; 0 turns it by -1 and 12 by +0.5.
    case 21: case 22: return format("%+.4g rad", v / 8.0 - 1);
    case 32: return "+1";
    default: return "-";
  }
}
