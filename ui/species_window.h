#pragma once
// The window "Species": the Muller plot of each species' share of the population over the
// world's simulated time, above a table of the living species. Choosing a species (its row or its
// band) is handed to the window's owner, which marks its members in the world view. The window
// reads the world and changes nothing of it.

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

class MullerPlot;
class QLabel;
class QTableWidget;
struct Simulation;

/// A genome's genes in words as the organism inspector names them ("raise red +3, grow body size
/// +1"), read from its first code unit; genes that do nothing are left out.
QString genomeInWords(const std::u16string& genome);

class SpeciesWindow : public QWidget {
  Q_OBJECT
public:
  enum Column { Name, Colour, Plants, Animals, BornAt, Peak, FounderGenes, ColumnCount };

  explicit SpeciesWindow(const Simulation& sim, QWidget* parent = nullptr);

  /// Reads the species and their history again and redraws; the chosen species stays chosen,
  /// wherever the sorting puts its row, while it lives.
  void refresh();
  /// The chosen species, 0 for none.
  uint32_t selectedSpecies() const { return selected_; }
  /// Chooses a living species (0 or any other: none), as a click on its row does.
  void selectSpecies(uint32_t species);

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
  void choose(uint32_t species);
  const QString& foundersGenesInWords(uint32_t species, const std::u16string& genome);

  const Simulation& sim_;
  MullerPlot* plot_;
  QLabel* summary_;
  QTableWidget* table_;
  uint32_t selected_ = 0;
  bool filling_ = false;
  bool columnsFitted_ = false;  ///< the table is being refilled: its selection signals are not the user's
  struct Words {
    std::u16string genome;
    QString words;
  };
  /// By species: a founder's genome never changes, but another world reuses the ids.
  std::unordered_map<uint32_t, Words> genesInWords_;
};
