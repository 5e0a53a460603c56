/*
 * Lets the user edit a genome as a list of genes or as hexadecimal text, beside a preview of the
 * newborn it develops into. genome_ is the state that the list, the text and the preview are drawn
 * from. The gene buttons change a copy and pass it to changeGenome, which stores it and refreshes
 * the three views. Typed text goes the other way: codeUnitsTyped parses it and replaces genome_
 * only when no problem was found. showing_ keeps the editor's own writing of the text from being
 * taken for typing.
 */
#include "ui/genome_editor.h"

#include "core/invariants.h"
#include "organisms/gene_table.h"
#include "organisms/genome.h"
#include "organisms/newborn_preview.h"
#include "ui/organism_inspector.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kLastNamedOperation = 41;  ///< the operations beyond it do nothing, as 0 does
constexpr int kLargestCodonValue = 127;
// A gene is an operation unit followed by its value unit, so gene g, counted from 0, starts at
// index 2g of the genome.
constexpr int kUnitsPerGene = 2;
constexpr std::size_t kRowsMeasured = 2000;  ///< gene lists up to this long fit their columns to their texts
const QString kNoPreview = QStringLiteral("-");

QString latin(std::string_view text) { return QString::fromLatin1(text.data(), qsizetype(text.size())); }
// Pads to four upper-case digits, so that 0x85 reads 0085.
QString unitText(char16_t unit) { return QStringLiteral("%1").arg(int(unit), 4, 16, QLatin1Char('0')).toUpper(); }
QString number(double value, int decimals) { return QString::number(value, 'f', decimals); }
QString triple(int red, int green, int blue) { return QStringLiteral("%1, %2, %3").arg(red).arg(green).arg(blue); }

