#include "message_sink.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

class Recorder : public CTranslationTarget {
 public:
  std::vector<std::pair<int, std::string>> entries;

 protected:
  void ShowMessage(int line, const std::string& text) override { entries.emplace_back(line, text); }
};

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

TEST(MessageSink, NothingReportsWithoutTarget) {
  ReportMessage(5, "lost");  // must not crash
  EXPECT_EQ(CurrentTranslationTarget(), nullptr);
}

TEST(MessageSink, LongMessagesAreNotCut) {
  Recorder target;
  ScopedTranslationTarget scope(target);
  const std::string name(5000, 'a');
  ReportMessage(1, "Instruction references undefined label '%s'", name.c_str());
  ASSERT_EQ(target.entries.size(), 1u);
  EXPECT_EQ(target.entries[0].second, "Line 1: Instruction references undefined label '" + name + "'");
}

}  // namespace
