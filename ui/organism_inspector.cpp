/*
 * Shows one organism's fields, ancestry and genome in one of two modes: an organism followed
 * through the simulation's observation, or a genealogy record of one that is not in the world.
 * inspect enters the first, showRecordOf chooses between them, and showing_ and recordId_ hold the
 * mode. refresh redraws from shown_, a copy of the cell that stops changing at death, so the last
 * living state stays readable. Records are looked up by id each time, since they can leave the
 * genealogy. After the world is exchanged, worldReplaced uses identity_ to find the same life
 * again.
 */
#include "ui/organism_inspector.h"

#include "core/world.h"
#include "organisms/gene_table.h"
#include "ui/ancestry_panel.h"
#include "ui/organism_pick.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
const QString kNoOrganism = QStringLiteral("No organism: left click one in the view, or click it with the middle button.");
const QString kUnknown = QStringLiteral("—");

/// The record's two columns of fields. Of an organism not in the world the genealogy keeps only
/// the kind (and the display colour): the rest are unknown.
constexpr const char* kLifeFields[] = {"Position", "Kind", "Age / lifespan", "Vitality", "Food / capacity",
                                       "Nutrients (r, g, b)", "Body size", "Body length", "Motility", "Speed", "Heading"};
constexpr const char* kTraitFields[] = {"Mate-seeking age", "Mating age", "Cloning age", "Cloning",
                                        "Food floors (mate, clone)", "Feeler angles", "Gene wait", "Read position"};
constexpr const char* kLifeSwatches[] = {"Body", "Food preference", "Mate preference"};

QString number(double value, int decimals = 3) { return QString::number(value, 'f', decimals); }

QString triple(int red, int green, int blue) {
  return QStringLiteral("%1, %2, %3").arg(red).arg(green).arg(blue);
}

int channel(int value) { return std::clamp(value, 0, 255); }

QString codeUnit(char16_t unit) { return QStringLiteral("%1").arg(int(unit), 4, 16, QLatin1Char('0')).toUpper(); }

/// A packed colour (red + 256 green + 65536 blue).
QColor packedColour(int32_t packed) { return QColor(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF); }

/// So many genes are told in words; a longer genome's words end with how many more there are.
constexpr std::size_t kMostGenesInWords = 64;

QString kindText(bool animal) { return animal ? QStringLiteral("animal") : QStringLiteral("plant"); }

QString speciesText(uint32_t species) {
  return species == 0 ? QStringLiteral("none") : QString::fromStdString(speciesName(species));
}

/// What a parent's button says: its id, kind and species, and its death.
QString parentButtonText(const LifeRecord& parent) {
  QString text = QStringLiteral("#%1 %2, %3").arg(parent.id).arg(kindText(parent.animal), speciesText(parent.species));
  if (parent.diedAtTick) text += QStringLiteral(", died at tick %1").arg(*parent.diedAtTick);
  return text;
}

QString fateText(const LifeRecord& r) {
  return r.diedAtTick ? QStringLiteral("died at tick %1").arg(*r.diedAtTick)
                      : QStringLiteral("alive, not in the world (picked up)");
}

/// A dead (or held) parent's record as the genealogy keeps it.
QString recordText(const LifeRecord& r) {
  // Each arg call fills the lowest numbered places still open, so the calls must stay in the order
  // of the numbers; the forms with two texts fill two places at once.
  return QStringLiteral("#%1: %2 of species %3, generation %4, born at tick %5, %6.\nGenome: %7")
      .arg(r.id)
      .arg(kindText(r.animal), speciesText(r.species))
      .arg(r.generation)
      .arg(r.bornAtTick)
      .arg(fateText(r), r.genome ? OrganismInspector::genomeWords(*r.genome) : QStringLiteral("unknown"));
}

std::u16string genomeOf(const LifeRecord& record) { return record.genome ? *record.genome : std::u16string(); }