// Checked before the conversion because toUInt with base 16 would also take a "0x" prefix or a
// plus sign; here "0x85" is refused for its x.
bool hexadecimal(const QString& word) {
  return std::all_of(word.begin(), word.end(), [](QChar c) { return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f'); });
}

// These names are the keys of fields_, and showPreview looks its labels up by the same spelling. A
// name changed in one place only would make that lookup yield a null label.
const char* const kPreviewFields[] = {"Kind", "Body size", "Body length", "Motility", "Lifespan", "Food capacity",
                                      "Mating age", "Mate-seeking age", "Cloning age", "Cloning", "Feeler angles"};
const char* const kPreviewSwatches[] = {"Body", "Display", "Food preference", "Mate preference"};
}  // namespace

// Puts the value in the high byte with its top bit set and leaves the low byte zero: 5 gives
// 0x8500 and 127 gives 0xFF00. Values outside 0 to 127 are clamped first, so 200 also gives
// 0xFF00.
char16_t codeUnitOfValue(int value) { return char16_t((0x80 + std::clamp(value, 0, kLargestCodonValue)) << 8); }

// Reads on past a bad word, so one pass reports every problem, with positions counted from 1. Bad
// words are left out of the genome: "8500 xyz 12345" yields one unit and two problems. The genome
// therefore stands for the text only when problems is empty.
TypedGenome readTypedCodeUnits(const QString& text) {
  TypedGenome typed;
  const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  for (qsizetype i = 0; i < words.size(); ++i) {
    const QString& word = words[i];
    // Long words are cut to 12 characters for the message only; the checks use the whole word.
    const QString shown = word.size() > 12 ? word.left(12) + QStringLiteral("…") : word;
    if (!hexadecimal(word)) {
      typed.problems << QStringLiteral("Code unit %1, \"%2\", is not a hexadecimal number.").arg(i + 1).arg(shown);
      continue;
    }
    // Two limits are tested: 123456789 overflows the 32-bit conversion and clears fits, while
    // 12345 converts but exceeds FFFF.
    bool fits = false;
    const uint value = word.toUInt(&fits, 16);
    if (!fits || value > 0xFFFF) {
      typed.problems << QStringLiteral("Code unit %1, \"%2\", is beyond FFFF, the largest a code unit holds.").arg(i + 1).arg(shown);
      continue;
    }
    typed.genome.push_back(char16_t(value));
  }
  // Counts the words typed, bad ones included, and the genome is not shortened to the limit; the
  // problem alone keeps it from being used.
  if (std::size_t(words.size()) > kGenomeLengthLimit)
    typed.problems << QStringLiteral("The genome has %1 code units; at most %2 fit.").arg(words.size()).arg(kGenomeLengthLimit);
  return typed;
}

// setGenome comes last because it fills the table, the text box, the preview labels and the
// buttons, which the two build methods must have created.
GenomeEditor::GenomeEditor(NewbornPreview& developer, const RuleSwitches& rules, QWidget* parent)
    : QDialog(parent), rules_(rules), developer_(developer) {
  setObjectName(QStringLiteral("genomeEditor"));
  setWindowTitle(QStringLiteral("Genome Editor"));
  auto* columns = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  buildGeneControls(left);
  columns->addLayout(left, 3);
  buildPreview(columns);
  resize(1000, 620);
  setGenome({});
}

GenomeEditor::~GenomeEditor() = default;

void GenomeEditor::buildGeneControls(QVBoxLayout* layout) {
  genes_ = new QTableWidget(0, 5, this);
  genes_->setHorizontalHeaderLabels({QStringLiteral("Gene"), QStringLiteral("Code units"), QStringLiteral("Operation"),
                                     QStringLiteral("Value"), QStringLiteral("Effect")});
  genes_->verticalHeader()->setVisible(false);
  genes_->setSelectionBehavior(QAbstractItemView::SelectRows);
  genes_->setSelectionMode(QAbstractItemView::SingleSelection);
  genes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  genes_->horizontalHeader()->setStretchLastSection(true);
  genes_->verticalHeader()->setDefaultSectionSize(genes_->fontMetrics().height() + 6);
  layout->addWidget(genes_, 1);
  connect(genes_, &QTableWidget::itemSelectionChanged, this, [this] { selectionChanged(); });

  auto* gene = new QHBoxLayout;
  operation_ = new QComboBox(this);
  // Items are added in order from 0, so an item's index equals its operation number.
  // selectionChanged relies on that when it sets the index; setGene and insertGene read the number
  // from the item's data.
  for (int op = 0; op <= kLastNamedOperation; ++op)
    operation_->addItem(QStringLiteral("%1 %2").arg(op).arg(latin(geneOperation(op).name)), op);
  value_ = new QSpinBox(this);
  value_->setRange(0, kLargestCodonValue);
  gene->addWidget(new QLabel(QStringLiteral("Operation:"), this));
  gene->addWidget(operation_, 1);
  gene->addWidget(new QLabel(QStringLiteral("Value:"), this));
  gene->addWidget(value_);
  layout->addLayout(gene);

  auto* commands = new QHBoxLayout;
  // The captions double as keys in buttons_, by which selectionChanged and button() find them, so
  // a caption must be changed in those places together.
  const std::pair<QString, std::function<void()>> actions[] = {
      {QStringLiteral("Set Gene"), [this] { setGene(); }},
      {QStringLiteral("Insert Gene"), [this] { insertGene(); }},
      {QStringLiteral("Delete Gene"), [this] { deleteGene(); }},
      {QStringLiteral("Move Up"), [this] { moveGene(-1); }},
      {QStringLiteral("Move Down"), [this] { moveGene(+1); }},
  };
  for (const auto& [text, act] : actions) {
    auto* button = new QPushButton(text, this);
    connect(button, &QPushButton::clicked, this, act);
    commands->addWidget(button);
    buttons_[text] = button;
  }
  layout->addLayout(commands);

  layout->addWidget(new QLabel(QStringLiteral("Code units (hexadecimal, 0000 to FFFF, separated by blanks):"), this));
  codeUnits_ = new QPlainTextEdit(this);
  codeUnits_->setMaximumHeight(90);
  layout->addWidget(codeUnits_);
  connect(codeUnits_, &QPlainTextEdit::textChanged, this, [this] { codeUnitsTyped(); });
  problems_ = new QLabel(this);
  problems_->setWordWrap(true);
  problems_->setStyleSheet(QStringLiteral("color: #b00000"));
  layout->addWidget(problems_);

  auto* closing = new QHBoxLayout;
  closing->addStretch(1);
  for (const QString& text : {QStringLiteral("Use"), QStringLiteral("Close")}) {
    auto* button = new QPushButton(text, this);
    closing->addWidget(button);
    buttons_[text] = button;
  }
  buttons_[QStringLiteral("Use")]->setToolTip(
      QStringLiteral("Makes the genome the clipboard organism: a left click on an empty place puts a copy down."));
  // Hands over the current genome and leaves the dialog open. The callback may be unset, and
  // calling an empty std::function would throw.
  connect(buttons_[QStringLiteral("Use")], &QPushButton::clicked, this, [this] {
    if (used) used(genome_);
  });
  connect(buttons_[QStringLiteral("Close")], &QPushButton::clicked, this, &QDialog::close);
  layout->addLayout(closing);
}

void GenomeEditor::buildPreview(QHBoxLayout* columns) {
  auto* group = new QGroupBox(QStringLiteral("Newborn of this genome"), this);
  auto* form = new QFormLayout(group);
  for (const char* name : kPreviewSwatches) addPreviewField(form, QString::fromLatin1(name), true);
  for (const char* name : kPreviewFields) addPreviewField(form, QString::fromLatin1(name), false);
  columns->addWidget(group, 2);
}

// Each field gets a text label in fields_; a swatch also gets a coloured square in swatches_ under
// the same name.
void GenomeEditor::addPreviewField(QFormLayout* form, const QString& name, bool swatch) {
  auto* value = new QLabel(this);
  fields_[name] = value;
  if (!swatch) {
    form->addRow(name + QLatin1Char(':'), value);
    return;
  }
  auto* row = new QHBoxLayout;
  auto* square = new QLabel(this);
  square->setFixedSize(28, 16);
  // Without this the square would not paint the Window colour that showPreview gives its palette.
  square->setAutoFillBackground(true);
  square->setFrameShape(QFrame::Box);
  row->addWidget(square);
  row->addWidget(value, 1);
  form->addRow(name + QLatin1Char(':'), row);
  swatches_[name] = square;
}

QPushButton* GenomeEditor::button(const QString& text) const {
  const auto found = buttons_.find(text);
  return found == buttons_.end() ? nullptr : found->second;
}

QString GenomeEditor::problems() const { return problems_->text(); }

// An unknown name gives an empty string, as button() gives null, and adds no entry to the map.
QString GenomeEditor::previewField(const QString& name) const {
  const auto found = fields_.find(name);
  return found == fields_.end() ? QString() : found->second->text();
}

void GenomeEditor::setGenome(const std::u16string& genome) { changeGenome(genome, genome.empty() ? -1 : 0); }

// The one way by which the buttons and setGenome replace the genome. selectGene is the row to
// select afterwards, or -1 for none.
void GenomeEditor::changeGenome(std::u16string genome, int selectGene) {
  genome_ = std::move(genome);
  // setPlainText emits textChanged at once, which calls codeUnitsTyped; the flag makes that call
  // return, so the text is not parsed back into the genome it came from.
  showing_ = true;
  codeUnits_->setPlainText(OrganismInspector::genomeText(genome_));
  showing_ = false;
  problems_->clear();
  showGenes(selectGene);
  showPreview();
}

// With a problem in the text, genome_ and the gene list stay at the last sound state, the preview
// texts become dashes and Use is disabled. An empty text has no problems and gives an empty
// genome.
void GenomeEditor::codeUnitsTyped() {
  if (showing_) return;
  const TypedGenome typed = readTypedCodeUnits(codeUnits_->toPlainText());
  problems_->setText(typed.problems.join(QLatin1Char('\n')));
  const bool sound = typed.problems.isEmpty();
  buttons_[QStringLiteral("Use")]->setEnabled(sound);
  if (!sound) {
    for (auto& [name, label] : fields_) label->setText(kNoPreview);
    return;
  }
  genome_ = typed.genome;
  // The selected row is read before the list is rebuilt, so typing keeps the selection as long as
  // that row still exists.
  showGenes(selectedGene());
  showPreview();
}

void GenomeEditor::showGenes(int selectGene) {
  const std::vector<GeneRow> rows = geneTable(genome_, 1);
  // Rebuilding and selecting would raise selection signals halfway through. They are blocked, and
  // selectionChanged is called once at the end, when rows and genome_ agree.
  const QSignalBlocker blocker(genes_);
  genes_->setRowCount(int(rows.size()));
  for (int i = 0; i < int(rows.size()); ++i) {
    const GeneRow& g = rows[std::size_t(i)];
    const QString texts[5] = {QString::number(i + 1), unitText(g.operationUnit) + QLatin1Char(' ') + unitText(g.operandUnit),
                              QStringLiteral("%1 %2").arg(g.operation).arg(latin(geneOperation(g.operation).name)),
                              QString::number(g.operand), QString::fromStdString(geneEffectText(g.operation, g.operand))};
    // The table takes ownership of each item and deletes the one it replaces.
    for (int column = 0; column < 5; ++column) genes_->setItem(i, column, new QTableWidgetItem(texts[column]));
  }
  // Measuring every row of a very long genome would hold the editor up at each change.
  if (rows.size() <= kRowsMeasured) genes_->resizeColumnsToContents();
  genes_->clearSelection();
  if (selectGene >= 0 && selectGene < int(rows.size())) genes_->selectRow(selectGene);
  selectionChanged();
}

// Reached only with a genome that is to be used, since codeUnitsTyped returns earlier on a
// problem; that is why Use is enabled again here.
void GenomeEditor::showPreview() {
  buttons_[QStringLiteral("Use")]->setEnabled(true);
  preview_ = developer_.develop(genome_, rules_);
  const LifeCell& c = preview_;
  const auto set = [this](const char* name, const QString& text) { fields_[QString::fromLatin1(name)]->setText(text); };
  set("Kind", c.isAnimal() ? QStringLiteral("animal") : QStringLiteral("plant"));
  set("Body size", number(c.bodySize, 3) + QStringLiteral(" cells"));
  set("Body length", QString::number(c.bodyLength));
  set("Motility", number(c.motility, 4) + (c.isAnimal() ? QStringLiteral(" (top speed)") : QString()));
  set("Lifespan", QString::number(c.lifespan));
  set("Food capacity", number(c.foodCapacity, 0));
  set("Mating age", QString::number(c.mateAge));
  set("Mate-seeking age", QString::number(c.mateSeekAge));
  set("Cloning age", QString::number(c.cloneAge));
  set("Cloning", c.cloneBlock ? QStringLiteral("blocked") : QStringLiteral("allowed"));
  set("Feeler angles", number(c.feelerAngle1, 3) + QStringLiteral(", ") + number(c.feelerAngle2, 3) + QStringLiteral(" rad"));
  const auto swatch = [this](const char* name, int red, int green, int blue) {
    fields_[QString::fromLatin1(name)]->setText(triple(red, green, blue));
    QLabel* square = swatches_[QString::fromLatin1(name)];
    QPalette palette = square->palette();
    // The square needs channels from 0 to 255, but the text shows the values as they are: a red of
    // 300 reads 300 and is painted as 255.
    palette.setColor(QPalette::Window, QColor(std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255)));
    square->setPalette(palette);
  };
  swatch("Body", c.colourRed, c.colourGreen, c.colourBlue);
  // The display colour is packed with red in the lowest byte: 0x102030 gives red 48, green 32 and
  // blue 16.
  swatch("Display", c.displayColour & 0xFF, (c.displayColour >> 8) & 0xFF, (c.displayColour >> 16) & 0xFF);
  swatch("Food preference", c.foodColourRed, c.foodColourGreen, c.foodColourBlue);
  swatch("Mate preference", c.mateColourRed, c.mateColourGreen, c.mateColourBlue);
}

