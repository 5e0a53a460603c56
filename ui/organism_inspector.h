#pragma once
// The window "Organism": one organism's record, its colours as swatches, its ancestry (parents,
// generation, species, its line of descent and living descendants) and its genome decoded gene by
// gene, with the genes in which it differs from its parents highlighted. It follows the organism
// across its moves while it lives, shows the last record seen once it has died, and offers its
// genome for copying and for placing a newborn. It also shows an organism that is not in the
// world from what the genealogy keeps of it: a dead ancestor, or one picked up.

#include "core/cell.h"

#include <QColor>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class AncestryPanel;
class QLabel;
class QPushButton;
class QTableWidget;
struct LifeRecord;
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
  /// Another world replaced the one the organism lived in (opened, reopened, gone back to, or
  /// `newWorld`: started afresh). The same organism is followed on where it lives in the new
  /// world (the same id, birth and genome: a moment of the same run); otherwise the inspector
  /// says plainly that the world was replaced.
  void worldReplaced(bool newWorld);
  /// A line above the record: what the inspector waits for or what it last did.
  void setNote(const QString& text);

  /// The genome as text: its code units in hexadecimal, separated by blanks.
  static QString genomeText(const std::u16string& genome);
  /// The genome in words, gene by gene as the gene table reads it from its start ("motility +0.03;
  /// body size +1").
  static QString genomeWords(const std::u16string& genome);

  /// A parent's button was pressed: a living parent is inspected, a dead one's record is shown.
  void showParent(int index);
  /// Shows the organism with this lifetime id: inspected and followed when it lives in the world,
  /// otherwise its record as the genealogy keeps it. False, changing nothing, when the genealogy
  /// holds no record of it.
  bool showRecordOf(uint64_t id);
  /// The lifetime id of the organism shown (followed, or its record), 0 for none.
  uint64_t shownId() const;
  /// Whether a record from the genealogy is shown rather than an organism followed in the world.
  bool showingRecord() const { return recordId_ != 0; }

  /// "Place copy" was pressed: the next left click in the view should place this genome.
  std::function<void(const std::u16string& genome)> placeCopyRequested;
  /// "Edit Genome…" was pressed: the genome shown (empty when none is) should open in the editor.
  std::function<void(const std::u16string& genome)> editGenomeRequested;
  /// The genome of the organism shown, followed or from its kept record; nothing when none is shown.
  std::optional<std::u16string> shownGenome() const;

  // What the window shows, for tests and the soak driver.
  QString status() const;
  QString field(const QString& name) const;
  QTableWidget* genomeTable() const { return genes_; }
  QPushButton* copyGenomeButton() const { return copyGenome_; }
  QPushButton* placeCopyButton() const { return placeCopy_; }
  QPushButton* editGenomeButton() const { return editGenome_; }
  QPushButton* parentButton(int index) const { return parentButtons_[std::size_t(index)]; }
  AncestryPanel* ancestryPanel() const { return ancestry_; }
  class QTabWidget* pages() const { return pages_; }
  /// The colour that marks the genes differing from parent 0, parent 1 or both (index 2).
  static QColor differenceColour(int index);
  /// Which parents each row of the gene table differs from: bit 0 the first, bit 1 the second.
  const std::vector<int>& differingRows() const { return differingRows_; }

private:
  void addField(class QFormLayout* form, const QString& name);
  void addSwatch(class QFormLayout* form, const QString& name);
  void addAncestry(class QVBoxLayout* layout);
  void showRecord();
  /// What the genealogy keeps of the record shown: its kind and display colour; the rest is known
  /// only of an organism in the world.
  void showKeptRecord(const LifeRecord& record);
  void showKeptRecordStatus(const LifeRecord& record);
  void addGenomePage(class QVBoxLayout* layout);
  void showAncestry();
  void markDifferences(const std::vector<struct GeneRow>& rows);
  void paintSwatch(const QString& name, const QColor& colour);
  void showGenome();
  /// The records of the organism shown and its parents (nullptr where there is none).
  const LifeRecord* shownRecord() const;
  const LifeRecord* parentRecord(int index) const;
  void setSwatch(const QString& name, int red, int green, int blue);
  void copyGenomeToClipboard();

  Simulation& sim_;
  LifeCell shown_;           ///< the record last read, kept after death
  bool showing_ = false;     ///< an organism in the world is followed
  uint64_t recordId_ = 0;    ///< the id whose kept record is shown instead, 0 for none
  std::u16string tableGenome_;
  int32_t tableGenePos_ = -1;
  QLabel* status_;
  QLabel* note_;
  std::map<QString, QLabel*> fields_;
  std::map<QString, QLabel*> swatches_;
  QTableWidget* genes_;
  std::array<QPushButton*, 2> parentButtons_{};
  QLabel* parentRecord_;
  QLabel* legend_;
  std::vector<int> differingRows_;
  uint64_t tableOrganism_ = 0;  ///< whose parents the table's highlights compare with
  /// Who is shown, as the genealogy knew it when it was chosen: an id alone names another
  /// organism in another world.
  struct Identity {
    uint64_t id = 0, bornAtTick = 0;
    std::u16string genome;
  };
  std::optional<Identity> identity_;
  QPushButton* copyGenome_;
  QPushButton* placeCopy_;
  QPushButton* editGenome_;
  class QTabWidget* pages_;
  AncestryPanel* ancestry_;
};
