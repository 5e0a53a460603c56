// The real text-input dialog: its prompt lines wrap, so that a long prompt keeps the dialog about
// as wide as the window it belongs to.

#include "ui/text_input_dialogs.h"
#include "ui/zoom.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// What was read from the dialog while it was open, copied out because it is looked at after
// askText has returned. If no dialog was found, width stays 0 and the test fails on that.
struct Seen {
  int width = 0;
  QString prompt, text, title;
  bool promptWholeShown = false;
  bool longestLineUnbroken = false;
};

/// Opens the dialog over a window as wide as the program's at load, looks at it, and cancels it.
Seen openAndCancel(const QString& title, const QString& prompt, const QString& defaultText, QString& answer) {
  QWidget window;
  window.resize(513, 410);
  window.show();
  QtTextInputDialogs dialogs(&window);
  Seen seen;
  // The look has to be scheduled before askText, which blocks until the dialog closes. The timer
  // fires inside the dialog's own event loop, while the locals captured by reference are still
  // alive.
  QTimer::singleShot(50, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    seen.width = dialog->frameGeometry().width();
    seen.title = dialog->windowTitle();
    if (auto* edit = dialog->findChild<QLineEdit*>()) seen.text = edit->text();
    if (auto* label = dialog->findChild<QLabel*>()) {
      seen.prompt = label->text();
      // heightForWidth gives the height the text needs at the label's present width, so a label at
      // least that tall cuts off no wrapped line.
      seen.promptWholeShown = label->height() >= label->heightForWidth(label->width());
      int longestLine = 0;
      // Only the breaks written in the prompt count here. If the widest of these lines fits the
      // label's width, no line had to be wrapped.
      for (const QString& line : label->text().split(QLatin1Char('\n')))
        longestLine = std::max(longestLine, label->fontMetrics().horizontalAdvance(line));
      seen.longestLineUnbroken = label->contentsRect().width() >= longestLine;
    }
    // Rejecting ends the modal loop, which lets askText below return as cancelled.
    dialog->reject();
  });
  answer = dialogs.askText(title, prompt, defaultText);
  return seen;
}

TEST(TextInputDialogs, PromptsWrapToADialogAboutAsWideAsTheWindow) {
  const struct {
    std::string_view title, prompt, defaultText;
    bool wraps;
  } cases[] = {
      {kZoomDialogTitle, kZoomDialogPrompt, kZoomDialogDefault, true},
      {"Restart", "Restart with how many primative plants?\r\n\r\n0 = random", "1", false},
      {"Add Animals", "Add how many random primative animals?\r\n\r\n0 = cancel", "1", false},
  };
  for (const auto& c : cases) {
    const QString prompt = QString::fromUtf8(c.prompt.data(), qsizetype(c.prompt.size()));
    // The answer starts out non-empty, so that finding it empty at the end shows that cancelling
    // returned an empty text.
    QString answer = QStringLiteral("not cancelled");
    const Seen seen = openAndCancel(QString::fromUtf8(c.title.data(), qsizetype(c.title.size())), prompt,
                                    QString::fromUtf8(c.defaultText.data(), qsizetype(c.defaultText.size())), answer);
    EXPECT_GT(seen.width, 0) << c.title;
    EXPECT_LE(seen.width, 513) << c.title;
    EXPECT_EQ(seen.title.toStdString(), c.title);
    // The label holds plain line feeds where the prompt has carriage return and line feed pairs.
    EXPECT_EQ(seen.prompt, QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_TRUE(seen.promptWholeShown) << c.title;
    EXPECT_EQ(seen.longestLineUnbroken, !c.wraps) << c.title;
    EXPECT_EQ(seen.text.toStdString(), c.defaultText);
    EXPECT_TRUE(answer.isEmpty());
  }
}
}  // namespace