/// The cell of the organism with this id in the world, if it lives there.
std::optional<CellPosition> cellOf(const Simulation& sim, uint64_t id) {
  const std::vector<uint64_t>& ids = sim.lineage.idOfCell;
  // Id 0 means no organism and is not searched for; another id costs a pass over the cells until
  // it is found.
  const auto at = id == 0 ? ids.end() : std::find(ids.begin(), ids.end(), id);
  if (at == ids.end()) return std::nullopt;
  const int cell = int(at - ids.begin());
  // Cells are numbered row by row: in a world 100 cells wide, cell 205 would be column 5 of row 2.
  return CellPosition{cell % kWorldWidth, cell / kWorldWidth};
}

/// A small square of a colour in rich text, for the legend of the gene table's highlights.
QString colourSquare(const QColor& colour) {
  return QStringLiteral("<span style=\"background-color:%1\">&nbsp;&nbsp;&nbsp;&nbsp;</span>").arg(colour.name());
}
}  // namespace

QString headingText(float radians) {
  const QString stored = number(radians) + QStringLiteral(" rad");
  // fmod keeps the sign of its first operand, so this lies between -360 and 360; a heading of
  // -1.571 rad is about -90.0 degrees here and becomes 270.0 below.
  double degrees = std::fmod(double(radians) * 180 / std::numbers::pi, 360);
  // Infinite or undefined headings have no angle to show, so only the stored number is given.
  if (!std::isfinite(degrees)) return stored;
  // Rounded first, so that a heading just short of a full turn reads 0.0, never 360.0 or -0.0.
  degrees = std::nearbyint(degrees * 10) / 10;
  if (degrees <= 0) degrees += 360;
  if (degrees >= 360) degrees -= 360;
  return stored + QStringLiteral(", ") + QString::number(degrees, 'f', 1) + QChar(0x00B0);
}

// Qt::Window gives it a window of its own although it has a parent, which still owns it. The
// labels and swatches are made here and in the add methods, before a show method can look them up
// by name.
OrganismInspector::OrganismInspector(Simulation& sim, QWidget* parent) : QWidget(parent, Qt::Window), sim_(sim) {
  setObjectName(QStringLiteral("organismInspector"));
  setWindowTitle(QStringLiteral("Organism"));
  auto* layout = new QVBoxLayout(this);
  status_ = new QLabel(kNoOrganism, this);
  QFont bold = status_->font();
  bold.setBold(true);
  status_->setFont(bold);
  note_ = new QLabel(this);
  note_->setVisible(false);
  layout->addWidget(status_);
  layout->addWidget(note_);

  auto* columns = new QHBoxLayout;
  auto* record = new QFormLayout;
  for (const char* name : kLifeFields) addField(record, QString::fromLatin1(name));
  auto* traits = new QFormLayout;
  for (const char* name : {"Body", "Display", "Food preference", "Mate preference"}) addSwatch(traits, QString::fromLatin1(name));
  for (const char* name : kTraitFields) addField(traits, QString::fromLatin1(name));
  columns->addLayout(record);
  columns->addLayout(traits);
  layout->addLayout(columns);
  addAncestry(layout);
  addGenomePage(layout);

  auto* buttons = new QHBoxLayout;
  copyGenome_ = new QPushButton(QStringLiteral("Copy genome"), this);
  placeCopy_ = new QPushButton(QStringLiteral("Place copy"), this);
  buttons->addStretch(1);
  buttons->addWidget(copyGenome_);
  buttons->addWidget(placeCopy_);
  editGenome_ = new QPushButton(QStringLiteral("Edit Genome…"), this);
  buttons->addWidget(editGenome_);
  layout->addLayout(buttons);
  connect(editGenome_, &QPushButton::clicked, this, [this] {
    // With nothing shown this passes on an empty genome, so the button stays enabled from the
    // start, unlike Copy genome and Place copy.
    if (editGenomeRequested) editGenomeRequested(shownGenome().value_or(std::u16string()));
  });
  connect(copyGenome_, &QPushButton::clicked, this, &OrganismInspector::copyGenomeToClipboard);
  connect(placeCopy_, &QPushButton::clicked, this, [this] {
    // inspect on an empty cell ends the showing but leaves the button enabled and shown_ filled;
    // this check keeps a click from placing the organism shown before.
    if ((showing_ || showingRecord()) && placeCopyRequested) placeCopyRequested(shown_.genome);
  });
  copyGenome_->setEnabled(false);
  placeCopy_->setEnabled(false);
  resize(720, 820);
}

