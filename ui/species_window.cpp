/*
 * Shows the world's species in a plot and a sortable table and keeps one chosen species in step
 * between them. refresh reads the species and their history from the simulation, and fillTable
 * rebuilds the rows from that list. A choice made by a row, a band of the plot, a parent's name or
 * Escape ends in choose, which alone sets selected_ and passes the change on. Sorting moves the
 * rows, so a species is found by the id stored in its Name item and not by a remembered row.
 */
#include "ui/species_window.h"

#include "core/world.h"
#include "organisms/gene_table.h"
#include "ui/muller_plot.h"
#include "ui/run_control.h"
#include "ui/species_shown.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QShortcut>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
/// Sorts by a number kept beside the text it shows.
class KeyedItem final : public QTableWidgetItem {
public:
  KeyedItem(const QString& text, double key) : QTableWidgetItem(text) { setData(kKey, key); }
  // Compares the keys as numbers: 9 comes before 10, while as text "10" would come first.
  bool operator<(const QTableWidgetItem& other) const override {
    return data(kKey).toDouble() < other.data(kKey).toDouble();
  }

private:
  // A role apart from kSpeciesRole, because a parent's item carries both a sort key and a species
  // id.
  static constexpr int kKey = Qt::UserRole + 1;
};

constexpr int kSpeciesRole = Qt::UserRole;
/// The sort key of "Extinct at" for a living species: after every extinct one.
constexpr double kStillLiving = 1e300;

// Red is in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255.
QColor colourOf(int32_t packed) { return QColor(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF); }

KeyedItem* countItem(int32_t count) { return new KeyedItem(QString::number(count), count); }
}  // namespace

QString genomeInWords(const std::u16string& genome) {
  QStringList genes;
  for (const GeneRow& row : geneTable(genome, 1)) {
    const GeneOperationInfo op = geneOperation(row.operation);
    if (op.field.empty()) continue;
    genes << QString::fromLatin1(op.name.data(), qsizetype(op.name.size())) + QLatin1Char(' ') +
                 QString::fromStdString(geneEffectText(row.operation, row.operand));
  }
  return genes.isEmpty() ? QStringLiteral("(no gene that acts)") : genes.join(QStringLiteral(", "));
}

SpeciesWindow::SpeciesWindow(const Simulation& sim, QWidget* parent) : QWidget(parent, Qt::Window), sim_(sim) {
  setObjectName(QStringLiteral("speciesWindow"));
  setWindowTitle(QStringLiteral("Species"));
  plot_ = new MullerPlot(this);
  plot_->speciesClicked = [this](uint32_t species) { selectSpecies(species); };
  summary_ = new QLabel(this);
  showExtinct_ = new QCheckBox(QStringLiteral("Show e&xtinct"), this);
  // This also runs when setShowExtinct changes the box from code, so the table is already refilled
  // when that call returns.
  connect(showExtinct_, &QCheckBox::toggled, this, [this] { fillTable(); });
  table_ = new QTableWidget(0, ColumnCount, this);
  table_->setHorizontalHeaderLabels({QStringLiteral("Species"), QStringLiteral("Parent"), QStringLiteral("Colour"),
                                     QStringLiteral("Plants"), QStringLiteral("Animals"), QStringLiteral("Born at"),
                                     QStringLiteral("Extinct at"), QStringLiteral("Peak"),
                                     QStringLiteral("Founder's genes")});
  table_->horizontalHeaderItem(Parent)->setToolTip(QStringLiteral("The species it branched from: click to go to it"));
  table_->verticalHeader()->setVisible(false);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setTabKeyNavigation(false);  // Tab leaves the table, arrows move in it
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setWordWrap(false);
  table_->setSortingEnabled(true);
  // fillTable reads the sort column and order back from the header, so this one holds from the
  // first filling until the user picks another.
  table_->sortByColumn(BornAt, Qt::AscendingOrder);
  // Counts are looked at for the largest: a first click on one sorts from the top.
  for (const int column : {Plants, Animals, Peak})
    table_->horizontalHeaderItem(column)->setData(Qt::InitialSortOrderRole, int(Qt::DescendingOrder));
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &SpeciesWindow::tableSelectionChanged);
  connect(table_, &QTableWidget::cellClicked, this, &SpeciesWindow::cellClicked);
  // Escape lets go of the chosen species, so that the view shows the world as it is.
  auto* letGo = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(letGo, &QShortcut::activated, this, [this] { selectSpecies(0); });

  auto* below = new QWidget(this);
  auto* belowLayout = new QVBoxLayout(below);
  belowLayout->setContentsMargins(0, 0, 0, 0);
  auto* summaryLine = new QHBoxLayout;
  summaryLine->addWidget(summary_, 1);
  summaryLine->addWidget(showExtinct_);
  belowLayout->addLayout(summaryLine);
  belowLayout->addWidget(table_, 1);
  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(plot_);
  splitter->addWidget(below);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);
  splitter->setChildrenCollapsible(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter);
  resize(820, 680);
  // Last, because it fills the plot, the table and the summary, which must all exist by then.
  refresh();
}

