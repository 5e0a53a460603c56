/*
 * Shows an organism's chain of first parents as a paged table, with its living descendants in a
 * list below. showLineOf() sets the organism and the first page, and refreshNow() then reads the
 * line again, corrects the page start, writes the summary and fills the table and the list.
 * refresh() is the limited way in for frequent calls: it drops those that come too soon and, while
 * the panel is hidden, only marks it stale for showEvent(). Turning pages works on the ids already
 * held in line_ without reading the line again. Opening an entry changes nothing here but passes
 * its id to openRequested, which the owner sets.
 */
#include "ui/ancestry_panel.h"

#include "core/ancestry.h"
#include "core/world.h"
#include "organisms/gene_table.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
/// So many changed genes are told in words in a step's row; the rest are counted.
constexpr std::size_t kMostChangesInWords = 4;
// Limits refresh() only; showLineOf() and showEvent() read at once.
constexpr std::chrono::seconds kRereadInterval{1};
/// The id a descendant's list entry opens.
constexpr int kIdRole = Qt::UserRole;

QString kindText(bool animal) { return animal ? QStringLiteral("animal") : QStringLiteral("plant"); }

QString organismText(const LifeRecord& record) {
  return QStringLiteral("#%1 %2").arg(record.id).arg(kindText(record.animal));
}

/// The genes a step changed from its first parent, in words at their places in its genome.
QString changesText(const Simulation& sim, const AncestryStep& step) {
  const LifeRecord* record = lineageOf(sim, step.id);
  const LifeRecord* parent = lineageOf(sim, step.firstParent);
  // Tested before the records, because a root has no parent record and would otherwise be reported
  // as having lost it.
  if (step.firstParent == 0) return QStringLiteral("root");
  if (!record || !record->genome || !parent || !parent->genome) return QStringLiteral("unknown: its parent's record is gone");
  const std::vector<GeneRow> rows = geneTable(*record->genome, 0);
  QStringList words;
  for (std::size_t i = 0; i < step.changedGenes.size() && i < kMostChangesInWords; ++i) {
    // A changed gene is an index, and a gene takes two codons. An index past the table's rows is a
    // last codon without a partner, and its place is worked out here: index 3 gives place 7.
    const auto gene = std::size_t(step.changedGenes[i]);
    words << (gene < rows.size() ? QStringLiteral("%1 %2").arg(rows[gene].position).arg(geneWords(rows[gene]))
                                 : QStringLiteral("%1 a lone codon").arg(2 * gene + 1));
  }
  // With 7 changed genes, four are put in words and "and 3 more" follows.
  if (step.changedGenes.size() > kMostChangesInWords)
    words << QStringLiteral("and %1 more").arg(step.changedGenes.size() - kMostChangesInWords);
  // Genes beyond the child's end are no genes of it, so the distance does not list them.
  const std::size_t childGenes = (record->genome->size() + 1) / 2, parentGenes = (parent->genome->size() + 1) / 2;
  // Sizes are in codons and rounded up to whole genes: a parent of 10 codons has 5 genes and a
  // child of 7 has 4, so one is reported lost.
  if (parentGenes > childGenes) words << QStringLiteral("%1 lost at the end").arg(parentGenes - childGenes);
  return words.isEmpty() ? QStringLiteral("none") : words.join(QStringLiteral("; "));
}
}  // namespace

QString geneWords(const GeneRow& gene) {
  const GeneOperationInfo op = geneOperation(gene.operation);
  const std::string effect = geneEffectText(gene.operation, gene.operand);
  // The name is built from its pointer and length, so it needs no terminating zero. Without an
  // effect the name stands alone, with no trailing space.
  return QString::fromLatin1(op.name.data(), qsizetype(op.name.size())) +
         (effect.empty() ? QString() : QLatin1Char(' ') + QString::fromStdString(effect));
}