// The gene table and the line of descent share the window's lower half as two pages.
void OrganismInspector::addGenomePage(QVBoxLayout* layout) {
  pages_ = new QTabWidget(this);
  auto* genome = new QWidget(pages_);
  auto* genomeLayout = new QVBoxLayout(genome);
  genomeLayout->setContentsMargins(0, 0, 0, 0);
  genes_ = new QTableWidget(0, 5, genome);
  genes_->setHorizontalHeaderLabels({QStringLiteral("Position"), QStringLiteral("Code units"),
                                     QStringLiteral("Operation"), QStringLiteral("Argument"),
                                     QStringLiteral("Effect")});
  genes_->verticalHeader()->setVisible(false);
  genes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  genes_->setSelectionMode(QAbstractItemView::NoSelection);
  genes_->horizontalHeader()->setStretchLastSection(true);
  genomeLayout->addWidget(genes_, 1);
  legend_ = new QLabel(genome);
  legend_->setTextFormat(Qt::RichText);
  legend_->setVisible(false);
  genomeLayout->addWidget(legend_);
  pages_->addTab(genome, QStringLiteral("Genome"));
  ancestry_ = new AncestryPanel(sim_, pages_);
  ancestry_->openRequested = [this](uint64_t id) {
    if (!showRecordOf(id)) setNote(QStringLiteral("#%1 is no longer in the genealogy.").arg(id));
  };
  pages_->addTab(ancestry_, QStringLiteral("Line of descent"));
  layout->addWidget(pages_, 1);
}

void OrganismInspector::addAncestry(QVBoxLayout* layout) {
  auto* group = new QGroupBox(QStringLiteral("Ancestry"), this);
  auto* form = new QFormLayout(group);
  addField(form, QStringLiteral("Id"));
  addSwatch(form, QStringLiteral("Species"));
  addField(form, QStringLiteral("Generation"));
  auto* parents = new QHBoxLayout;
  auto* parentsText = new QLabel(this);
  fields_[QStringLiteral("Parents")] = parentsText;
  parents->addWidget(parentsText);
  for (int i = 0; i < 2; ++i) {
    // A button's place is the parent's index in the record, so parentButtons_ and the record's
    // parents must keep the same order.
    QPushButton*& button = parentButtons_[std::size_t(i)];
    button = new QPushButton(this);
    button->setVisible(false);
    parents->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, i] { showParent(i); });
  }
  parents->addStretch(1);
  form->addRow(QStringLiteral("Parents:"), parents);
  parentRecord_ = new QLabel(this);
  parentRecord_->setWordWrap(true);
  parentRecord_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  parentRecord_->setVisible(false);
  fields_[QStringLiteral("Parent record")] = parentRecord_;
  form->addRow(parentRecord_);
  layout->addWidget(group);
}

void OrganismInspector::addField(QFormLayout* form, const QString& name) {
  auto* value = new QLabel(this);
  value->setTextInteractionFlags(Qt::TextSelectableByMouse);
  form->addRow(name + QLatin1Char(':'), value);
  fields_[name] = value;
}

void OrganismInspector::addSwatch(QFormLayout* form, const QString& name) {
  auto* row = new QHBoxLayout;
  auto* swatch = new QLabel(this);
  swatch->setFixedSize(28, 16);
  // Without this the palette colour set by paintSwatch would not be drawn.
  swatch->setAutoFillBackground(true);
  swatch->setFrameShape(QFrame::Box);
  auto* value = new QLabel(this);
  row->addWidget(swatch);
  row->addWidget(value, 1);
  form->addRow(name + QLatin1Char(':'), row);
  swatches_[name] = swatch;
  fields_[name] = value;
}

