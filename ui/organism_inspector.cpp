#include "ui/organism_inspector.h"

#include "core/world.h"
#include "organisms/gene_table.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
const QString kNoOrganism = QStringLiteral("No organism: left click one in the view, or click it with the middle button.");

QString number(double value, int decimals = 3) { return QString::number(value, 'f', decimals); }

QString triple(int red, int green, int blue) {
  return QStringLiteral("%1, %2, %3").arg(red).arg(green).arg(blue);
}

int channel(int value) { return std::clamp(value, 0, 255); }

QString codeUnit(char16_t unit) { return QStringLiteral("%1").arg(int(unit), 4, 16, QLatin1Char('0')).toUpper(); }
}  // namespace

QString headingText(float radians) {
  const QString stored = number(radians) + QStringLiteral(" rad");
  double degrees = std::fmod(double(radians) * 180 / std::numbers::pi, 360);
  if (!std::isfinite(degrees)) return stored;
  // Rounded first, so that a heading just short of a full turn reads 0.0, never 360.0 or -0.0.
  degrees = std::nearbyint(degrees * 10) / 10;
  if (degrees <= 0) degrees += 360;
  if (degrees >= 360) degrees -= 360;
  return stored + QStringLiteral(", ") + QString::number(degrees, 'f', 1) + QChar(0x00B0);
}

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
  for (const char* name : {"Position", "Kind", "Age / lifespan", "Vitality", "Food / capacity", "Nutrients (r, g, b)",
                           "Body size", "Body length", "Motility", "Speed", "Heading"})
    addField(record, QString::fromLatin1(name));
  auto* traits = new QFormLayout;
  for (const char* name : {"Body", "Display", "Food preference", "Mate preference"}) addSwatch(traits, QString::fromLatin1(name));
  for (const char* name : {"Mate-seeking age", "Mating age", "Cloning age", "Cloning", "Food floors (mate, clone)",
                           "Feeler angles", "Gene wait", "Read position"})
    addField(traits, QString::fromLatin1(name));
  columns->addLayout(record);
  columns->addLayout(traits);
  layout->addLayout(columns);

  genes_ = new QTableWidget(0, 5, this);
  genes_->setHorizontalHeaderLabels({QStringLiteral("Position"), QStringLiteral("Code units"),
                                     QStringLiteral("Operation"), QStringLiteral("Argument"),
                                     QStringLiteral("Effect")});
  genes_->verticalHeader()->setVisible(false);
  genes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  genes_->setSelectionMode(QAbstractItemView::NoSelection);
  genes_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(genes_, 1);

  auto* buttons = new QHBoxLayout;
  copyGenome_ = new QPushButton(QStringLiteral("Copy genome"), this);
  placeCopy_ = new QPushButton(QStringLiteral("Place copy"), this);
  buttons->addStretch(1);
  buttons->addWidget(copyGenome_);
  buttons->addWidget(placeCopy_);
  layout->addLayout(buttons);
  connect(copyGenome_, &QPushButton::clicked, this, &OrganismInspector::copyGenomeToClipboard);
  connect(placeCopy_, &QPushButton::clicked, this, [this] {
    if (showing_ && placeCopyRequested) placeCopyRequested(shown_.genome);
  });
  copyGenome_->setEnabled(false);
  placeCopy_->setEnabled(false);
  resize(640, 640);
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
  if (!cellAtIndex(sim_, column, row).isAlive()) {
    sim_.observation.followed = {};
    showing_ = false;
    status_->setText(kNoOrganism);
    return;
  }
  followOrganism(sim_, column, row);
  showing_ = true;
  tableGenePos_ = -1;
  refresh();
}

void OrganismInspector::setNote(const QString& text) {
  note_->setText(text);
  note_->setVisible(!text.isEmpty());
}

void OrganismInspector::refresh() {
  const FollowedOrganism& followed = sim_.observation.followed;
  if (!showing_ || !followed.following) return;
  const LifeCell& cell = cellAtIndex(sim_, followed.column, followed.row);
  if (followed.died) {
    status_->setText((followed.replaced ? QStringLiteral("replaced by a newborn at tick %1")
                                        : QStringLiteral("died at tick %1"))
                         .arg(followed.diedAtTick));
  } else {
    shown_ = cell;
    status_->setText(QStringLiteral("Alive at tick %1").arg(sim_.observation.ticks));
  }
  showRecord();
  showGenome();
  copyGenome_->setEnabled(true);
  placeCopy_->setEnabled(true);
}

void OrganismInspector::showRecord() {
  const LifeCell& c = shown_;
  const FollowedOrganism& f = sim_.observation.followed;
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
  setSwatch(QStringLiteral("Display"), c.displayColour & 0xFF, (c.displayColour >> 8) & 0xFF, (c.displayColour >> 16) & 0xFF);
  setSwatch(QStringLiteral("Food preference"), c.foodColourRed, c.foodColourGreen, c.foodColourBlue);
  setSwatch(QStringLiteral("Mate preference"), c.mateColourRed, c.mateColourGreen, c.mateColourBlue);
}

void OrganismInspector::setSwatch(const QString& name, int red, int green, int blue) {
  QLabel* swatch = swatches_[name];
  QPalette palette = swatch->palette();
  palette.setColor(QPalette::Window, QColor(channel(red), channel(green), channel(blue)));
  swatch->setPalette(palette);
  fields_[name]->setText(triple(red, green, blue));
}

void OrganismInspector::showGenome() {
  if (shown_.genome == tableGenome_ && shown_.genePos == tableGenePos_) return;
  tableGenome_ = shown_.genome;
  tableGenePos_ = shown_.genePos;
  const std::vector<GeneRow> rows = geneTable(shown_.genome, shown_.genePos);
  genes_->setRowCount(int(rows.size()));
  const QBrush nextBrush(QColor(255, 236, 140));
  for (int i = 0; i < int(rows.size()); ++i) {
    const GeneRow& g = rows[std::size_t(i)];
    const GeneOperationInfo op = geneOperation(g.operation);
    const QString texts[5] = {QString::number(g.position), codeUnit(g.operationUnit) + QLatin1Char(' ') + codeUnit(g.operandUnit),
                              QStringLiteral("%1 %2").arg(g.operation).arg(QString::fromLatin1(op.name.data(), qsizetype(op.name.size()))),
                              QString::number(g.operand), QString::fromStdString(geneEffectText(g.operation, g.operand))};
    for (int column = 0; column < 5; ++column) {
      auto* item = new QTableWidgetItem(texts[column]);
      if (g.next) item->setBackground(nextBrush);
      genes_->setItem(i, column, item);
    }
    if (g.next) genes_->scrollToItem(genes_->item(i, 0));
  }
  genes_->resizeColumnsToContents();
}

QString OrganismInspector::genomeText(const std::u16string& genome) {
  QStringList units;
  for (char16_t unit : genome) units << codeUnit(unit);
  return units.join(QLatin1Char(' '));
}

void OrganismInspector::copyGenomeToClipboard() {
  if (showing_) QApplication::clipboard()->setText(genomeText(shown_.genome));
}

QString OrganismInspector::status() const { return status_->text(); }

QString OrganismInspector::field(const QString& name) const {
  const auto found = fields_.find(name);
  return found == fields_.end() ? QString() : found->second->text();
}
