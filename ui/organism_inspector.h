#pragma once
// The window "Organism": one organism's record, its colours as swatches and its genome decoded
// gene by gene. It follows the organism across its moves while it lives, shows the last record
// seen once it has died, and offers its genome for copying and for placing a newborn.

#include "core/cell.h"

#include <QWidget>

#include <functional>
#include <map>

class QLabel;
class QPushButton;
class QTableWidget;
struct Simulation;

/// A heading as the inspector shows it: in radians as stored, and in degrees within 0 to 360.
QString headingText(float radians);

class OrganismInspector : public QWidget {
  Q_OBJECT
public:
  explicit OrganismInspector(Simulation& sim, QWidget* parent = nullptr);

  /// Shows and follows the organism in cell (column, row); an empty cell shows nothing.
  void inspect(int column, int row);
  /// Reads the followed organism's record again (the window calls it at every repaint).
  void refresh();
  /// A line above the record: what the inspector waits for or what it last did.
  void setNote(const QString& text);

  /// The genome as text: its code units in hexadecimal, separated by blanks.
  static QString genomeText(const std::u16string& genome);

  /// "Place copy" was pressed: the next left click in the view should place this genome.
  std::function<void(const std::u16string& genome)> placeCopyRequested;

  // What the window shows, for tests and the soak driver.
  QString status() const;
  QString field(const QString& name) const;
  QTableWidget* genomeTable() const { return genes_; }
  QPushButton* copyGenomeButton() const { return copyGenome_; }
  QPushButton* placeCopyButton() const { return placeCopy_; }

private:
  void addField(class QFormLayout* form, const QString& name);
  void addSwatch(class QFormLayout* form, const QString& name);
  void showRecord();
  void showGenome();
  void setSwatch(const QString& name, int red, int green, int blue);
  void copyGenomeToClipboard();

  Simulation& sim_;
  LifeCell shown_;           ///< the record last read, kept after death
  bool showing_ = false;
  std::u16string tableGenome_;
  int32_t tableGenePos_ = -1;
  QLabel* status_;
  QLabel* note_;
  std::map<QString, QLabel*> fields_;
  std::map<QString, QLabel*> swatches_;
  QTableWidget* genes_;
  QPushButton* copyGenome_;
  QPushButton* placeCopy_;
};
