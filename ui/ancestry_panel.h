#pragma once
// The Organism window's line of descent: the organism shown and its first parents back to a root,
// a page of steps at a time (a line may run to many thousands of generations), each with its
// birth and death, generation, species, other parent and the genes that changed from its first
// parent; below it the organism's living descendants. Any step, other parent or descendant can
// be opened. It reads the genealogy and changes nothing of it.

#include <QString>
#include <QWidget>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
struct GeneRow;
struct Simulation;

/// A gene in words, as the gene table reads it: the operation's name and its effect.
QString geneWords(const GeneRow& gene);

class AncestryPanel : public QWidget {
  Q_OBJECT
public:
  /// Steps shown at once.
  static constexpr std::size_t kStepsPerPage = 100;
  /// The columns of the line's table.
  enum Column { Generation, Organism, Born, Died, Species, OtherParent, GenesChanged, Columns };

  explicit AncestryPanel(const Simulation& sim, QWidget* parent = nullptr);

  /// Shows the line and the descendants of `id` (0: nothing), from the first page.
  void showLineOf(uint64_t id);
  /// Reads the genealogy again while the panel is seen, at most about once a second: ancestors
  /// die and descendants are born as the world runs.
  void refresh();
  /// Reads it again now, keeping the page.
  void refreshNow();
  /// Shows the page that holds the step `index` (0: the organism itself).
  void showPageAt(std::size_t index);

  /// A step, other parent or descendant was opened.
  std::function<void(uint64_t id)> openRequested;
  /// Opens the step in a row of the page, or its other parent.
  void openStep(int row, bool otherParent = false);

  // What the panel shows, for tests.
  uint64_t shownId() const { return id_; }
  const std::vector<uint64_t>& line() const { return line_; }
  std::size_t firstStepShown() const { return first_; }
  QString summary() const;
  QString descendantsSummary() const;
  QTableWidget* lineTable() const { return table_; }
  QListWidget* descendantsList() const { return descendants_; }
  QPushButton* olderButton() const { return older_; }
  QPushButton* newerButton() const { return newer_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  void showPage();
  void showStep(int row, uint64_t id);
  void showDescendants();
  void enablePaging();

  const Simulation& sim_;
  uint64_t id_ = 0;
  std::vector<uint64_t> line_;
  std::size_t first_ = 0;  ///< the first step on the page
  bool stale_ = false;     ///< the genealogy moved on while the panel was not seen
  std::chrono::steady_clock::time_point readAt_{};
  QLabel* summary_;
  QLabel* pageText_;
  QTableWidget* table_;
  QPushButton* newest_;
  QPushButton* newer_;
  QPushButton* older_;
  QPushButton* root_;
  QPushButton* open_;
  QPushButton* openOther_;
  QLabel* descendantsSummary_;
  QListWidget* descendants_;
};
