/*
 * Brings genomes from the editor, organism files and the library to the window's clipboard
 * organism, and writes organisms out as files. Each of these sources ends in useGenome, which
 * replaces the shared clipboard cell and its genealogy id together. Export goes the other way:
 * designToExport gathers a genome with its origin, then the dialogs ask for a path and notes. The
 * editor and the library window are made on first use, belong to the main window and share one
 * NewbornPreview.
 */
#include "ui/organism_designs.h"

#include "core/lineage.h"
#include "core/world.h"
#include "organisms/newborn_preview.h"
#include "ui/genome_editor.h"
#include "ui/organism_inspector.h"
#include "ui/organism_library.h"
#include "ui/run_control.h"
#include "ui/view_menu.h"
#include "ui/world_files.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QStandardPaths>

#include <utility>

namespace {
const QString kFilter = QStringLiteral("Organism files (*.organism)");

class QtOrganismFileDialogs final : public OrganismFileDialogs {
public:
  explicit QtOrganismFileDialogs(QWidget* parent) : parent_(parent) {}
  QString askExportPath(const QString& suggested) override {
    return QFileDialog::getSaveFileName(parent_, QStringLiteral("Export Organism"), suggested, kFilter);
  }
  QString askImportPath(const QString& folder) override {
    return QFileDialog::getOpenFileName(parent_, QStringLiteral("Import Organism"), folder, kFilter);
  }
  std::optional<QString> askNotes(const QString& name) override {
    bool ok = false;
    const QString notes = QInputDialog::getMultiLineText(parent_, QStringLiteral("Export Organism"),
                                                         QStringLiteral("Notes on %1 (what it is, how it lives):").arg(name), {}, &ok);
    // Cancelling and leaving the notes blank can both give an empty text; ok tells them apart, and
    // exportClick stops only on a cancel.
    return ok ? std::optional<QString>(notes) : std::nullopt;
  }
  void showError(const QString& message) override { QMessageBox::warning(parent_, QStringLiteral("Kestrelle"), message); }

private:
  QWidget* parent_;
};

/// A file name made of a design's name: letters, digits, blanks, dashes and underlines only.
QString fileNameOf(const QString& name) {
  QString file;
  // Other characters become blanks, which simplified() trims and joins into single ones before
  // they turn into dashes: "Red / blue" gives "Red-blue.organism", and a name of signs such as
  // "***" falls back to "organism.organism".
  for (QChar c : name) file += c.isLetterOrNumber() || c == u'-' || c == u'_' ? c : QChar(u' ');
  file = file.simplified().replace(u' ', u'-');
  return (file.isEmpty() ? QStringLiteral("organism") : file) + QStringLiteral(".organism");
}
}  // namespace

OrganismDesigns::OrganismDesigns(const Parts& parts)
    : QObject(&parts.window), window_(parts.window), sim_(parts.sim), clipboard_(parts.clipboard),
      clipboardId_(parts.clipboardId), run_(parts.run), files_(parts.files), view_(parts.view),
      ownDialogs_(std::make_unique<QtOrganismFileDialogs>(&parts.window)), dialogs_(ownDialogs_.get()),
      libraryFolder_(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/organisms")) {
  QMenu* file = files_.mFile;
  QAction* before = files_.mFileQuit;
  newOrganismItem = new QAction(QStringLiteral("&New Organism…"), this);
  exportItem = new QAction(QStringLiteral("E&xport Organism…"), this);
  importItem = new QAction(QStringLiteral("&Import Organism…"), this);
  libraryItem = new QAction(QStringLiteral("Organism &Library"), this);
  // Each insertion goes directly before Quit, so the items keep the order of this list and the
  // separator added last stands between them and Quit.
  for (QAction* item : {newOrganismItem, exportItem, importItem, libraryItem}) file->insertAction(before, item);
  file->insertSeparator(before);
  connect(newOrganismItem, &QAction::triggered, this, [this] { openEditor({}); });
  connect(exportItem, &QAction::triggered, this, &OrganismDesigns::exportClick);
  connect(importItem, &QAction::triggered, this, &OrganismDesigns::importClick);
  connect(libraryItem, &QAction::triggered, this, &OrganismDesigns::showLibrary);
  view_.editGenome = [this](const std::u16string& genome) { openEditor(genome); };
}

// Defined here, where NewbornPreview is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
OrganismDesigns::~OrganismDesigns() = default;

void OrganismDesigns::setDialogs(OrganismFileDialogs* dialogs) { dialogs_ = dialogs ? dialogs : ownDialogs_.get(); }

NewbornPreview& OrganismDesigns::developer() {
  if (!developer_) developer_ = std::make_unique<NewbornPreview>();
  return *developer_;
}