// Selection is by single whole rows, so the first selected item already tells the row; -1 means
// that none is selected.
int GenomeEditor::selectedGene() const {
  const QList<QTableWidgetItem*> items = genes_->selectedItems();
  return items.isEmpty() ? -1 : items.first()->row();
}

// Insert Gene is not among the buttons switched here, as it also works without a selection. In
// that case the operation and value fields keep what they last showed.
void GenomeEditor::selectionChanged() {
  const int gene = selectedGene();
  for (const char* name : {"Set Gene", "Delete Gene", "Move Up", "Move Down"})
    buttons_[QString::fromLatin1(name)]->setEnabled(gene >= 0);
  if (gene < 0) return;
  const std::size_t at = std::size_t(gene) * kUnitsPerGene;
  const int op = codonUnitValue(genome_[at]);
  // An operation above 41 has no item in the box and is shown as 0, so Set Gene would then write
  // operation 0 unless another is chosen.
  operation_->setCurrentIndex(op <= kLastNamedOperation ? op : 0);
  value_->setValue(codonUnitValue(genome_[at + 1]));
}

void GenomeEditor::setGene() {
  const int gene = selectedGene();
  if (gene < 0) return;
  std::u16string genome = genome_;
  genome[std::size_t(gene) * kUnitsPerGene] = codeUnitOfValue(operation_->currentData().toInt());
  genome[std::size_t(gene) * kUnitsPerGene + 1] = codeUnitOfValue(value_->value());
  changeGenome(std::move(genome), gene);
}

