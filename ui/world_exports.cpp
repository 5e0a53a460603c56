/*
 * Builds a submenu from a table with one row for each kind of export, and carries a chosen row
 * through to a written file. A menu click asks for a path and calls exportTo, which checks the
 * path at once, then leaves making and writing the text to the busy gate. Code that already has a
 * path can call exportTo directly.
 */
#include "ui/world_exports.h"

#include "simulation/phylogeny_export.h"
#include "ui/busy_gate.h"
#include "ui/world_file_dialogs.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>

namespace {
struct ExportKind {
  const char* item;       ///< the menu item
  const char* what;       ///< how messages name it, as the headless runner's do
  const char* suggested;  ///< the file name offered
  const char* filter;
  std::string (*text)(const Simulation&);
};

// Indexed by Kind, so the rows must stay in the enum's order.
const ExportKind kKinds[WorldExports::KindCount] = {
    {"&Phylogeny (CSV)…", "the phylogeny", "phylogeny.csv", "CSV files (*.csv);;All files (*)", phylogenyCsv},
    {"&Species (CSV)…", "the species", "species.csv", "CSV files (*.csv);;All files (*)", speciesCsv},
    {"Species &Tree (Newick)…", "the species tree", "species.nwk", "Newick files (*.nwk *.newick *.tre);;All files (*)",
     speciesTreeNewick},
};

// Turns "&Species (CSV)…" into "Species (CSV)" for the dialog's title, where an access key has no
// use.
QString plainTitle(const char* item) { return QString::fromUtf8(item).remove(QLatin1Char('&')).remove(QStringLiteral("…")); }
}  // namespace

WorldExports::WorldExports(QMenu& fileMenu, Simulation& sim, BusyGate& busy, std::function<WorldFileDialogs&()> dialogs)
    : QObject(&fileMenu), sim_(sim), busy_(busy), dialogs_(std::move(dialogs)) {
  menu = fileMenu.addMenu(QStringLiteral("&Export"));
  menu->setObjectName(QStringLiteral("mFileExport"));
  for (int kind = 0; kind < KindCount; ++kind) {
    items[std::size_t(kind)] = menu->addAction(QString::fromUtf8(kKinds[kind].item));
    connect(items[std::size_t(kind)], &QAction::triggered, this, [this, kind] { exportFromMenu(Kind(kind)); });
  }
  askPath = [&fileMenu](const QString& title, const QString& suggested, const QString& filter) {
    return QFileDialog::getSaveFileName(fileMenu.parentWidget(), title, suggested, filter);
  };
}

void WorldExports::exportFromMenu(Kind kind) {
  const ExportKind& k = kKinds[kind];
  const QString path = askPath ? askPath(QStringLiteral("Export ") + plainTitle(k.item), QString::fromUtf8(k.suggested),
                                         QString::fromUtf8(k.filter))
                               : QString();
  if (!path.isEmpty()) exportTo(kind, path);
}

void WorldExports::exportTo(Kind kind, const QString& path) {
  const ExportKind& k = kKinds[kind];
  const std::string file = path.toStdString();
  if (const auto refusal = exportRefusal(file, k.what)) {
    dialogs_().showError(QString::fromStdString(*refusal));
    return;
  }
  // The work may run after this call has returned, so it holds its own copy of the path; `k`
  // refers to a row of the static table and stays valid. The text is made inside, from the world
  // as it is when the work runs.
  busy_.runWhenFree("export " + file, [this, file, &k] {
    if (const auto error = writeExport(file, k.what, k.text(sim_))) dialogs_().showError(QString::fromStdString(*error));
  });
}
