/*
 * Lists the organism files of the given folders beside the traits of the newborn each genome
 * develops into. A refresh sorts the files into loaded entries and error sentences, then fills the
 * table from the entries. Table row n stands for entry n, so the rows must keep that order: the
 * notes and the Use button both take the current row as an index. Selecting a row rewrites the
 * notes, and Use hands the design to the callback the owner has set.
 */
#include "ui/organism_library.h"

#include "organisms/newborn_preview.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
constexpr int kSwatchPixels = 24;
const char* const kColumns[] = {"", "Name", "Kind", "Body size", "Motility", "Lifespan", "Genes", "File"};

// Red sits in the lowest byte: 0x0000FF gives pure red and 0xFF0000 pure blue. Bits above the
// lowest 24 are ignored.
QColor displayColour(const LifeCell& c) {
  return QColor(c.displayColour & 0xFF, (c.displayColour >> 8) & 0xFF, (c.displayColour >> 16) & 0xFF);
}
}  // namespace

// The first folder that exists wins: the platform's data locations, then the share folder relative
// to the executable, then the source folder if one was compiled in.
QString shippedDesignsFolder() {
  const QString installed = QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("kestrelle/organisms"),
                                                   QStandardPaths::LocateDirectory);
  if (!installed.isEmpty()) return installed;
  const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kestrelle/organisms");
  // absolutePath() also removes the ".." from the path, which is shown in the window.
  if (QDir(beside).exists()) return QDir(beside).absolutePath();
#ifdef KESTRELLE_SOURCE_DESIGNS
  if (QDir(QStringLiteral(KESTRELLE_SOURCE_DESIGNS)).exists()) return QStringLiteral(KESTRELLE_SOURCE_DESIGNS);
#endif
  return {};
}

// The rules and the developer are kept by reference and must outlive the widget. Qt::Window makes
// it a window of its own even when it has a parent.
OrganismLibrary::OrganismLibrary(const QStringList& folders, NewbornPreview& developer, const RuleSwitches& rules,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window), folders_(folders), rules_(rules), developer_(developer) {
  setObjectName(QStringLiteral("organismLibrary"));
  setWindowTitle(QStringLiteral("Organism Library"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Each design's newborn, as birth develops it: genes expressed later in its "
                                              "life may change it (its notes say how)."),
                               this));
  table_ = new QTableWidget(0, int(std::size(kColumns)), this);
  QStringList headers;
  for (const char* c : kColumns) headers << QString::fromLatin1(c);
  table_->setHorizontalHeaderLabels(headers);
  table_->verticalHeader()->setVisible(false);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setIconSize(QSize(kSwatchPixels, kSwatchPixels));
  table_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(table_, 1);
  notes_ = new QLabel(this);
  notes_->setWordWrap(true);
  notes_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  notes_->setMinimumHeight(70);
  notes_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  layout->addWidget(notes_);
  refused_ = new QLabel(this);
  refused_->setWordWrap(true);
  layout->addWidget(refused_);
  auto* buttons = new QHBoxLayout;
  auto* again = new QPushButton(QStringLiteral("Refresh"), this);
  use_ = new QPushButton(QStringLiteral("Use"), this);
  use_->setToolTip(QStringLiteral("Makes the design the clipboard organism: a left click on an empty place puts a copy down."));
  buttons->addWidget(new QLabel(QStringLiteral("Folders: ") + folders_.join(QStringLiteral(", ")), this), 1);
  buttons->addWidget(again);
  buttons->addWidget(use_);
  layout->addLayout(buttons);
  connect(again, &QPushButton::clicked, this, &OrganismLibrary::refresh);
  connect(table_, &QTableWidget::itemSelectionChanged, this, &OrganismLibrary::showNotes);
  // The row is checked again at the click, and an unset callback is passed over, since calling an
  // empty std::function throws.
  connect(use_, &QPushButton::clicked, this, [this] {
    const int row = table_->currentRow();
    if (row >= 0 && row < int(entries_.size()) && used) used(entries_[std::size_t(row)].design);
  });
  resize(760, 420);
  // Comes last because it fills the table, both labels and the button state, which must all exist
  // by then.
  refresh();
}

