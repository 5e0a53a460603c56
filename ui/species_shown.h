#pragma once
// Which species the windows beside the view show: the one place that chooses them.

#include "core/species.h"

/// Whether the Species window lists a species and the Phylogeny draws its line. A species not
/// shown passes its descendants in the tree to its nearest shown ancestor.
inline bool speciesShown(const Species&) { return true; }
