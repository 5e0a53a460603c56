#pragma once
// Recording the world view as a movie: File → "Record Movie…" / "Stop Recording", a frame taken
// from the view's picture right after a scheduled repaint draws it (at every drawing repaint, or
// at the first one after each step of a time-lapse), "REC" with the frames in the status line.
// The frames are encoded off the window's thread; the file is always left playable. Recording
// only looks at the picture: the run goes on exactly as it would without it.

#include "media/movie_writer.h"
#include "ui/record_movie_dialog.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class BusyGate;
class MovieRecorder;
class QAction;
class QMainWindow;
class QSettings;
class RunControl;
class WorldFiles;
class WorldView;
struct Simulation;

class MovieRecording : public QObject {
  Q_OBJECT
public:
  /// What it needs of the window. `files`: the item goes in its File menu, before Quit. `view`:
  /// the frames are its picture. `busy`: the dialogs wait for the tick in progress to end.
  struct Parts {
    QMainWindow& window;
    const Simulation& sim;
    RunControl& run;
    BusyGate& busy;
    WorldView& view;
    WorldFiles& files;
  };
  explicit MovieRecording(const Parts& parts);
  ~MovieRecording() override;

  QAction* recordItem;  ///< "Record Movie…", "Stop Recording" while recording

  /// `dialog`: null shows the real Qt dialog.
  void setDialog(RecordMovieDialog* dialog);
  /// Where the last choice is kept (tests give a file of their own); null: the program's.
  void useSettings(std::unique_ptr<QSettings> settings);

  /// The menu item: asks for a movie and starts it, or stops the one being recorded.
  void recordClick();
  /// Starts recording; false, with the sentence shown through the dialog, when it cannot.
  bool start(const MovieChoice& choice);
  /// Ends the recording, if any, leaving a playable file; a failure is shown as a warning.
  void stop();
  bool recording() const { return recorder_ != nullptr; }
  /// Why `choice` cannot be recorded from the view as it is, in one sentence naming the input;
  /// empty when it can.
  QString refusal(const MovieChoice& choice) const;
  /// Frames handed to the movie since the start (0 when not recording).
  int64_t frames() const;
  /// The choice the dialog starts from: the last one recorded, else a movie in the user's folder.
  MovieChoice lastChoice() const;

  /// Whether the next scheduled repaint must draw the view, so that a time-lapse frame shows the
  /// world as it is then rather than an older picture (a fast run draws only now and then).
  bool frameDue() const;
  /// After each scheduled repaint, `drawn` when it drew the view: takes the frame that is due.
  void afterRepaint(bool drawn);

private:
  /// Finishes the file and ends the recording; the sentence when the file is not whole.
  std::optional<QString> finishMovie();
  /// A failure of the recording, as a warning in the status line and through the dialog.
  void tell(const QString& sentence);
  MovieSettings settingsFor(const MovieChoice& choice) const;
  /// The ticks between two time-lapse frames; 0 for a frame at every drawing repaint.
  uint64_t ticksPerFrame() const;

  QMainWindow& window_;
  const Simulation& sim_;
  RunControl& run_;
  BusyGate& busy_;
  WorldView& view_;
  std::unique_ptr<RecordMovieDialog> ownDialog_;
  RecordMovieDialog* dialog_ = nullptr;
  std::unique_ptr<QSettings> settings_;
  std::unique_ptr<MovieRecorder> recorder_;
  MovieChoice choice_;                ///< of the recording in progress
  uint64_t nextFrameTick_ = 0;        ///< a time-lapse's next frame is due at this tick
  std::optional<uint64_t> lastFrameTick_;
  bool warned_ = false;  ///< the status line shows a recording's failure
  std::vector<Rgb> captioned_;  ///< the frame with its caption, reused
};
