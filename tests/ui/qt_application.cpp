// One QApplication for every test of the window (off-screen under ctest).

#include <QApplication>

#include <gtest/gtest.h>

namespace {
class QtApplicationEnvironment : public testing::Environment {
public:
  void SetUp() override {
    // A platform already chosen in the environment is kept; QApplication reads the variable while
    // it is constructed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    application_ = new QApplication(argc_, argv_);
  }
  void TearDown() override { delete application_; }

private:
  // QApplication refers to argc and argv for its whole life, so they are members and not locals.
  int argc_ = 1;
  char name_[16] = "test_ui";
  char* argv_[2] = {name_, nullptr};
  QApplication* application_ = nullptr;
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);
}  // namespace
