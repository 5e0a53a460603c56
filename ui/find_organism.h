#pragma once
// View > Find Organism: an organism named by its lifetime id. What the user typed is read here
// and checked against the genealogy before anything is shown.

#include <QString>

#include <cstdint>

struct Simulation;

/// An id typed to find an organism: the id of a record the genealogy keeps, or, when the text
/// names none, one sentence that says why.
struct OrganismIdAnswer {
  uint64_t id = 0;
  QString error;  ///< empty when `id` names a kept record
};

/// Reads an id from typed text: blanks around it and one leading "#" (as the Organism window
/// writes ids) are allowed, otherwise only digits, from 1 to the last id given in this world.
OrganismIdAnswer readOrganismId(const Simulation& sim, const QString& text);
