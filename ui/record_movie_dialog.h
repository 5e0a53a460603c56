#pragma once
// The questions "Record Movie…" asks (the file, how often a frame is taken, the caption) behind
// one small interface, so that tests answer them; the program shows a real Qt dialog.

#include <QString>

#include <functional>
#include <optional>

class QWidget;

/// What the user chose to record.
struct MovieChoice {
  QString path;  ///< the format follows the extension: .mp4, .webm, .mkv or .gif
  double secondsPerFrame = 0;  ///< a time-lapse: a frame every that many simulated seconds; 0: one per repaint
  bool caption = false;        ///< tick, simulated time and population drawn into each frame
  bool operator==(const MovieChoice&) const = default;
};

/// The shortest and longest time-lapse step, simulated seconds: a tick and a simulated day.
inline constexpr double kFewestSecondsPerFrame = 0.01, kMostSecondsPerFrame = 86400;

class RecordMovieDialog {
public:
  /// Why a choice cannot be recorded, in one sentence; empty when it can.
  using Check = std::function<QString(const MovieChoice&)>;
  virtual ~RecordMovieDialog() = default;
  /// The movie to record, starting from `last`; none when the user cancels. A choice that `check`
  /// refuses is not returned: the dialog says why and stays open.
  virtual std::optional<MovieChoice> askMovie(const MovieChoice& last, const Check& check) = 0;
  /// Tells that recording failed; the run goes on.
  virtual void showError(const QString& message) = 0;
};

/// The real dialog, modal to the parent window, with a Browse… button for the file.
class QtRecordMovieDialog final : public RecordMovieDialog {
public:
  explicit QtRecordMovieDialog(QWidget* parent) : parent_(parent) {}
  std::optional<MovieChoice> askMovie(const MovieChoice& last, const Check& check) override;
  void showError(const QString& message) override;

private:
  QWidget* parent_;
};