// The simulation is kept by reference and must outlive the panel. The widgets are children of the
// panel, so Qt deletes them with it.
AncestryPanel::AncestryPanel(const Simulation& sim, QWidget* parent) : QWidget(parent), sim_(sim) {
  auto* layout = new QVBoxLayout(this);
  summary_ = new QLabel(this);
  summary_->setWordWrap(true);
  layout->addWidget(summary_);

  table_ = new QTableWidget(0, Columns, this);
  table_->setHorizontalHeaderLabels({QStringLiteral("Generation"), QStringLiteral("Organism"), QStringLiteral("Born (tick)"),
                                     QStringLiteral("Died (tick)"), QStringLiteral("Species"),
                                     QStringLiteral("Other parent"), QStringLiteral("Genes changed (place, now)")});
  table_->verticalHeader()->setVisible(false);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setWordWrap(false);
  table_->setToolTip(QStringLiteral("Double click a step to open it, or its other parent in that column"));
  layout->addWidget(table_, 3);
  // Activating a cell in the other parent column opens that parent; any other column opens the
  // step itself.
  connect(table_, &QTableWidget::cellActivated, this,
          [this](int row, int column) { openStep(row, column == OtherParent); });

  auto* buttons = new QHBoxLayout;
  open_ = new QPushButton(QStringLiteral("Open"), this);
  openOther_ = new QPushButton(QStringLiteral("Open other parent"), this);
  newest_ = new QPushButton(QStringLiteral("Newest"), this);
  newer_ = new QPushButton(QStringLiteral("Newer"), this);
  pageText_ = new QLabel(this);
  older_ = new QPushButton(QStringLiteral("Older"), this);
  root_ = new QPushButton(QStringLiteral("Root"), this);
  for (QWidget* widget : std::initializer_list<QWidget*>{open_, openOther_}) buttons->addWidget(widget);
  buttons->addStretch(1);
  for (QWidget* widget : std::initializer_list<QWidget*>{newest_, newer_, pageText_, older_, root_}) buttons->addWidget(widget);
  layout->addLayout(buttons);
  // With no row chosen currentRow() is -1, which openStep() ignores.
  connect(open_, &QPushButton::clicked, this, [this] { openStep(table_->currentRow()); });
  connect(openOther_, &QPushButton::clicked, this, [this] { openStep(table_->currentRow(), true); });
  connect(newest_, &QPushButton::clicked, this, [this] { showPageAt(0); });
  // first_ is unsigned, so at most its own value is taken off: from 100 this gives 0, and from 0
  // it stays 0 instead of wrapping round.
  connect(newer_, &QPushButton::clicked, this, [this] { showPageAt(first_ - std::min(first_, kStepsPerPage)); });
  connect(older_, &QPushButton::clicked, this, [this] { showPageAt(first_ + kStepsPerPage); });
  // Asks for the last step; showPageAt() turns that into the start of the page holding it.
  connect(root_, &QPushButton::clicked, this, [this] { showPageAt(line_.empty() ? 0 : line_.size() - 1); });

  descendantsSummary_ = new QLabel(this);
  layout->addWidget(descendantsSummary_);
  descendants_ = new QListWidget(this);
  descendants_->setFlow(QListView::LeftToRight);
  descendants_->setWrapping(true);
  descendants_->setToolTip(QStringLiteral("Double click a descendant to open it"));
  // A few rows of ids, so that the line keeps most of the page.
  descendants_->setMaximumHeight(descendants_->fontMetrics().height() * 5);
  layout->addWidget(descendants_);
  connect(descendants_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    // The id comes from the item's data, so the wording of the entry can change freely.
    if (openRequested) openRequested(item->data(kIdRole).toULongLong());
  });
  // Has to come last, because it writes to all the labels, buttons and lists made above. Id 0
  // gives the empty state until an organism is chosen.
  showLineOf(0);
}

void AncestryPanel::showLineOf(uint64_t id) {
  id_ = id;
  first_ = 0;
  // Cleared before refreshNow(), since showPage() would otherwise put the old row back.
  table_->setCurrentCell(-1, -1);  // another line: no step of the last one stays chosen
  refreshNow();
}

void AncestryPanel::refresh() {
  if (!isVisible()) {
    stale_ = true;
    return;
  }
  // A call that comes too soon is dropped, not postponed, so the view catches up only at a later
  // call. Any reading through refreshNow() restarts the interval.
  if (std::chrono::steady_clock::now() - readAt_ >= kRereadInterval) refreshNow();
}

void AncestryPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Catches up on what was missed while hidden, without waiting for the interval.
  if (stale_) refreshNow();
}

void AncestryPanel::refreshNow() {
  stale_ = false;
  readAt_ = std::chrono::steady_clock::now();
  line_ = lineToRoot(sim_, id_);
  // The line may have become shorter, so the page start is held to the last page: with 250 steps
  // that is 249 / 100 * 100 = 200, and a start of 300 falls back to it. An empty line gives 0.
  first_ = std::min(first_, line_.empty() ? 0 : (line_.size() - 1) / kStepsPerPage * kStepsPerPage);
  if (line_.empty()) {
    summary_->setText(id_ == 0 ? QStringLiteral("No line of descent: the organism shown has no record in the genealogy.")
                               : QStringLiteral("#%1 is no longer in the genealogy: it left no living descendant.").arg(id_));
  } else {
    // The record can be used without a test, because the line was read from the same genealogy
    // just above. If its first parent is 0 the line ends at a true root; otherwise it ends where
    // the next ancestor's record is missing.
    const LifeRecord& last = *lineageOf(sim_, line_.back());
    const QString steps = line_.size() == 1 ? QStringLiteral("1 organism") : QStringLiteral("%1 organisms").arg(line_.size());
    summary_->setText(last.parents[0] == 0
                          ? QStringLiteral("Line of descent of #%1: %2, back through first parents to the root #%3.")
                                .arg(id_).arg(steps).arg(last.id)
                          : QStringLiteral("Line of descent of #%1: %2, back to #%3, whose first parent #%4 is no longer "
                                           "in the genealogy.")
                                .arg(id_).arg(steps).arg(last.id).arg(last.parents[0]));
  }
  showPage();
  showDescendants();
}