void OrganismInspector::inspect(int column, int row) {
  column = std::clamp(column, 0, kWorldWidth - 1);
  row = std::clamp(row, 0, kWorldHeight - 1);
  // Leaves the kept record's mode first, or refresh at the end would redraw that record instead.
  recordId_ = 0;
  if (!cellAtIndex(sim_, column, row).isAlive()) {
    sim_.observation.followed = {};
    showing_ = false;
    status_->setText(kNoOrganism);
    ancestry_->showLineOf(0);
    return;
  }
  // Must run before the id is read: it fills sim_.observation.followed, from which the identity,
  // the line of descent and refresh take the organism.
  followOrganism(sim_, column, row);
  // Stays empty when the genealogy has no record of the organism; worldReplaced can then not
  // recognise it again.
  identity_.reset();
  if (const LifeRecord* record = lineageOf(sim_, sim_.observation.followed.organismId))
    identity_ = Identity{record->id, record->bornAtTick, record->genome ? *record->genome : std::u16string()};
  showing_ = true;
  // Breaks the match showGenome tests for: a read position of 0 or more cannot equal -1, so the
  // table is rebuilt for the newly chosen organism even if its genome, position and id equal the
  // last ones.
  tableGenePos_ = -1;
  parentRecord_->clear();
  parentRecord_->setVisible(false);
  ancestry_->showLineOf(sim_.observation.followed.organismId);
  refresh();
}

// Returns false, changing nothing, when the genealogy has no such record. An organism found in the
// world is handed to inspect and followed; a dead one, or a living one without a cell, is shown
// from its record.
bool OrganismInspector::showRecordOf(uint64_t id) {
  const LifeRecord* record = lineageOf(sim_, id);
  if (!record) return false;
  if (const std::optional<CellPosition> cell = record->alive() ? cellOf(sim_, id) : std::nullopt) {
    inspect(cell->column, cell->row);
    return true;
  }
  sim_.observation.followed = {};
  showing_ = false;
  // Set before the show methods below, which ask showingRecord(), shownRecord() and shownId() what
  // to draw.
  recordId_ = id;
  identity_ = Identity{record->id, record->bornAtTick, genomeOf(*record)};
  // The cell is blank except for the genome, which the genome table, Copy genome and Place copy
  // read; showKeptRecord takes the other fields from the record or marks them unknown.
  shown_ = LifeCell{};
  shown_.genome = genomeOf(*record);
  parentRecord_->clear();
  parentRecord_->setVisible(false);
  showKeptRecord(*record);
  showAncestry();
  showGenome();
  ancestry_->showLineOf(id);
  copyGenome_->setEnabled(true);
  placeCopy_->setEnabled(true);
  return true;
}

// 0 means that nothing is shown, or that the followed organism has no id in the genealogy.
uint64_t OrganismInspector::shownId() const {
  if (showingRecord()) return recordId_;
  return showing_ ? sim_.observation.followed.organismId : 0;
}

void OrganismInspector::showKeptRecordStatus(const LifeRecord& record) {
  status_->setText(QStringLiteral("Record of #%1 in the genealogy: %2").arg(record.id).arg(fateText(record)));
}

void OrganismInspector::showKeptRecord(const LifeRecord& record) {
  showKeptRecordStatus(record);
  for (const char* name : kLifeFields) fields_[QString::fromLatin1(name)]->setText(kUnknown);
  for (const char* name : kTraitFields) fields_[QString::fromLatin1(name)]->setText(kUnknown);
  // Kind is among the fields just blanked, so it must be filled after the loop.
  fields_[QStringLiteral("Kind")]->setText(kindText(record.animal));
  for (const char* name : kLifeSwatches) {
    paintSwatch(QString::fromLatin1(name), palette().color(QPalette::Window));
    fields_[QString::fromLatin1(name)]->setText(kUnknown);
  }
  const QColor display = packedColour(record.displayColour);
  paintSwatch(QStringLiteral("Display"), display);
  fields_[QStringLiteral("Display")]->setText(triple(display.red(), display.green(), display.blue()));
}

