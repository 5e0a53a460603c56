#pragma once
// The genome editor: a genome as a list of genes, each in words and as its two code units, changed
// gene by gene or by editing the code units directly, beside a live preview of the newborn it
// develops into (birth's own development on a scratch world: the running world is never touched).

#include "core/cell.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <string>

class NewbornPreview;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
struct RuleSwitches;

/// Code units typed as hexadecimal words, and every problem with them, one sentence each.
struct TypedGenome {
  std::u16string genome;
  QStringList problems;
};
TypedGenome readTypedCodeUnits(const QString& text);

/// The code unit whose codon value is `value` (0..127): its high byte with the top bit set.
char16_t codeUnitOfValue(int value);

class GenomeEditor : public QDialog {
  Q_OBJECT
public:
  /// `developer` develops the preview under `rules`, the running world's switches (the colour
  /// inversions change the colour a newborn is drawn in).
  GenomeEditor(NewbornPreview& developer, const RuleSwitches& rules, QWidget* parent = nullptr);
  ~GenomeEditor() override;

  /// Shows this genome (the preview follows).
  void setGenome(const std::u16string& genome);
  const std::u16string& genome() const { return genome_; }
  /// The newborn of the last genome without problems.
  const LifeCell& preview() const { return preview_; }

  /// "Use" was pressed: the genome should become the window's clipboard organism.
  std::function<void(const std::u16string& genome)> used;

  // The editor's parts, for tests.
  QTableWidget* geneList() const { return genes_; }
  QComboBox* operationChoice() const { return operation_; }
  QSpinBox* valueChoice() const { return value_; }
  QPushButton* button(const QString& text) const;
  QPlainTextEdit* codeUnits() const { return codeUnits_; }
  QString problems() const;
  QString previewField(const QString& name) const;

private:
  void buildGeneControls(class QVBoxLayout* layout);
  void buildPreview(class QHBoxLayout* columns);
  void addPreviewField(class QFormLayout* form, const QString& name, bool swatch);
  /// The genome changed by a gene command: the list, the code units and the preview follow.
  void changeGenome(std::u16string genome, int selectGene);
  void codeUnitsTyped();
  void showGenes(int selectGene);
  void showPreview();
  void selectionChanged();
  int selectedGene() const;
  void setGene();
  void insertGene();
  void deleteGene();
  void moveGene(int step);

  const RuleSwitches& rules_;
  NewbornPreview& developer_;
  std::u16string genome_;
  LifeCell preview_;
  bool showing_ = false;  ///< a change shown by the editor itself, not typed
  QTableWidget* genes_;
  QComboBox* operation_;
  QSpinBox* value_;
  std::map<QString, QPushButton*> buttons_;
  QPlainTextEdit* codeUnits_;
  QLabel* problems_;
  std::map<QString, QLabel*> fields_;
  std::map<QString, QLabel*> swatches_;
};
