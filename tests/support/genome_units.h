#pragma once
// Genomes written by codon value.

/// The code unit whose codon value is v (a high byte with the top bit set gives hi AND 127).
inline char16_t unitOf(int v) { return char16_t((0x80 + v) << 8); }