// Ids begin again in a new genealogy, so an equal id proves nothing alone: birth tick and genome
// must match as well. If organism 17 was born at tick 300 and the loaded world's 17 at tick 120,
// the window reports it gone. With newWorld set no match is tried.
void OrganismInspector::worldReplaced(bool newWorld) {
  if (!showing_ && !showingRecord()) return;
  const LifeRecord* record = identity_ && !newWorld ? lineageOf(sim_, identity_->id) : nullptr;
  const bool sameLife = record && record->bornAtTick == identity_->bornAtTick && genomeOf(*record) == identity_->genome;
  // A followed organism is followed on where it lives; a kept record is shown on wherever the
  // new world's genealogy keeps it.
  const bool found = sameLife && (showingRecord() || (record->alive() && cellOf(sim_, record->id)));
  if (!found) {
    // The fields keep their last values, but with both modes off refresh returns at once and
    // shownGenome gives nothing.
    sim_.observation.followed = {};
    showing_ = false;
    recordId_ = 0;
    ancestry_->showLineOf(0);
    status_->setText(identity_ ? QStringLiteral("The world was replaced: organism %1 does not live in it.").arg(identity_->id)
                               : QStringLiteral("The world was replaced: the organism shown does not live in it."));
    copyGenome_->setEnabled(false);
    placeCopy_->setEnabled(false);
    return;
  }
  // Copied because showRecordOf replaces identity_, and the notes below still need the number.
  const uint64_t id = identity_->id;
  showRecordOf(id);
  // The mode is asked after the call: a kept record whose organism has a cell in the new world has
  // become a followed one.
  setNote(showingRecord() ? QStringLiteral("The world was replaced; its genealogy keeps organism %1.").arg(id)
                          : QStringLiteral("The world was replaced; organism %1 lives in it.").arg(id));
}

void OrganismInspector::setNote(const QString& text) {
  note_->setText(text);
  note_->setVisible(!text.isEmpty());
}

// A kept record needs only its status and ancestry renewed, since its genome and fields stay as
// showRecordOf drew them. A followed organism is read from its cell again and drawn in full;
// showGenome skips the table when nothing in it changed.
void OrganismInspector::refresh() {
  if (showingRecord()) {
    // Its death may come, or its record go with its last descendant.
    if (const LifeRecord* record = shownRecord()) showKeptRecordStatus(*record);
    showAncestry();
    ancestry_->refresh();
    return;
  }
  const FollowedOrganism& followed = sim_.observation.followed;
  if (!showing_ || !followed.following) return;
  const LifeCell& cell = cellAtIndex(sim_, followed.column, followed.row);
  // After a death shown_ is left alone, because the cell may hold a newborn by now; the window
  // keeps the last state copied by an earlier refresh.
  if (followed.died) {
    status_->setText((followed.replaced ? QStringLiteral("replaced by a newborn at tick %1")
                                        : QStringLiteral("died at tick %1"))
                         .arg(followed.diedAtTick));
  } else {
    shown_ = cell;
    status_->setText(QStringLiteral("Alive at tick %1").arg(sim_.observation.ticks));
  }
  showRecord();
  showAncestry();
  showGenome();
  ancestry_->refresh();
  copyGenome_->setEnabled(true);
  placeCopy_->setEnabled(true);
}

