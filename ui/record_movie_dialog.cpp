/*
 * Asks for a recording's file, frame interval and caption in a modal form, and reports a failure
 * in a message box. The widgets start from the caller's previous choice; OK passes their current
 * state through the caller's check, and a refusal is shown in the form instead of closing it. One
 * lambda reads the widgets both for the check and for the returned value. Nothing is remembered
 * here between calls.
 */
#include "ui/record_movie_dialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral("Record Movie");
const QString kFilter = QStringLiteral("Movies (*.mp4 *.webm *.mkv *.gif);;H.264 (*.mp4);;VP9 (*.webm);;"
                                       "FFV1, lossless (*.mkv);;Animated GIF (*.gif)");
constexpr double kDefaultSecondsPerFrame = 1;
constexpr int kPathWidthInCharacters = 40;
}  // namespace

std::optional<MovieChoice> QtRecordMovieDialog::askMovie(const MovieChoice& last, const Check& check) {
  QDialog dialog(parent_);
  dialog.setWindowTitle(kTitle);

  // Widgets are created without a parent; installing the layouts below hands them to the dialog,
  // which deletes them when it goes out of scope.
  auto* path = new QLineEdit(last.path);
  path->setMinimumWidth(path->fontMetrics().averageCharWidth() * kPathWidthInCharacters);
  auto* browse = new QPushButton(QStringLiteral("&Browse…"));
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(path, 1);
  fileRow->addWidget(browse);
  QObject::connect(browse, &QPushButton::clicked, &dialog, [&dialog, path] {
    const QString chosen = QFileDialog::getSaveFileName(&dialog, kTitle, path->text(), kFilter);
    // Cancelling the file chooser gives an empty name, so the path already typed stays.
    if (!chosen.isEmpty()) path->setText(chosen);
  });

  auto* everyRepaint = new QRadioButton(QStringLiteral("A frame at &every repaint of the view"));
  auto* timeLapse = new QRadioButton(QStringLiteral("A frame every (&time-lapse):"));
  auto* seconds = new QDoubleSpinBox;
  // The range must precede the value: a spin box starts with a maximum of 99.99 and would cut a
  // last step of 3600 to that.
  seconds->setRange(kFewestSecondsPerFrame, kMostSecondsPerFrame);
  seconds->setDecimals(2);
  seconds->setSuffix(QStringLiteral(" simulated s"));
  seconds->setValue(last.secondsPerFrame > 0 ? last.secondsPerFrame : kDefaultSecondsPerFrame);
  (last.secondsPerFrame > 0 ? timeLapse : everyRepaint)->setChecked(true);
  // The initial state is set by hand because the toggled signal is connected only afterwards.
  seconds->setEnabled(timeLapse->isChecked());
  QObject::connect(timeLapse, &QRadioButton::toggled, seconds, &QWidget::setEnabled);
  auto* lapseRow = new QHBoxLayout;
  lapseRow->addWidget(timeLapse);
  lapseRow->addWidget(seconds, 1);

  auto* caption = new QCheckBox(QStringLiteral("Ca&ption: tick, simulated time and population"));
  caption->setChecked(last.caption);

  auto* problem = new QLabel;
  problem->setWordWrap(true);
  problem->setStyleSheet(QStringLiteral("color: #c00000"));
  problem->hide();

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Record"));

  auto* form = new QFormLayout;
  auto* fileLabel = new QLabel(QStringLiteral("&File:"));
  fileLabel->setBuddy(path);
  form->addRow(fileLabel, fileRow);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(form);
  // The two radio buttons exclude each other because both become children of the dialog, even the
  // one in a nested row.
  layout->addWidget(everyRepaint);
  layout->addLayout(lapseRow);
  layout->addWidget(caption);
  layout->addWidget(problem);
  layout->addWidget(buttons);

  // With a frame per repaint the step is 0, whatever the disabled spin box still holds.
  const auto choice = [&] {
    return MovieChoice{path->text().trimmed(), timeLapse->isChecked() ? seconds->value() : 0, caption->isChecked()};
  };
  // A choice that cannot be recorded keeps the dialog open, saying why.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    // Without a check, every choice is accepted.
    const QString refused = check ? check(choice()) : QString();
    problem->setText(refused);
    problem->setVisible(!refused.isEmpty());
    if (refused.isEmpty()) dialog.accept();
    else dialog.adjustSize();  // room for the sentence's lines
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return choice();
}

void QtRecordMovieDialog::showError(const QString& message) { QMessageBox::warning(parent_, kTitle, message); }
