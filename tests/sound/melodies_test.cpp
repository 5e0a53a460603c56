#include "sound/melodies.h"

#include "core/clock.h"
#include "sound/note_player.h"
#include "sound/tone_output.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using Tones = std::vector<RecordedTone>;

struct Melody {
  const char* name;
  MelodyState MelodyPlayer::*state;
  void (MelodyPlayer::*play)();
};
const Melody kDeath{"death", &MelodyPlayer::death, &MelodyPlayer::playDeathTone};
const Melody kMating{"mating", &MelodyPlayer::mating, &MelodyPlayer::playMatingTone};
const Melody kCloning{"cloning", &MelodyPlayer::cloning, &MelodyPlayer::playCloningTone};

/// Tones take their real time: the clock moves on by each tone's duration.
struct MelodyFixture : ::testing::Test {
  ManualClock clock{36000};  // 10 in the morning
  RecordingToneOutput output{&clock};
  MelodyPlayer player{output, clock};

  void play(const Melody& melody) { (player.*melody.play)(); }
  double note(const Melody& melody) { return (player.*melody.state).note; }
};

TEST(PlayNote, RoundsFrequencyAndDurationToTheNearestWholeNumber) {
  RecordingToneOutput output;
  playNote(output, 16, 2, 1, 3000);   // 164.80 Hz, 20 ms
  playNote(output, 0, 3, 1, 2000);    // 130.80 Hz, 30 ms
  playNote(output, 12, 3, 1, 4000);   // 261.60 Hz, 15 ms
  playNote(output, 0, 0, 2.5, 60000); // 16.35 Hz, 2.5 ms: the tie goes to the even 2
  playNote(output, 0, 0, 3.5, 60000); // 3.5 ms: the tie goes to the even 4
  EXPECT_EQ(output.tones, (Tones{{165, 20}, {131, 30}, {262, 15}, {16, 2}, {16, 4}}));
}

TEST_F(MelodyFixture, FirstEventsOfTheDaySoundTheStartNotes) {
  play(kDeath);
  EXPECT_EQ(output.tones, (Tones{{165, 20}}));
  EXPECT_EQ(player.death.lastTime, clock.secondsSinceMidnight());  // read after the tone
  EXPECT_GT(player.death.lastTime, 36000.0f);

  output.tones.clear();
  play(kMating);
  EXPECT_EQ(output.tones, (Tones{{659, 30}, {370, 15}}));
  EXPECT_EQ(player.mating.lastTime, clock.secondsSinceMidnight());

  output.tones.clear();
  play(kCloning);
  EXPECT_EQ(output.tones, (Tones{{208, 30}}));
  EXPECT_EQ(player.cloning.lastTime, clock.secondsSinceMidnight());
}

TEST_F(MelodyFixture, QuickSuccessionWalksOneSemitone) {
  for (const Melody* melody : {&kDeath, &kMating, &kCloning}) {
    play(*melody);
    clock.advance(0.3);
    play(*melody);
  }
  EXPECT_EQ(player.death.note, 15);
  EXPECT_EQ(player.mating.note, 17);
  EXPECT_EQ(player.cloning.note, 9);
  EXPECT_EQ(output.tones, (Tones{{165, 20}, {156, 20},
                                 {659, 30}, {370, 15}, {698, 30}, {392, 15},
                                 {208, 30}, {220, 30}}));
}

// A fast run mutes the melodies: nothing sounds or waits, but the notes walk on.
TEST_F(MelodyFixture, MutedMelodiesWalkOnWithoutSounding) {
  player.muted = true;
  for (const Melody* melody : {&kDeath, &kMating, &kCloning}) {
    play(*melody);
    clock.advance(0.3);
    play(*melody);
  }
  EXPECT_TRUE(output.tones.empty());
  EXPECT_EQ(player.death.note, 15);
  EXPECT_EQ(player.mating.note, 17);
  EXPECT_EQ(player.cloning.note, 9);
  EXPECT_EQ(player.cloning.lastTime, clock.secondsSinceMidnight());

  player.muted = false;
  play(kDeath);  // 0.6 s after the last death: up 4 from 15
  EXPECT_EQ(player.death.note, 19);
  EXPECT_EQ(output.tones, (Tones{{196, 20}}));
}

TEST_F(MelodyFixture, PausesJumpTheOtherWayUpToTheEndOfTheRange) {
  play(kDeath);
  clock.advance(1.5);
  play(kDeath);  // 16 + 8 = 24, held at 20
  EXPECT_EQ(player.death.note, 20);
  EXPECT_EQ(output.tones.back(), (RecordedTone{208, 20}));

  for (int i = 0; i < 4; ++i) {  // cloning 8, 0, -8, -16, then held at -16
    play(kCloning);
    clock.advance(1.5);
  }
  play(kCloning);
  EXPECT_EQ(player.cloning.note, -16);
  EXPECT_EQ(output.tones.back(), (RecordedTone{52, 30}));
}

TEST_F(MelodyFixture, QuickRunsStopAtTheEndOfTheRange) {
  for (int i = 0; i < 30; ++i) {
    play(kDeath);
    play(kMating);
    clock.advance(0.3);
  }
  EXPECT_EQ(player.death.note, -8);
  EXPECT_EQ(player.mating.note, 20);
  const Tones lastTones(output.tones.end() - 3, output.tones.end());
  // The mating melody's second tone is two semitones above the held note, unclamped.
  EXPECT_EQ(lastTones, (Tones{{41, 20}, {831, 30}, {466, 15}}));
}

TEST_F(MelodyFixture, AfterMidnightTheClockRestartsAndSoDoesTheMelody) {
  clock.set(86399.3);
  play(kDeath);
  clock.advance(0.3);
  play(kDeath);
  ASSERT_EQ(player.death.note, 15);
  clock.advance(0.5);  // past midnight: the clock now reads about 0.1 s
  ASSERT_LT(clock.secondsSinceMidnight(), 1.0f);
  play(kDeath);
  EXPECT_EQ(player.death.note, 16);
}

struct GapCase { double gap; double death, mating, cloning; };

TEST(MelodySteps, TheGapSinceTheLastEventChoosesTheStep) {
  // Every melody starts from note 0, last heard at 1000 s; the band edges belong to the band below.
  const GapCase cases[] = {
      {0.0, -1, +1, +1},  {0.3, -1, +1, +1},  {0.5, -1, +1, +1},  {0.75, +4, -4, -4},
      {1.0, +4, -4, -4},  {1.5, +8, -8, -8},  {2.0, +8, -8, -8},  {2.25, 16, 16, 8},
      {-0.3, -1, +1, +1}, {-1.5, +8, -8, -8}, {-2.25, 16, 16, 8}, {600, 16, 16, 8},
  };
  for (const GapCase& c : cases) {
    for (const auto& [melody, expected] : {std::pair{kDeath, c.death}, {kMating, c.mating}, {kCloning, c.cloning}}) {
      ManualClock clock{1000 + c.gap};
      RecordingToneOutput output;  // the clock stands still, so lastTime is the event's time
      MelodyPlayer player{output, clock};
      (player.*melody.state).lastTime = 1000;
      (player.*melody.play)();
      EXPECT_EQ((player.*melody.state).note, expected) << melody.name << " gap " << c.gap;
      EXPECT_EQ((player.*melody.state).lastTime, float(1000 + c.gap)) << melody.name;
    }
  }
}
}  // namespace
