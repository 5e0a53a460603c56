// The four count dialogs, and seeding that takes long: progress, Cancel, and ticks held back.

#include "window_fixture.h"
#include "support/scripted_random.h"
#include "support/counting_random.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
// Presses the window's count buttons with scripted dialog answers and checks what reaches the
// population functions. A press opens a dialog, the typed text is read as a number, the button
// decides its sign, and the result arrives as a recorded seed or cull call. The seeding tests put
// in their own `population.seed`, which keeps the thread busy and calls the progress function, so
// the dialog, its Cancel and the timers can act only from inside that call. Two of them count
// random draws meanwhile, taking a draw as the sign that a tick ran.
struct CountCase {
  const char* button;
  QString typed;
  // An empty list means the answer must cause no call at all.
  std::vector<PopulationCall> calls;
};

// A name matching none of the three falls through to Command1, so a misspelt name in a case
// presses Delete Animals instead of failing.
QPushButton* buttonNamed(formLife& window, const std::string& name) {
  if (name == "cmdAddAnts") return window.cmdAddAnts;
  if (name == "cmdAddPlants") return window.cmdAddPlants;
  if (name == "cmdDelPlants") return window.cmdDelPlants;
  return window.Command1;
}

TEST(CountDialogs, AskWithTheirOwnTitleAndQuestion) {
  const struct {
    // The table is built before the window exists, so it holds pointers to members, which are
    // applied to `f.window` at the click.
    QPushButton* formLife::*button;
    const char* title;
    const char* question;
  } dialogs[] = {
      {&formLife::cmdAddAnts, "Add Animals", "Add how many random primative animals?"},
      {&formLife::cmdAddPlants, "Add Plants", "Add how many primative plants?"},
      {&formLife::cmdDelPlants, "Delete Plants", "Remove how many plants?"},
      {&formLife::Command1, "Delete Animals", "Remove how many animals?"},
  };
  ScriptedRandom random;
  WindowFixture f(random);
  for (const auto& d : dialogs) {
    f.dialogs.asked.clear();
    (f.window.*d.button)->click();
    ASSERT_EQ(f.dialogs.asked.size(), 1u);
    EXPECT_EQ(f.dialogs.asked[0].title, QString::fromUtf8(d.title));
    EXPECT_EQ(f.dialogs.asked[0].prompt, QString::fromUtf8(d.question) + QStringLiteral("\r\n\r\n0 = cancel"));
    EXPECT_EQ(f.dialogs.asked[0].defaultText, QStringLiteral("1"));
  }
  EXPECT_TRUE(f.calls.empty());  // every dialog was cancelled
}

TEST(CountDialogs, TypedNumbersAndTheButtonsSigns) {
  // Positive counts stand for plants and negative ones for animals, so the two animal buttons
  // negate what was typed: 4 under cmdAddAnts seeds -4, and -2 seeds 2. Reading ends where the
  // text stops being a number, skips blanks between digits, and takes &hFFFF as a signed 16-bit
  // value, hence -1. Zero, text without a number, 1e400 (beyond a double) and a cancelled dialog
  // make no call.
  const CountCase cases[] = {
      {"cmdAddPlants", QStringLiteral("3 plants please"), {{"seed", 3}}},
      {"cmdAddPlants", QStringLiteral(" 1 2"), {{"seed", 12}}},
      {"cmdAddPlants", QStringLiteral("&H10"), {{"seed", 16}}},
      {"cmdAddPlants", QStringLiteral("&hFFFF"), {{"seed", -1}}},
      {"cmdAddPlants", QStringLiteral("2.5"), {{"seed", 2.5}}},
      {"cmdAddPlants", QStringLiteral("1e300"), {{"seed", 1e300}}},
      {"cmdAddAnts", QStringLiteral("4"), {{"seed", -4}}},
      {"cmdAddAnts", QStringLiteral("-2"), {{"seed", 2}}},
      {"cmdDelPlants", QStringLiteral("5"), {{"cull", 5}}},
      {"cmdDelPlants", QStringLiteral("-2"), {{"cull", -2}}},
      {"Command1", QStringLiteral("7"), {{"cull", -7}}},
      {"Command1", QStringLiteral("-1.5"), {{"cull", 1.5}}},
      {"cmdAddPlants", QStringLiteral("0"), {}},
      {"cmdAddAnts", QStringLiteral("-0"), {}},
      {"cmdDelPlants", QStringLiteral("none"), {}},
      {"Command1", QStringLiteral("1e400"), {}},
      {"cmdAddPlants", QString(), {}},
  };
  ScriptedRandom random;
  WindowFixture f(random);
  for (const CountCase& c : cases) {
    f.calls.clear();
    f.dialogs.answers = {c.typed};
    buttonNamed(f.window, c.button)->click();
    EXPECT_EQ(f.calls, c.calls) << c.button << " typed \"" << c.typed.toStdString() << "\"";
  }
  // Reading an answer must draw no random number, as that would shift every later draw.
  EXPECT_EQ(random.taken(), 0u);
}

// Seeding that reports its progress for `seconds`, unless told to stop; returns how often it reported.
double slowSeeding(double seconds, const SeedingProgress& progress, int& reports, bool& stopped) {
  QElapsedTimer clock;
  clock.start();
  double placed = 0;
  while (clock.elapsed() < seconds * 1000) {
    placed += 1;
    ++reports;
    // False means stop. The unit just counted stays in the result, so a stopped seeding still
    // returns what it had placed.
    if (!progress(placed, 1e6)) {
      stopped = true;
      break;
    }
  }
  return placed;
}

