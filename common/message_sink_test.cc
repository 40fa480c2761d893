#include "message_sink.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

#include "testing_support.h"

namespace {

using testing_support::Recorder;

// Only messages with a line are prefixed and counted.
TEST(MessageSink, PrefixesAndCountsLineMessages) {
  Recorder target;
  {
    ScopedTranslationTarget scope(target);
    ReportMessage(0, "Starting Pass %d...", 1);
    ReportMessage(12, "Register %d does not exist", 9);
    ReportMessage(3, "Invalid label '%s'", "123abc");
  }
  EXPECT_EQ(target.entries, (std::vector<std::pair<int, std::string>>{
                                {0, "Starting Pass 1..."},
                                {12, "Line 12: Register 9 does not exist"},
                                {3, "Line 3: Invalid label '123abc'"}}));
  EXPECT_EQ(target.m_nErrors, 2);
  EXPECT_EQ(CurrentTranslationTarget(), nullptr);
}

// Once a translation's scope ends, a late message reaches neither its target nor any other.
TEST(MessageSink, NothingReportsWithoutTarget) {
  Recorder finished;
  { ScopedTranslationTarget scope(finished); }
  ReportMessage(5, "lost");  // must not crash
  EXPECT_TRUE(finished.entries.empty());
  EXPECT_EQ(finished.m_nErrors, 0);
}

// Each thread has its own current target: a translation on one thread never reports to, or
// counts errors in, the target of a translation running on another.
TEST(MessageSink, TargetIsPerThread) {
  Recorder mine;
  Recorder theirs;
  ScopedTranslationTarget scope(mine);
  std::thread other([&] {
    ReportMessage(7, "without a target of its own");
    ScopedTranslationTarget otherScope(theirs);
    ReportMessage(8, "to its own target");
  });
  other.join();
  EXPECT_TRUE(mine.entries.empty());
  EXPECT_EQ(mine.m_nErrors, 0);
  EXPECT_EQ(theirs.m_nErrors, 1);
  EXPECT_EQ(CurrentTranslationTarget(), &mine);
}

// Messages around and far past the short-message buffer must come out whole and exact, prefix
// included.
TEST(MessageSink, LongMessagesAreNotCut) {
  for (int line : {1, 1234567}) {
    for (size_t length : {0, 1, 456, 457, 462, 463, 5000}) {
      SCOPED_TRACE(testing::Message() << "line " << line << ", name of " << length);
      Recorder target;
      ScopedTranslationTarget scope(target);
      const std::string name(length, 'a');
      // 511 characters fill the buffer with its terminator: a name of 462 after "Line 1: ", or of
      // 456 after "Line 1234567: ", since the format's own text is 41 characters.
      ReportMessage(line, "Instruction references undefined label '%s'", name.c_str());
      ASSERT_EQ(target.entries.size(), 1u);
      EXPECT_EQ(target.entries[0].second,
                "Line " + std::to_string(line) + ": Instruction references undefined label '" + name + "'");
    }
  }
}

}  // namespace