void OrganismInspector::showRecord() {
  const LifeCell& c = shown_;
  const FollowedOrganism& f = sim_.observation.followed;
  // The names must match those given to addField and addSwatch: fields_[name] makes a null entry
  // for an unknown one, which is then dereferenced.
  const auto set = [this](const char* name, const QString& text) { fields_[QString::fromLatin1(name)]->setText(text); };
  set("Position", QStringLiteral("%1, %2").arg(f.column).arg(f.row));
  set("Kind", c.isAnimal() ? QStringLiteral("animal") : QStringLiteral("plant"));
  set("Age / lifespan", QStringLiteral("%1 / %2").arg(c.age).arg(c.lifespan));
  set("Vitality", number(c.vitality));
  set("Food / capacity", number(c.food) + QStringLiteral(" / ") + number(c.foodCapacity, 0));
  set("Nutrients (r, g, b)", number(c.nutrientRed) + QStringLiteral(", ") + number(c.nutrientGreen) +
                                 QStringLiteral(", ") + number(c.nutrientBlue));
  set("Body size", number(c.bodySize) + QStringLiteral(" cells"));
  set("Body length", QString::number(c.bodyLength));
  set("Motility", number(c.motility, 4));
  set("Speed", number(c.speed));
  set("Heading", headingText(c.heading));
  set("Mate-seeking age", QString::number(c.mateSeekAge));
  set("Mating age", QString::number(c.mateAge));
  set("Cloning age", QString::number(c.cloneAge));
  set("Cloning", c.cloneBlock ? QStringLiteral("blocked") : QStringLiteral("allowed, delay %1").arg(c.cloneDelay));
  set("Food floors (mate, clone)", number(c.mateFoodFloor) + QStringLiteral(", ") + number(c.cloneFoodFloor));
  set("Feeler angles", number(c.feelerAngle1) + QStringLiteral(", ") + number(c.feelerAngle2) + QStringLiteral(" rad"));
  set("Gene wait", QStringLiteral("until age %1").arg(c.geneWait));
  set("Read position", QString::number(c.genePos));
  setSwatch(QStringLiteral("Body"), c.colourRed, c.colourGreen, c.colourBlue);
  // The display colour is packed, red lowest: 33023 splits into 255, 128, 0.
  setSwatch(QStringLiteral("Display"), c.displayColour & 0xFF, (c.displayColour >> 8) & 0xFF, (c.displayColour >> 16) & 0xFF);
  setSwatch(QStringLiteral("Food preference"), c.foodColourRed, c.foodColourGreen, c.foodColourBlue);
  setSwatch(QStringLiteral("Mate preference"), c.mateColourRed, c.mateColourGreen, c.mateColourBlue);
}

// The text shows the values as stored while the swatch is held to 0..255: a red of 300 reads 300
// and is painted as 255.
void OrganismInspector::setSwatch(const QString& name, int red, int green, int blue) {
  paintSwatch(name, QColor(channel(red), channel(green), channel(blue)));
  fields_[name]->setText(triple(red, green, blue));
}

void OrganismInspector::paintSwatch(const QString& name, const QColor& colour) {
  QLabel* swatch = swatches_[name];
  QPalette palette = swatch->palette();
  palette.setColor(QPalette::Window, colour);
  swatch->setPalette(palette);
}

// Looked up afresh at each call, null once the record has gone. For a dead followed organism the
// record's death tick must equal the observed one; the record's tick is optional, so a living
// record with the same id is refused too, as is one that died at 1200 when this death was at 900.
const LifeRecord* OrganismInspector::shownRecord() const {
  if (showingRecord()) return lineageOf(sim_, recordId_);
  const FollowedOrganism& f = sim_.observation.followed;
  const LifeRecord* record = lineageOf(sim_, f.organismId);
  // A new world starts a new genealogy whose ids begin again: a record of another life than the
  // one that ended here is not this organism's.
  if (record && f.died && record->diedAtTick != f.diedAtTick) return nullptr;
  return record;
}

// The index must be 0 or 1 and is not checked here. Null covers a lost record of the organism
// itself as well as a parent the genealogy does not have; markDifferences relies on that and asks
// for both places without looking at parentCount.
const LifeRecord* OrganismInspector::parentRecord(int index) const {
  const LifeRecord* record = shownRecord();
  return record ? lineageOf(sim_, record->parents[std::size_t(index)]) : nullptr;
}

