#pragma once
// The genealogy and the species for other programs: the phylogeny as the ALife Data Standard's
// phylogeny CSV, the species as CSV and the species tree as Newick. The formats are described in
// docs/headless-and-sweeps.md.

#include <optional>
#include <string>

struct Simulation;

/// The living organisms, the held ones and all their ancestors, one row each in order of id:
/// `id,ancestor_list,origin_time,destruction_time,species,genome`.
std::string phylogenyCsv(const Simulation& sim);
/// Every species ever founded, in order of id, living or extinct; the last column says whether it
/// is listed (isListed) or its members are counted as unassigned.
std::string speciesCsv(const Simulation& sim);
/// Every species of speciesCsv once, under the species it branched from; those founded without a
/// parent species under one unnamed root. Labels are the species' names.
std::string speciesTreeNewick(const Simulation& sim);

/// A label as Newick allows it: as it is when it holds nothing Newick reads as structure,
/// otherwise in single quotes with each quote doubled.
std::string newickLabel(const std::string& label);

/// The one-sentence refusal of writing `what` ("the phylogeny") to `path`, on the terms of a world
/// file's save (only a regular file or nothing is replaced); nothing when it may go ahead.
std::optional<std::string> exportRefusal(const std::string& path, const std::string& what);
/// Writes `text` to `path` safely (the old file stays whole on failure); a one-sentence error
/// naming the file, or nothing.
std::optional<std::string> writeExport(const std::string& path, const std::string& what, const std::string& text);