OrganismLibrary::~OrganismLibrary() = default;

void OrganismLibrary::refresh() {
  entries_.clear();
  refusals_.clear();
  for (const QString& folder : folders_) {
    // Sorted by name within a folder, while the folders keep their given order. Subfolders are not
    // searched, and a missing folder simply adds nothing.
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.organism")}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
      Entry entry{file.absoluteFilePath(), {}};
      // A returned error means refusal: its sentence is kept and the half-filled entry dropped, so
      // one bad file doesn't stop the listing.
      if (const auto error = loadOrganismFile(entry.path.toStdString(), entry.design))
        refusals_ << QString::fromStdString(*error);
      else
        entries_.push_back(std::move(entry));
    }
  }
  table_->setRowCount(int(entries_.size()));
  for (int row = 0; row < int(entries_.size()); ++row) {
    const Entry& e = entries_[std::size_t(row)];
    // Developed anew at each refresh, so a rule switch changed since then shows in the traits only
    // after the next one.
    const LifeCell newborn = developer_.develop(e.design.genome, rules_);
    QPixmap swatch(kSwatchPixels, kSwatchPixels);
    swatch.fill(displayColour(newborn));
    // The order must match kColumns. The gene count is half the genome's length, rounded down: 7
    // units show as 3.
    const QString texts[] = {QString(), QString::fromStdString(e.design.name),
                             newborn.isAnimal() ? QStringLiteral("animal") : QStringLiteral("plant"),
                             QString::number(double(newborn.bodySize), 'f', 1), QString::number(double(newborn.motility), 'f', 3),
                             QString::number(newborn.lifespan), QString::number(e.design.genome.size() / 2),
                             QFileInfo(e.path).fileName()};
    // The table owns its items and deletes the one it replaces, so repeated refreshes don't leak.
    for (int column = 0; column < int(std::size(texts)); ++column) table_->setItem(row, column, new QTableWidgetItem(texts[column]));
    table_->item(row, 0)->setIcon(QIcon(swatch));
  }
  table_->resizeColumnsToContents();
  refused_->setText(refusals_.join(QLatin1Char('\n')));
  refused_->setVisible(!refusals_.isEmpty());
  if (!entries_.empty()) table_->selectRow(0);
  // Called directly because selecting a row that is already selected emits no signal, and an empty
  // list selects nothing; the notes would otherwise stay stale.
  showNotes();
}

QString OrganismLibrary::notes() const { return notes_->text(); }

void OrganismLibrary::showNotes() {
  // Is -1 when the table has no current cell.
  const int row = table_->currentRow();
  use_->setEnabled(row >= 0 && row < int(entries_.size()));
  if (row < 0 || row >= int(entries_.size())) {
    notes_->setText(entries_.empty() ? QStringLiteral("No organism files yet: File → Export Organism… keeps one here.") : QString());
    return;
  }
  const OrganismDesign& d = entries_[std::size_t(row)].design;
  // Each known part brings its own separator, giving for example "(Taken from a.world at tick 0,
  // organism #7)". Tick 0 still appears, because the test is for presence, not value.
  QString origin;
  if (!d.worldFile.empty()) origin += QStringLiteral(" from %1").arg(QString::fromStdString(d.worldFile));
  if (d.tick) origin += QStringLiteral(" at tick %1").arg(*d.tick);
  if (d.organism) origin += QStringLiteral(", organism #%1").arg(*d.organism);
  if (!d.species.empty()) origin += QStringLiteral(", species %1").arg(QString::fromStdString(d.species));
  notes_->setText(QString::fromStdString(d.notes) + (origin.isEmpty() ? QString() : QStringLiteral("\n(Taken") + origin + QStringLiteral(")")));
}
