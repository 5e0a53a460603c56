// The File menu's questions: their wording, and the access keys of the real message boxes.

#include "ui/world_file_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {
TEST(RestoreQuestion, SaysWhenHowLongAgoAtWhichTickAndWithWhichPopulation) {
  const QDateTime saved(QDate(2026, 3, 9), QTime(8, 5, 0), Qt::UTC);
  const struct {
    int64_t secondsLater;
    const char* ago;  ///< empty: not said
  } cases[] = {{0, "(0 seconds ago)"},    {1, "(1 second ago)"},     {59, "(59 seconds ago)"},
               {60, "(1 minute ago)"},    {3599, "(59 minutes ago)"}, {3600, "(1 hour ago)"},
               {47 * 3600, "(47 hours ago)"}, {3 * 86400, "(3 days ago)"}, {-30, ""}};
  for (const auto& c : cases) {
    const QString question = restoreQuestion({saved, 12345, 678}, saved.addSecs(c.secondsLater));
    SCOPED_TRACE(question.toStdString());
    EXPECT_TRUE(question.contains(saved.toLocalTime().toString(QStringLiteral("yyyy-MM-dd 'at' HH:mm"))));
    EXPECT_TRUE(question.contains(QStringLiteral("at tick 12345 with a population of 678?")));
    if (*c.ago) {
      EXPECT_TRUE(question.contains(QLatin1String(c.ago)));
    } else {
      EXPECT_FALSE(question.contains(QStringLiteral("ago")));  // a clock set back since the save
    }
  }
}

/// Presses Alt + `key` in the message box that opens next, after checking that every one of its
/// buttons has an access key.
void answerWithAccessKey(Qt::Key key) {
  QTimer::singleShot(0, [key] {
    QMessageBox* box = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible() && qobject_cast<QMessageBox*>(widget)) box = qobject_cast<QMessageBox*>(widget);
    if (!box) return answerWithAccessKey(key);  // not shown yet
    for (QAbstractButton* button : box->buttons())
      EXPECT_TRUE(button->text().contains(QLatin1Char('&'))) << button->text().toStdString();
    if (!QTest::qWaitForWindowActive(box)) ADD_FAILURE() << "the question never became active";
    QTest::keyClick(box, key, Qt::AltModifier);
    // An access key presses its button as a click does, which shows for a moment first.
    if (!QTest::qWaitFor([box] { return !box->isVisible(); })) {
      ADD_FAILURE() << "Alt + " << QKeySequence(key).toString().toStdString() << " answered nothing";
      box->reject();
    }
  });
}

TEST(FileQuestions, AreAnsweredWithTheirAccessKeys) {
  using Choice = WorldFileDialogs::UnsavedChoice;
  QtWorldFileDialogs dialogs(nullptr);
  const struct {
    Qt::Key key;
    Choice choice;
  } unsaved[] = {{Qt::Key_S, Choice::Save}, {Qt::Key_D, Choice::Discard}, {Qt::Key_C, Choice::Cancel}};
  for (const auto& c : unsaved) {
    answerWithAccessKey(c.key);
    EXPECT_EQ(dialogs.askUnsavedChanges(QStringLiteral("Save it?")), c.choice);
  }
  const struct {
    Qt::Key key;
    bool restore;
  } restore[] = {{Qt::Key_R, true}, {Qt::Key_N, false}};
  for (const auto& c : restore) {
    answerWithAccessKey(c.key);
    EXPECT_EQ(dialogs.askRestoreAutosave(QStringLiteral("Restore it?")), c.restore);
  }
}
}  // namespace