void OrganismInspector::showAncestry() {
  const auto set = [this](const char* name, const QString& text) { fields_[QString::fromLatin1(name)]->setText(text); };
  const uint64_t id = showingRecord() ? recordId_ : sim_.observation.followed.organismId;
  const LifeRecord* record = shownRecord();
  // Buttons and swatch are reset before the record is tested, because it may have gone or have
  // fewer parents than the one drawn last.
  for (QPushButton* button : parentButtons_) button->setVisible(false);
  paintSwatch(QStringLiteral("Species"), palette().color(QPalette::Window));
  if (!record) {
    set("Id", id == 0 ? QStringLiteral("none: the genealogy is not being recorded")
                      : QStringLiteral("#%1, no longer in the genealogy").arg(id));
    for (const char* name : {"Species", "Generation", "Parents"}) set(name, QStringLiteral("unknown"));
    return;
  }
  set("Id", QStringLiteral("#%1, born at tick %2").arg(record->id).arg(record->bornAtTick));
  set("Generation", QString::number(record->generation));
  const Species* species = speciesById(sim_, record->species);
  set("Species", species ? QStringLiteral("%1 (species %2)").arg(speciesText(species->id)).arg(species->id)
                         : QStringLiteral("none"));
  if (species) paintSwatch(QStringLiteral("Species"), packedColour(species->colour));
  const int count = record->parentCount();
  set("Parents", count == 0   ? QStringLiteral("no parent")
                 : count == 1 ? QStringLiteral("one:")
                              : QStringLiteral("two (a mating):"));
  for (int i = 0; i < count; ++i) {
    QPushButton* button = parentButtons_[std::size_t(i)];
    const LifeRecord* parent = parentRecord(i);
    // The parent's id is kept in the child's record, so a parent that has gone can still be named,
    // on a button that cannot be clicked.
    button->setText(parent ? parentButtonText(*parent)
                           : QStringLiteral("#%1, no longer in the genealogy").arg(record->parents[std::size_t(i)]));
    button->setEnabled(parent != nullptr);
    button->setVisible(true);
  }
}

// A parent living in the world takes over the window; otherwise its record is described below the
// buttons while the organism shown stays. The parent is looked up at the click, so nothing happens
// if it left the genealogy since the last refresh.
void OrganismInspector::showParent(int index) {
  if (index < 0 || index > 1) return;
  const LifeRecord* parent = parentRecord(index);
  if (!parent) return;
  if (const std::optional<CellPosition> cell = parent->alive() ? cellOf(sim_, parent->id) : std::nullopt) {
    inspect(cell->column, cell->row);
    return;
  }
  parentRecord_->setText(QStringLiteral("Parent ") + recordText(*parent));
  parentRecord_->setVisible(true);
}

// The index is a row's difference mark less one: 0 for the first parent, 1 for the second, 2 for
// both.
QColor OrganismInspector::differenceColour(int index) {
  static const QColor colours[] = {QColor(140, 195, 255), QColor(255, 160, 195), QColor(200, 165, 255)};
  return colours[std::clamp(index, 0, 2)];
}

void OrganismInspector::showGenome() {
  const uint64_t organism = shownId();
  // The id is part of the key because equal genomes can have different parents and so different
  // highlights. An unchanged table keeps the user's scroll position, whereas a rebuild scrolls to
  // the next gene.
  if (shown_.genome == tableGenome_ && shown_.genePos == tableGenePos_ && organism == tableOrganism_) return;
  tableGenome_ = shown_.genome;
  tableGenePos_ = shown_.genePos;
  tableOrganism_ = organism;
  std::vector<GeneRow> rows = geneTable(shown_.genome, shown_.genePos);
  // A kept record was never expressed: no gene is next.
  if (showingRecord())
    for (GeneRow& row : rows) row.next = false;
  markDifferences(rows);
  genes_->setRowCount(int(rows.size()));
  const QBrush nextBrush(QColor(255, 236, 140));
  for (int i = 0; i < int(rows.size()); ++i) {
    const GeneRow& g = rows[std::size_t(i)];
    const GeneOperationInfo op = geneOperation(g.operation);
    const QString texts[5] = {QString::number(g.position), codeUnit(g.operationUnit) + QLatin1Char(' ') + codeUnit(g.operandUnit),
                              QStringLiteral("%1 %2").arg(g.operation).arg(QString::fromLatin1(op.name.data(), qsizetype(op.name.size()))),
                              QString::number(g.operand), QString::fromStdString(geneEffectText(g.operation, g.operand))};
    const int differs = differingRows_[std::size_t(i)];
    for (int column = 0; column < 5; ++column) {
      auto* item = new QTableWidgetItem(texts[column]);
      if (g.next) item->setBackground(nextBrush);
      // The gene's place and code units carry its difference; the rest of the row still shows the next gene.
      if (differs != 0 && column < 2) item->setBackground(differenceColour(differs - 1));
      genes_->setItem(i, column, item);
    }
    if (g.next) genes_->scrollToItem(genes_->item(i, 0));
  }
  genes_->resizeColumnsToContents();
}