TEST(LongSeeding, ShowsProgressOffersCancelAndHoldsTicksBack) {
  SeededRandom seeded(3);
  CountingRandom random(seeded);
  WindowFixture f(random);
  f.loadAndLayOut();
  // Far below the 150 ms after which the test cancels, so the dialog has time to come up first.
  f.window.setProgressDelay(20);
  f.window.tmrMultiTask->start();  // as after start-up: ticks every 10 ms
  int reports = 0;
  bool stopped = false;
  bool dialogSeen = false;
  std::size_t drawsDuringSeeding = 0;
  f.window.population.seed = [&](Simulation&, double n, const SeedingProgress& progress) {
    f.calls.push_back({"seed", n});
    const std::size_t before = random.count;
    // Cancel as a person would, once the dialog is up.
    QTimer::singleShot(150, [&] {
      // Runs from within a progress call, because slowSeeding does not return to the event loop.
      // Visibility is noted before cancel(), which hides the dialog.
      if (auto* dialog = f.window.findChild<QProgressDialog*>()) {
        dialogSeen = dialog->isVisible();
        dialog->cancel();
      }
    });
    const double placed = slowSeeding(5, progress, reports, stopped);
    drawsDuringSeeding = random.count - before;
    return placed;
  };
  f.dialogs.answers = {QStringLiteral("1000000")};
  QElapsedTimer took;
  took.start();
  f.window.cmdAddPlants->click();
  EXPECT_LT(took.elapsed(), 4000);  // stopped by Cancel, well before the 5 s the seeding would take
  EXPECT_TRUE(dialogSeen);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(drawsDuringSeeding, 0u);  // no tick ran inside the command
  EXPECT_EQ(f.calls, (std::vector<PopulationCall>{{"seed", 1e6}}));
  f.window.tmrMultiTask->stop();
}

TEST(LongSeeding, ShortSeedingShowsNoDialog) {
  ScriptedRandom random;
  WindowFixture f(random);
  f.loadAndLayOut();
  int reports = 0;
  bool stopped = false;
  // The window's own delay is left as it is, so it has to outlast the 50 ms this seeding takes.
  f.window.population.seed = [&](Simulation&, double, const SeedingProgress& progress) {
    return slowSeeding(0.05, progress, reports, stopped);
  };
  f.dialogs.answers = {QStringLiteral("3")};
  f.window.cmdAddPlants->click();
  // Shows that progress really was reported; without that, the absence of a dialog would prove
  // nothing.
  EXPECT_GT(reports, 0);
  EXPECT_FALSE(stopped);
  EXPECT_EQ(f.window.findChild<QProgressDialog*>(), nullptr);
}

// While a long seeding runs only its own Cancel gets through: a resize, a tick or a key arriving
// meanwhile changes nothing until the command is over; the resize's re-layout runs after it.
TEST(LongSeeding, OnlyItsCancelGetsThroughTheRestWaitsForItsEnd) {
  SeededRandom seeded(3);
  CountingRandom random(seeded);
  WindowFixture f(random);
  // The window has to be on screen here: the key below is sent to windowHandle(), which is null
  // until the native window exists.
  f.window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
  f.window.setProgressDelay(20);
  f.window.tmrMultiTask->start();  // as after start-up: ticks every 10 ms
  const QRect viewBefore = f.window.picLife->geometry();
  const QSize windowBefore = f.window.size();
  const float panBefore = f.sim.panX;
  bool arrived = false, changedDuringSeeding = false;
  std::size_t drawsDuringSeeding = 0;
  f.window.population.seed = [&](Simulation&, double n, const SeedingProgress& progress) {
    f.calls.push_back({"seed", n});
    const std::size_t before = random.count;
    QElapsedTimer clock;
    clock.start();
    double placed = 0;
    // The 5 s limit only ends the loop if Cancel fails to; normally the progress call returns
    // false first.
    while (clock.elapsed() < 5000 && progress(++placed, 1e6)) {
      // Gathered with |= at each report, so a change that is undone again before the end still
      // counts.
      changedDuringSeeding |= f.window.picLife->geometry() != viewBefore || f.sim.panX != panBefore;
      auto* dialog = f.window.findChild<QProgressDialog*>();
      // Nothing is sent until the dialog is visible, and `arrived` makes sure it is sent once.
      if (arrived || !dialog || !dialog->isVisible()) continue;
      arrived = true;
      QTimer::singleShot(0, &f.window, [&] { f.window.resize(windowBefore + QSize(300, 200)); });
      QTimer::singleShot(0, &f.window, [&] { QTest::keyClick(f.window.windowHandle(), Qt::Key_Right); });
      // The 300 ms leave the resize and the key time to arrive while the seeding still runs.
      QTimer::singleShot(300, dialog, &QProgressDialog::cancel);
    }
    drawsDuringSeeding = random.count - before;
    return placed;
  };
  f.dialogs.answers = {QStringLiteral("1000000")};
  f.window.cmdAddPlants->click();
  f.window.tmrMultiTask->stop();
  EXPECT_TRUE(arrived);
  EXPECT_FALSE(changedDuringSeeding);
  EXPECT_EQ(drawsDuringSeeding, 0u);
  // The window did grow; its re-layout ran once the command had ended.
  ASSERT_EQ(f.window.size(), windowBefore + QSize(300, 200));
  // The factors come from the window's present size, so the width matches only if the layout ran
  // again after the resize.
  const LayoutFactors factors = layoutFactors(f.window.heightRatio(), f.window.widthRatio());
  EXPECT_EQ(*readProperty(*f.window.control("picLife"), LayoutField::Width), factors.horizontal * 7452.0);
  EXPECT_NE(f.window.picLife->geometry(), viewBefore);
}
}  // namespace
