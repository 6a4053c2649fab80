#include "platform/terminal/session_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

using platform::SessionEvent;
using platform::SessionInput;

namespace {

int64_t g_now_us = 0;
int64_t virtual_now() { return g_now_us; }

// A session's input on the read end of a non-blocking pipe, on the virtual clock.
class SessionInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(fds_), 0);
    fcntl(fds_[0], F_SETFL, fcntl(fds_[0], F_GETFL) | O_NONBLOCK);
    g_now_us = 1'000'000;
    input_ = std::make_unique<SessionInput>(fds_[0], virtual_now);
  }
  void TearDown() override {
    input_.reset();
    ::close(fds_[0]);
    if (fds_[1] >= 0) ::close(fds_[1]);
  }

  void type(const std::string& bytes) {
    ASSERT_EQ(::write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    EXPECT_EQ(input_->read(), SessionInput::Read::keys);
  }
  void hang_up_writer() {
    ::close(fds_[1]);
    fds_[1] = -1;
  }
  std::vector<SessionEvent> take_all() {
    std::vector<SessionEvent> out;
    while (input_->has_event()) out.push_back(input_->pop());
    return out;
  }

  int fds_[2] = {-1, -1};
  std::unique_ptr<SessionInput> input_;
};

using Kind = SessionEvent::Kind;

// What each typed byte string becomes with the screen shown and under the notice.
TEST_F(SessionInputTest, KeysUnderTheNoticeAreDroppedButItsLeaveKeyAndBreak) {
  struct Case {
    const char* bytes;
    std::vector<Kind> shown;
    std::vector<Kind> under_notice;
  };
  const Case cases[] = {
      {"a", {Kind::key}, {}},
      {"\r", {Kind::key}, {}},
      {"\x1b[A", {Kind::key}, {}},  // Up
      {"q", {Kind::key}, {Kind::leave}},
      {"Q", {Kind::key}, {Kind::leave}},
      {"\x03", {Kind::break_key}, {Kind::break_key}},  // Ctrl+C
      {"xQy", {Kind::key, Kind::key, Kind::key}, {Kind::leave}},
  };
  for (const Case& c : cases) {
    for (bool small : {false, true}) {
      SCOPED_TRACE(std::string(small ? "under the notice: " : "shown: ") + c.bytes);
      input_->set_small(small);
      type(c.bytes);
      input_->expire();
      std::vector<Kind> kinds;
      for (const SessionEvent& e : take_all()) kinds.push_back(e.kind);
      EXPECT_EQ(kinds, small ? c.under_notice : c.shown);
    }
  }
}

// A lone Escape is known only once its wait has passed: under the notice it
// then leaves; a key typed after the notice has gone arrives again.
TEST_F(SessionInputTest, EscapeUnderTheNoticeLeavesOnceItsWaitHasPassed) {
  input_->set_small(true);
  type("\x1b");
  input_->expire();
  EXPECT_FALSE(input_->has_event());
  ASSERT_TRUE(input_->deadline_us().has_value());
  g_now_us = *input_->deadline_us();
  input_->expire();
  auto events = take_all();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Kind::leave);

  input_->set_small(false);
  type("\x1b");
  g_now_us += 60'000;
  input_->expire();
  events = take_all();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Kind::key);
  EXPECT_EQ(events[0].key.ch, 0x1B);
}

// The time under the notice and the time stopped count as paused, and the
// notice's time counts while it is still shown.
TEST_F(SessionInputTest, TimeUnderTheNoticeAndStoppedCountsAsPaused) {
  EXPECT_FALSE(input_->set_small(false));  // no change
  EXPECT_EQ(input_->paused_us(), 0);
  EXPECT_TRUE(input_->set_small(true));
  g_now_us += 1500;
  EXPECT_FALSE(input_->set_small(true));  // still shown: its start is kept
  g_now_us += 2500;
  EXPECT_EQ(input_->paused_us(), 4000);
  EXPECT_TRUE(input_->set_small(false));
  g_now_us += 10'000;
  EXPECT_EQ(input_->paused_us(), 4000);
  input_->resumed(250'000);
  EXPECT_EQ(input_->paused_us(), 254'000);
  input_->set_small(true);
  g_now_us += 100;
  input_->set_small(false);
  EXPECT_EQ(input_->paused_us(), 254'100);
}

// After a resume, what waited from before the stop is settled at once (a lone
// Escape typed before Ctrl+Z), while a sequence that comes in after the
// resume, split across reads, finishes as the key it is.
TEST_F(SessionInputTest, AResumeSettlesWhatWaitedAndKeepsKeysTypedAfterIt) {
  type("\x1b");
  g_now_us += 20'000'000;  // stopped for twenty seconds
  input_->resumed(20'000'000);
  auto events = take_all();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].key.ch, 0x1B);

  type("\x1b[");
  g_now_us += 10'000;  // within the escape wait
  type("B");
  input_->expire();
  events = take_all();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Kind::key);
  EXPECT_EQ(events[0].key.ch, 0);
  EXPECT_EQ(events[0].key.scan, 0x50);  // Down
}

// Ctrl+Z asks the owner to suspend and is no key; drop_keys forgets the keys
// but keeps a break; unread bytes are decoded as if they came now.
TEST_F(SessionInputTest, SuspendKeyDropKeysAndUnread) {
  int suspends = 0;
  input_->set_on_suspend([&] { ++suspends; });
  type("a\x1a" "b\x03" "c");
  EXPECT_EQ(suspends, 1);
  input_->drop_keys();
  auto events = take_all();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Kind::break_key);

  input_->feed("z");
  events = take_all();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].key.ch, 'z');
}

// A paste is read a bounded chunk at a time; a line that has gone (readable
// and empty three times in a row) is told apart from a read with nothing.
TEST_F(SessionInputTest, APasteIsReadInChunksAndAGoneLineIsSeen) {
  const std::string paste(10'000, 'p');
  ASSERT_EQ(::write(fds_[1], paste.data(), paste.size()), static_cast<ssize_t>(paste.size()));
  size_t keys = 0;
  for (int reads = 1; reads <= 3; ++reads) {
    EXPECT_EQ(input_->read(), SessionInput::Read::keys);
    const size_t now = take_all().size();
    EXPECT_LE(now, 4096u);
    keys += now;
  }
  EXPECT_EQ(keys, paste.size());

  EXPECT_EQ(input_->read(), SessionInput::Read::nothing);  // empty but open: EAGAIN
  hang_up_writer();
  EXPECT_EQ(input_->read(), SessionInput::Read::nothing);
  EXPECT_EQ(input_->read(), SessionInput::Read::nothing);
  EXPECT_EQ(input_->read(), SessionInput::Read::gone);
}

}  // namespace