void SpeciesWindow::refresh() {
  const std::vector<Species>& all = sim_.lineage.species.all;
  plot_->showHistory(all, sim_.lineage.speciesHistory.samples());
  fillTable();
  int living = 0;
  // Counts over the whole list, so the summary does not depend on whether extinct species are
  // shown.
  for (const Species& s : all) living += s.living() > 0;
  if (all.empty())
    summary_->setText(QStringLiteral("No species yet: they are known from the first organisms born in this world."));
  else
    summary_->setText(QStringLiteral("%1 living species, %2 founded since the world began.").arg(living).arg(all.size()));
}

bool SpeciesWindow::listed(const Species& s) const { return speciesShown(s) && (s.living() > 0 || showsExtinct()); }

bool SpeciesWindow::showsExtinct() const { return showExtinct_->isChecked(); }

void SpeciesWindow::setShowExtinct(bool show) { showExtinct_->setChecked(show); }

// Rebuilds every row but keeps the sorting and the choice. While filling_ is set,
// tableSelectionChanged ignores the signals that clearing and selecting again cause; otherwise
// emptying the table could drop the choice before its new row is found.
void SpeciesWindow::fillTable() {
  filling_ = true;
  const std::vector<Species>& all = sim_.lineage.species.all;
  const int sortColumn = table_->horizontalHeader()->sortIndicatorSection();
  const Qt::SortOrder sortOrder = table_->horizontalHeader()->sortIndicatorOrder();
  table_->setSortingEnabled(false);  // rows stay where they are put until all are filled
  table_->clearContents();
  int rows = 0;
  // The same test as in the filling loop below, so the number of rows matches the rows filled.
  for (const Species& s : all) rows += listed(s);
  table_->setRowCount(rows);
  const QBrush extinctText = palette().brush(QPalette::Disabled, QPalette::Text);
  QFont link = table_->font();
  link.setUnderline(true);
  int row = 0;
  for (const Species& s : all) {
    if (!listed(s)) continue;
    const QColor colour = colourOf(s.colour);
    auto* name = new QTableWidgetItem(QString::fromStdString(speciesName(s.id)));
    name->setData(kSpeciesRole, s.id);
    // A parent counts only with an id below the species' own. Otherwise the cell stays blank and
    // gets no species id, which cellClicked reads as 0 and ignores.
    const bool hasParent = s.parent != 0 && s.parent < s.id;
    auto* parent = new KeyedItem(hasParent ? QString::fromStdString(speciesName(s.parent)) : QString(), s.parent);
    if (hasParent) {
      parent->setData(kSpeciesRole, s.parent);
      parent->setFont(link);
      parent->setToolTip(QStringLiteral("Go to %1").arg(parent->text()));
    }
    // Sorts by hue first and by brightness within a hue, as the value stays below 256: hue 120
    // with value 200 gives 30920. Greys have hue -1, so their keys are negative and come before
    // the colours.
    auto* swatch = new KeyedItem(QString(), colour.hsvHue() * 256.0 + colour.value());
    swatch->setBackground(colour);
    swatch->setToolTip(QStringLiteral("%1, %2, %3").arg(colour.red()).arg(colour.green()).arg(colour.blue()));
    const QString& genes = foundersGenesInWords(s.id, s.founderGenome);
    auto* founder = new QTableWidgetItem(genes);
    founder->setToolTip(genes);
    const auto tickItem = [](std::optional<uint64_t> tick) {
      return tick ? new KeyedItem(QStringLiteral("%1 (%2)").arg(*tick).arg(simulatedTimeText(*tick)), double(*tick))
                  : new KeyedItem(QString(), kStillLiving);
    };
    // Must follow the order of enum Column, since the loop below uses the index as the column
    // number. setItem hands each item to the table, which then owns it.
    QTableWidgetItem* items[ColumnCount] = {name,
                                            parent,
                                            swatch,
                                            countItem(s.plants),
                                            countItem(s.animals),
                                            tickItem(s.bornAtTick),
                                            tickItem(s.extinctAtTick),
                                            countItem(s.peak),
                                            founder};
    for (int column = 0; column < ColumnCount; ++column) {
      if (s.extinctAtTick && column != Colour) items[column]->setForeground(extinctText);
      table_->setItem(row, column, items[column]);
    }
    ++row;
  }
  table_->setSortingEnabled(true);
  table_->sortByColumn(sortColumn, sortOrder);
  table_->setColumnHidden(ExtinctAt, !showsExtinct());
  if (!columnsFitted_ && rows > 0) {  // once: then the widths are the user's
    // Stops before FounderGenes, the last column, which stretches over the width that is left.
    for (int column = Name; column < FounderGenes; ++column) table_->resizeColumnToContents(column);
    columnsFitted_ = true;
  }
  if (!extinctColumnFitted_ && showsExtinct() && rows > 0) {  // a hidden column was fitted to nothing
    table_->resizeColumnToContents(ExtinctAt);
    extinctColumnFitted_ = true;
  }
  // Looked up only after the sorting above has put the rows in their final places.
  const int chosenRow = rowOf(selected_);
  if (chosenRow >= 0) {
    // Chosen again without scrolling to it: the user may be looking elsewhere in the table.
    table_->setAutoScroll(false);
    table_->selectRow(chosenRow);
    table_->setAutoScroll(true);
  }
  filling_ = false;
  // Unticking "Show extinct" while an extinct species is chosen ends here too. It comes after
  // filling_ is cleared, so a selectionChanged handler that selects another row is heard.
  if (chosenRow < 0) choose(0);  // died out
}

