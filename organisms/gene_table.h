#pragma once
// A genome read the way expression reads it, gene by gene, in words: for the organism inspector.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// What an operation code does: a short name and the record fields it changes (besides the read
/// position, which every expressed gene advances by two).
struct GeneOperationInfo {
  std::string_view name;
  std::string_view field;        ///< empty for the codes that do nothing
  std::string_view secondField;  ///< only lifespan's motility gene changes two fields
};

/// Operation codes 0..127 (the value of a codon); 0 and 42..127 do nothing.
GeneOperationInfo geneOperation(int op);

/// One gene: an operation codon and its operand codon.
struct GeneRow {
  int32_t position = 0;  ///< 1-based index of the operation codon in the genome
  char16_t operationUnit = 0, operandUnit = 0;
  int operation = 0, operand = 0;  ///< codon values, 0..127
  bool next = false;               ///< the gene that expression reads next
};

/// The genome's genes in the reading frame of `genePos`, so that the gene expression reads next
/// is one of the rows; a codon left over at either end is not a gene and has no row.
std::vector<GeneRow> geneTable(const std::u16string& genome, int32_t genePos);

/// The change a gene makes, e.g. "+3", "+0.03", "skip 7 codons".
std::string geneEffectText(int operation, int operand);
