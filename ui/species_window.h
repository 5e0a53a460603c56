#pragma once
// The window "Species": the Muller plot of each species' share of the population over the
// world's simulated time, above a table of the living species (and, on demand, the extinct ones)
// with the species each branched from. Choosing a species (its row, its band or its parent's
// name) is handed to the window's owner, which marks its members in the world view. The window
// reads the world and changes nothing of it.

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

class MullerPlot;
class QCheckBox;
class QLabel;
class QTableWidget;
struct Simulation;

/// A genome's genes in words as the organism inspector names them ("raise red +3, grow body size
/// +1"), read from its first code unit; genes that do nothing are left out.
QString genomeInWords(const std::u16string& genome);

class SpeciesWindow : public QWidget {
  Q_OBJECT
public:
  enum Column { Name, Parent, Colour, Plants, Animals, BornAt, ExtinctAt, Peak, FounderGenes, ColumnCount };

  explicit SpeciesWindow(const Simulation& sim, QWidget* parent = nullptr);

  /// Reads the species and their history again and redraws; the chosen species stays chosen,
  /// wherever the sorting puts its row, while it lives.
  void refresh();
  /// The chosen species, 0 for none.
  uint32_t selectedSpecies() const { return selected_; }
  /// Chooses a species (0 or an unknown one: none), as a click on its row does; an extinct one
  /// turns "Show extinct" on.
  void selectSpecies(uint32_t species);
  /// Lists the extinct species too, greyed, with the time each died out.
  void setShowExtinct(bool show);
  bool showsExtinct() const;
  QCheckBox* showExtinctBox() const { return showExtinct_; }

  /// The choice changed (0: none); closing the window clears it.
  std::function<void(uint32_t species)> selectionChanged;

  QTableWidget* table() const { return table_; }
  MullerPlot* plot() const { return plot_; }
  /// The line above the table: how many species live, or why none is shown.
  QString summary() const;
  /// The table's row showing a species, -1 for none.
  int rowOf(uint32_t species) const;

protected:
  void closeEvent(class QCloseEvent* event) override;

private:
  void fillTable();
  void tableSelectionChanged();
  void cellClicked(int row, int column);
  /// Whether the table lists this species as things stand.
  bool listed(const struct Species& species) const;
  void choose(uint32_t species);
  const QString& foundersGenesInWords(uint32_t species, const std::u16string& genome);

  const Simulation& sim_;
  MullerPlot* plot_;
  QLabel* summary_;
  QCheckBox* showExtinct_;
  QTableWidget* table_;
  uint32_t selected_ = 0;
  bool filling_ = false;  ///< the table is being refilled: its selection signals are not the user's
  bool columnsFitted_ = false;         ///< to their first contents; then the widths are the user's
  bool extinctColumnFitted_ = false;  ///< "Extinct at", fitted when first shown
  struct Words {
    std::u16string genome;
    QString words;
  };
  /// By species: a founder's genome never changes, but another world reuses the ids.
  std::unordered_map<uint32_t, Words> genesInWords_;
};
