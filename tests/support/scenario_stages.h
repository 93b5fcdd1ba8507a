// One play as one test: its steps are named stages, run in order by RunScenarioStages, each
// under a trace of its name (a failure names the stage it happened in), and the play stops at the
// first stage that fails fatally, since each stage goes on from where the one before left the
// game. Being one test, the play keeps its order when GoogleTest shuffles the tests.
//
//   SCENARIO_STAGE(PlayTest, TheTitlesNewGameStartsOnMapOne) { ...assertions... }
//   SCENARIO_STAGE(PlayTest, TheBossIsBeaten) { ... }
//   TEST_F(PlayTest, TheWholePlay) {
//     RunScenarioStages<PlayTest_TheTitlesNewGameStartsOnMapOne, PlayTest_TheBossIsBeaten>();
//   }
//
// A stage is a class derived from the fixture (so it reaches its protected helpers) whose body
// runs between the fixture's SetUp and TearDown, as a test's would.
#pragma once

#include <gtest/gtest.h>

#define SCENARIO_STAGE(fixture, name)                          \
  class fixture##_##name : public fixture {                    \
   public:                                                     \
    static constexpr const char* kStageName = #name;           \
    void RunStage() {                                          \
      SetUp();                                                 \
      if (!::testing::Test::HasFatalFailure()) TestBody();     \
      TearDown();                                              \
    }                                                          \
                                                               \
   private:                                                    \
    void TestBody() override;                                  \
  };                                                           \
  void fixture##_##name::TestBody()

namespace wq7::test {

// Runs one stage under its trace; whether the play may go on.
template <class Stage>
bool RunScenarioStage() {
  SCOPED_TRACE(::testing::Message() << "stage " << Stage::kStageName);
  Stage stage;
  stage.RunStage();
  return !::testing::Test::HasFatalFailure();
}

// Runs the stages in their order until one fails fatally.
template <class... Stages>
void RunScenarioStages() {
  (RunScenarioStage<Stages>() && ...);
}

}  // namespace wq7::test