void AncestryPanel::showPageAt(std::size_t index) {
  if (line_.empty()) return;
  // Integer division rounds down to a page start, so step 250 gives 200. An index past the end
  // counts as the last step, which means asking for an older page on the last one stays there.
  first_ = std::min(index, line_.size() - 1) / kStepsPerPage * kStepsPerPage;
  showPage();
}

void AncestryPanel::showPage() {
  const std::size_t end = std::min(line_.size(), first_ + kStepsPerPage);
  const int currentRow = table_->currentRow();
  table_->setRowCount(int(end - first_));
  for (std::size_t i = first_; i < end; ++i) showStep(int(i - first_), line_[i]);
  // The changed genes take what width is left, cut short where long: their tooltip tells them whole.
  for (int column = 0; column < GenesChanged; ++column) table_->resizeColumnToContents(column);
  // The row number is kept, not the organism: after turning a page the same position is chosen on
  // the new one. If the page has become too short for that row, it is not set again.
  if (currentRow >= 0 && currentRow < table_->rowCount()) table_->setCurrentCell(currentRow, 0);
  // Steps are counted from 1 here: a start of 200 in a line of 250 reads "201–250 of 250".
  pageText_->setText(line_.empty() ? QString()
                                   : QStringLiteral("%1–%2 of %3").arg(first_ + 1).arg(end).arg(line_.size()));
  enablePaging();
}

void AncestryPanel::enablePaging() {
  // With 250 steps the page starting at 100 still has an older one, since 200 is below 250, while
  // the page starting at 200 is the last.
  const bool older = first_ + kStepsPerPage < line_.size();
  newest_->setEnabled(first_ > 0);
  newer_->setEnabled(first_ > 0);
  older_->setEnabled(older);
  root_->setEnabled(older);
  open_->setEnabled(!line_.empty());
  openOther_->setEnabled(!line_.empty());
}

void AncestryPanel::showStep(int row, uint64_t id) {
  const LifeRecord* record = lineageOf(sim_, id);
  if (!record) return;  // the line was read from these records just now
  const AncestryStep step = ancestryStep(sim_, id);
  // The texts must stand in the order of the Column enum, because the loop below uses the index as
  // the column number.
  const QString texts[Columns] = {
      QString::number(record->generation),
      organismText(*record),
      QString::number(record->bornAtTick),
      record->diedAtTick ? QString::number(*record->diedAtTick) : QStringLiteral("alive"),
      record->species == 0 ? QStringLiteral("none") : QString::fromStdString(speciesName(record->species)),
      step.otherParent == 0 ? QString() : QStringLiteral("#%1").arg(step.otherParent),
      changesText(sim_, step),
  };
  for (int column = 0; column < Columns; ++column) {
    auto* item = new QTableWidgetItem(texts[column]);
    if (column == GenesChanged) item->setToolTip(texts[column]);
    // The table takes ownership of the new item and deletes the one it replaces, so filling rows
    // again leaks nothing.
    table_->setItem(row, column, item);
  }
}

void AncestryPanel::showDescendants() {
  const LivingDescendants found = livingDescendants(sim_, id_);
  descendants_->clear();
  for (uint64_t id : found.listed) {
    const LifeRecord* record = lineageOf(sim_, id);
    // Giving the list as parent adds the item to it. If the record is missing, the entry shows the
    // id alone.
    auto* item = new QListWidgetItem(QStringLiteral("#%1 %2").arg(id).arg(record ? kindText(record->animal) : QString()),
                                     descendants_);
    item->setData(kIdRole, QVariant::fromValue<qulonglong>(id));
  }
  QString text = QStringLiteral("Living descendants: %1").arg(found.total);
  // The total can exceed the ids returned. With 5000 found and 200 listed, the text gives the
  // total and says that the first 200 are shown.
  if (found.total > found.listed.size()) text += QStringLiteral(" (the first %1 by id are listed)").arg(found.listed.size());
  descendantsSummary_->setText(text);
}

void AncestryPanel::openStep(int row, bool otherParent) {
  // Covers no chosen row, a row past the end of the line and an owner that has set no handler.
  if (row < 0 || first_ + std::size_t(row) >= line_.size() || !openRequested) return;
  // Rows count from the page start: row 5 on the page starting at 200 is line_[205]. The id is
  // copied, so it stays valid if the handler shows another line and line_ is replaced.
  const uint64_t id = line_[first_ + std::size_t(row)];
  if (!otherParent) {
    openRequested(id);
    return;
  }
  // The line holds only ids, so the other parent is looked up now. Nothing opens if the record is
  // gone or there is no second parent.
  if (const LifeRecord* record = lineageOf(sim_, id); record && record->parents[1] != 0) openRequested(record->parents[1]);
}

QString AncestryPanel::summary() const { return summary_->text(); }
QString AncestryPanel::descendantsSummary() const { return descendantsSummary_->text(); }
