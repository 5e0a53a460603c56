#include "simulation/forked_job.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace {
/// What a child's work does, and what the parent must get back from it.
struct ChildCase {
  const char* name;
  ForkedResult (*work)();
  std::optional<std::string> error;
  std::vector<uint8_t> bytes;
};

class ForkedJobResult : public ::testing::TestWithParam<ChildCase> {};

TEST_P(ForkedJobResult, ComesBackFromTheChild) {
  const ChildCase& c = GetParam();
  ForkedJob job;
  ASSERT_TRUE(job.start(c.work));
  EXPECT_TRUE(job.running());
  const ForkedResult result = job.wait();
  EXPECT_FALSE(job.running());
  EXPECT_EQ(result.error, c.error);
  EXPECT_EQ(result.bytes, c.bytes);
}

const std::string kStopped = "the background process stopped unexpectedly";

INSTANTIATE_TEST_SUITE_P(
    ForkedJob, ForkedJobResult,
    ::testing::Values(
        ChildCase{"Bytes", [] { return ForkedResult{std::nullopt, {0, 1, 2, 255}}; }, std::nullopt, {0, 1, 2, 255}},
        ChildCase{"NoBytes", [] { return ForkedResult{}; }, std::nullopt, {}},
        // More than a pipe holds at once, so the reader must drain it while the child writes.
        ChildCase{"ManyBytes", [] { return ForkedResult{std::nullopt, std::vector<uint8_t>(1 << 20, 7)}; },
                  std::nullopt, std::vector<uint8_t>(1 << 20, 7)},
        ChildCase{"Error", [] { return ForkedResult{"the disk is full", {1, 2}}; }, "the disk is full", {}},
        ChildCase{"Abort", []() -> ForkedResult { std::abort(); }, kStopped, {}},
        ChildCase{"Killed", []() -> ForkedResult {
                    std::raise(SIGKILL);
                    return {};
                  }, kStopped, {}},
        ChildCase{"Throws", []() -> ForkedResult { throw std::runtime_error("no"); }, kStopped, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ForkedJob, TheChildSeesTheStateAsItStoodAtTheStart) {
  std::vector<uint8_t> state{1, 2, 3};
  ForkedJob job;
  ASSERT_TRUE(job.start([&] {
    // Long enough for the parent's change below to come first, if the state were shared.
    ::usleep(100'000);
    return ForkedResult{std::nullopt, state};
  }));
  state.assign({9, 9, 9, 9});
  const ForkedResult result = job.wait();
  EXPECT_FALSE(result.error) << *result.error;
  EXPECT_EQ(result.bytes, (std::vector<uint8_t>{1, 2, 3}));
}

TEST(ForkedJob, RunsOneChildAtATimeAndReportsItsEnd) {
  ForkedJob job;
  EXPECT_EQ(job.wait().error, std::nullopt) << "nothing running: nothing to report";
  EXPECT_FALSE(job.running());
  ASSERT_TRUE(job.start([] { return ForkedResult{std::nullopt, {1}}; }));
  EXPECT_FALSE(job.start([] { return ForkedResult{std::nullopt, {2}}; })) << "a job still runs";
  for (int waited = 0; !job.finished() && waited < 60'000; ++waited) ::usleep(1000);
  EXPECT_TRUE(job.finished());
  EXPECT_EQ(job.wait().bytes, std::vector<uint8_t>{1});
  // Once waited for, the job takes the next one.
  ASSERT_TRUE(job.start([] { return ForkedResult{std::nullopt, {2}}; }));
  EXPECT_EQ(job.wait().bytes, std::vector<uint8_t>{2});
}
}  // namespace
