#pragma once
// The window "Organism Library": the organism files of the user's data folder and the designs
// the program ships, each with a swatch of the colour its newborn is drawn in and its traits, and
// its notes; one is chosen as the window's clipboard organism.

#include "simulation/organism_file.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class NewbornPreview;
class QLabel;
class QPushButton;
class QTableWidget;
struct RuleSwitches;

/// The folder the program's shipped designs lie in: installed beside the program's other data, or
/// the source tree's while it runs from a build. Empty when there is none.
QString shippedDesignsFolder();

class OrganismLibrary : public QWidget {
  Q_OBJECT
public:
  /// `folders`: where organism files are listed from, the user's first.
  /// `developer` finds each design's newborn for its swatch and traits.
  OrganismLibrary(const QStringList& folders, NewbornPreview& developer, const RuleSwitches& rules,
                  QWidget* parent = nullptr);
  ~OrganismLibrary() override;

  /// Reads the folders again.
  void refresh();
  /// "Use" was pressed on a design.
  std::function<void(const OrganismDesign& design)> used;

  struct Entry {
    QString path;
    OrganismDesign design;
  };
  const std::vector<Entry>& entries() const { return entries_; }
  /// Files that were refused, each with its sentence.
  const QStringList& refusals() const { return refusals_; }
  QTableWidget* table() const { return table_; }
  QPushButton* useButton() const { return use_; }
  QString notes() const;

private:
  void showNotes();

  QStringList folders_;
  const RuleSwitches& rules_;
  NewbornPreview& developer_;
  std::vector<Entry> entries_;
  QStringList refusals_;
  QTableWidget* table_;
  QLabel* notes_;
  QLabel* refused_;
  QPushButton* use_;
};