void OrganismDesigns::openEditor(const std::u16string& genome) {
  if (!editor_) {
    editor_ = new GenomeEditor(developer(), sim_.rules, &window_);
    editor_->used = [this](const std::u16string& g) { useGenome(g, QStringLiteral("the edited genome")); };
  }
  editor_->setGenome(genome);
  editor_->show();
  editor_->raise();
}

void OrganismDesigns::useGenome(const std::u16string& genome, const QString& name) {
  clipboard_ = LifeCell{};
  clipboard_.genome = genome;
  // The shared id becomes 0 before the old one is released, so the clipboard no longer refers to
  // the organism it held.
  releaseId(sim_, std::exchange(clipboardId_, 0));
  notice(QStringLiteral("The clipboard organism is %1: left click an empty place to put a copy down").arg(name));
}

OrganismDesign OrganismDesigns::designToExport() const {
  const OrganismInspector* inspector = view_.inspector();
  const std::optional<std::u16string> shown = inspector && inspector->isVisible() ? inspector->shownGenome() : std::nullopt;
  // The id follows the same choice as the genome: a visible inspector that shows something wins,
  // otherwise the clipboard's id is taken, which is 0 after useGenome.
  const uint64_t id = shown ? inspector->shownId() : clipboardId_;
  OrganismDesign design;
  design.genome = shown ? *shown : clipboard_.genome;
  design.worldFile = QFileInfo(files_.documentPath()).fileName().toStdString();
  design.tick = run_.ticks();
  if (id != 0) {
    design.organism = id;
    // The record may have left the genealogy; the design then keeps its organism id but no species
    // name.
    if (const LifeRecord* record = lineageOf(sim_, id); record && record->species != 0)
      design.species = speciesName(record->species);
  }
  return design;
}

void OrganismDesigns::exportClick() {
  // Taken before the dialogs open, so a change of the inspector or clipboard while they are up
  // does not alter what is written.
  OrganismDesign design = designToExport();
  const QString suggestedName = design.organism ? QStringLiteral("organism-%1").arg(*design.organism) : QStringLiteral("design");
  QDir().mkpath(libraryFolder_);
  const QString path = dialogs_->askExportPath(libraryFolder_ + QLatin1Char('/') + fileNameOf(suggestedName));
  if (path.isEmpty()) return;
  // The design is named after the file the user chose, not after the suggestion:
  // "tall.fern.organism" gives "tall.fern".
  const QString name = QFileInfo(path).completeBaseName();
  const std::optional<QString> notes = dialogs_->askNotes(name);
  // Cancelling the notes cancels the whole export; empty notes do not.
  if (!notes) return;
  design.name = name.toStdString();
  design.notes = notes->toStdString();
  if (const auto error = saveOrganismFile(path.toStdString(), design)) {
    dialogs_->showError(QString::fromStdString(*error));
    return;
  }
  notice(QStringLiteral("Exported %1").arg(QFileInfo(path).fileName()));
  if (library_) library_->refresh();
}

void OrganismDesigns::importClick() {
  const QString path = dialogs_->askImportPath(libraryFolder_);
  if (!path.isEmpty()) importFile(path);
}

bool OrganismDesigns::importFile(const QString& path) {
  OrganismDesign design;
  // Loaded into a local design first, so a refused file leaves the clipboard as it was.
  if (const auto error = loadOrganismFile(path.toStdString(), design)) {
    dialogs_->showError(QString::fromStdString(*error));
    return false;
  }
  const QString name = design.name.empty() ? QFileInfo(path).completeBaseName() : QString::fromStdString(design.name);
  useGenome(design.genome, name);
  const QString kept = libraryFolder_ + QLatin1Char('/') + QFileInfo(path).fileName();
  // A file of the same name in the library folder stays untouched, which also covers importing a
  // file from that folder itself.
  if (QDir().mkpath(libraryFolder_) && !QFileInfo::exists(kept)) saveOrganismFile(kept.toStdString(), design);
  if (library_) library_->refresh();
  return true;
}

void OrganismDesigns::showLibrary() {
  if (!library_) {
    // The folders are taken once, when the library window is made: a later setLibraryFolder
    // changes exports and imports but not this list.
    QStringList folders{libraryFolder_};
    if (const QString shipped = shippedDesignsFolder(); !shipped.isEmpty()) folders << shipped;
    library_ = new OrganismLibrary(folders, developer(), sim_.rules, &window_);
    library_->used = [this](const OrganismDesign& design) { useGenome(design.genome, QString::fromStdString(design.name)); };
  }
  library_->refresh();
  library_->show();
  library_->raise();
}