// The new gene goes in front of the selected one and takes over its row and the selection. Without
// a selection it goes after the last whole gene: with 5 units that is index 4, before the odd
// unit. A genome with no room for two more units is left unchanged.
void GenomeEditor::insertGene() {
  const int gene = selectedGene() < 0 ? int(genome_.size() / kUnitsPerGene) : selectedGene();
  if (genome_.size() + kUnitsPerGene > kGenomeLengthLimit) return;
  std::u16string genome = genome_;
  const char16_t unitPair[] = {codeUnitOfValue(operation_->currentData().toInt()), codeUnitOfValue(value_->value())};
  genome.insert(std::size_t(gene) * kUnitsPerGene, unitPair, kUnitsPerGene);
  changeGenome(std::move(genome), gene);
}

void GenomeEditor::deleteGene() {
  const int gene = selectedGene();
  if (gene < 0) return;
  std::u16string genome = genome_;
  genome.erase(std::size_t(gene) * kUnitsPerGene, kUnitsPerGene);
  // Selects the gene that moved into the gap, or the new last one: deleting row 2 of 3 selects row
  // 1. Deleting the only gene gives -1, no selection.
  const int select = std::min(gene, int(genome.size() / kUnitsPerGene) - 1);
  changeGenome(std::move(genome), select);
}

// Swaps both units of the gene with its neighbour's and lets the selection follow, so repeated
// clicks carry the same gene along. A step past either end does nothing.
void GenomeEditor::moveGene(int step) {
  const int gene = selectedGene(), to = gene + step;
  if (gene < 0 || to < 0 || to >= int(genome_.size() / kUnitsPerGene)) return;
  std::u16string genome = genome_;
  for (std::size_t i = 0; i < kUnitsPerGene; ++i)
    std::swap(genome[std::size_t(gene) * kUnitsPerGene + i], genome[std::size_t(to) * kUnitsPerGene + i]);
  changeGenome(std::move(genome), to);
}