// A table row covers two code units, which lie in genes (code units 2k and 2k + 1 make gene k) of
// the genome's own frame; a row read in the other frame touches two of them.
void OrganismInspector::markDifferences(const std::vector<GeneRow>& rows) {
  // One bit for each parent: 1 for the first, 2 for the second, 3 for both, 0 for no difference.
  differingRows_.assign(rows.size(), 0);
  QStringList legend;
  for (int p = 0; p < 2; ++p) {
    const LifeRecord* parent = parentRecord(p);
    if (!parent || !parent->genome) continue;
    const std::vector<int32_t> genes = genesDifferingFrom(shown_.genome, *parent->genome);
    // Sized one above the number of genes so that the second look-up below stays in range: in 10
    // code units a row starting at the last one, index 9, would ask for (9 + 1) / 2 = 5.
    std::vector<bool> differs(shown_.genome.size() / 2 + 1, false);
    for (int32_t gene : genes)
      if (std::size_t(gene) < differs.size()) differs[std::size_t(gene)] = true;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Positions count from 1. A row at position 3 has first = 2 and asks twice for gene 1; at
      // position 4 first is 3, and the row covers halves of genes 1 and 2.
      const std::size_t first = std::size_t(rows[i].position - 1);
      if (differs[first / 2] || differs[(first + 1) / 2]) differingRows_[i] |= 1 << p;
    }
    legend << colourSquare(differenceColour(p)) +
                  QStringLiteral(" genes differing from #%1 (%2)").arg(parent->id).arg(genes.size());
  }
  // Two entries mean that both parents were compared; the third colour is explained even if no row
  // carries both marks.
  if (legend.size() == 2) legend << colourSquare(differenceColour(2)) + QStringLiteral(" from both");
  legend_->setText(legend.join(QStringLiteral("&nbsp;&nbsp; ")));
  legend_->setVisible(!legend.isEmpty());
}

QString OrganismInspector::genomeWords(const std::u16string& genome) {
  const std::vector<GeneRow> rows = geneTable(genome, 0);
  QStringList words;
  for (std::size_t i = 0; i < rows.size() && i < kMostGenesInWords; ++i) words << geneWords(rows[i]);
  // With 70 genes, 64 are told and the text ends in "… 6 more genes".
  if (rows.size() > kMostGenesInWords) words << QStringLiteral("… %1 more genes").arg(rows.size() - kMostGenesInWords);
  return words.isEmpty() ? QStringLiteral("no genes") : words.join(QStringLiteral("; "));
}

QString OrganismInspector::genomeText(const std::u16string& genome) {
  QStringList units;
  for (char16_t unit : genome) units << codeUnit(unit);
  return units.join(QLatin1Char(' '));
}

void OrganismInspector::copyGenomeToClipboard() {
  if (showing_ || showingRecord()) QApplication::clipboard()->setText(genomeText(shown_.genome));
}

// No value means that nothing is shown; an empty text means an organism whose genome is empty or
// unknown. The inspector's window may be hidden at the time, which designToExport checks for
// itself.
std::optional<std::u16string> OrganismInspector::shownGenome() const {
  if (showing_ || showingRecord()) return shown_.genome;
  return std::nullopt;
}

QString OrganismInspector::status() const { return status_->text(); }

QString OrganismInspector::field(const QString& name) const {
  // find rather than [], so that an unknown name gives an empty text and adds no null entry.
  const auto found = fields_.find(name);
  return found == fields_.end() ? QString() : found->second->text();
}