const QString& SpeciesWindow::foundersGenesInWords(uint32_t species, const std::u16string& genome) {
  Words& words = genesInWords_[species];
  // genomeInWords never returns an empty text, so empty words mean that operator[] has just made
  // this entry. The returned reference stays valid while other species are added to the map, but
  // its text changes if this id comes with another genome.
  if (words.words.isEmpty() || words.genome != genome) words = {genome, genomeInWords(genome)};
  return words.words;
}

// The row found holds only until the next sorting or refill, so callers look it up again each
// time.
int SpeciesWindow::rowOf(uint32_t species) const {
  if (species == 0) return -1;
  for (int row = 0; row < table_->rowCount(); ++row)
    if (const QTableWidgetItem* item = table_->item(row, Name); item && item->data(kSpeciesRole).toUInt() == species)
      return row;
  return -1;
}

QString SpeciesWindow::summary() const { return summary_->text(); }

void SpeciesWindow::selectSpecies(uint32_t species) {
  const Species* found = species != 0 ? speciesById(sim_, species) : nullptr;
  // Ticking the box refills the table at once, so rowOf below can find the extinct species.
  if (found && !listed(*found)) setShowExtinct(true);
  const int row = rowOf(species);
  if (row >= 0) table_->selectRow(row);  // the table tells tableSelectionChanged
  else table_->clearSelection();
  // Does nothing when the table's signal has already made this choice. An id without a row ends as
  // 0.
  choose(row >= 0 ? species : 0);
}

void SpeciesWindow::cellClicked(int row, int column) {
  if (column != Parent) return;
  // Reads the parent's id from the clicked cell; a blank one gives 0 and the click does no more
  // than select its row.
  if (const QTableWidgetItem* item = table_->item(row, Parent); item && item->data(kSpeciesRole).toUInt() != 0) {
    selectSpecies(item->data(kSpeciesRole).toUInt());
    // The clicked item must not be used here: choosing an extinct parent may have refilled the
    // table and deleted it. The row is therefore found again from selected_.
    if (const int parentRow = rowOf(selected_); parentRow >= 0) table_->scrollToItem(table_->item(parentRow, Name));
  }
}

void SpeciesWindow::tableSelectionChanged() {
  if (filling_) return;
  const QList<QTableWidgetItem*> chosen = table_->selectedItems();
  uint32_t species = 0;
  // The selection holds the items of the whole row, and the Parent item carries a species id too,
  // so only the one in the Name column counts. With nothing selected the id stays 0.
  for (const QTableWidgetItem* item : chosen)
    if (item->column() == Name) species = item->data(kSpeciesRole).toUInt();
  choose(species);
}

void SpeciesWindow::choose(uint32_t species) {
  // Ends the circle in which selecting a row signals back here, and keeps the callback from
  // running for an unchanged choice.
  if (species == selected_) return;
  // Set before the plot and the callback are told, so that a handler asking selectedSpecies() gets
  // the new choice.
  selected_ = species;
  plot_->setSelectedSpecies(species);
  if (selectionChanged) selectionChanged(species);
}

void SpeciesWindow::closeEvent(QCloseEvent* event) {
  // Goes through selectSpecies rather than choose, so that the table's marked row is cleared along
  // with the plot's selection.
  selectSpecies(0);
  QWidget::closeEvent(event);
}
