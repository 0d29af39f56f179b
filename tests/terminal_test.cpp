// A game played on a pseudo-terminal, as a person plays it: the prompt must
// be on the screen before the game waits for the name, and the game waits
// for the name however the terminal is set, until the input really ends.
// Every wait is for something the game does, with no deadline of its own: a
// game that never does it hangs its test until CTest's timeout, and the
// test has said what it was waiting for.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "tests/test_support.hpp"

#include <pty.h>
#include <termios.h>

namespace gravemoor::testing {
namespace {

// Says on standard error what the test now waits for, so that a wait that
// CTest's timeout ends shows what never came.
void say_waiting_for(const std::string& what) {
  (void)std::fprintf(stderr, "waiting for %s\n", what.c_str());
}

// Appends the next bytes the terminal shows, waiting for them. Returns
// false once the terminal has ended: everything that had the other side
// open has closed it, and all it showed has been read.
bool read_screen(int terminal, std::string& screen) {
  char buffer[4096];
  ssize_t n = 0;
  do {
    n = read(terminal, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return false;  // EIO on Linux: the game has closed the terminal
  screen.append(buffer, static_cast<std::size_t>(n));
  return true;
}

// Reads until the screen holds `text`, or the terminal ends.
void read_screen_until(int terminal, std::string& screen, std::string_view text) {
  say_waiting_for("the terminal to show \"" + std::string(text) + "\"");
  while (screen.find(text) == std::string::npos && read_screen(terminal, screen)) {
  }
}

// Reads what the terminal shows until the game has ended and closed it.
void read_screen_to_end(int terminal, std::string& screen) {
  say_waiting_for("the game to end and close its terminal");
  while (read_screen(terminal, screen)) {
  }
}

// Waits until the game `pid` sleeps in poll (/proc/PID/wchan names where
// the kernel keeps it), the one place it sleeps when a read found nothing
// typed, and returns how many read and write calls it has made by then.
// Returns -1 if the game ended instead, and the count at once should it
// pass MOST_CALLS_WHILE_WAITING: a game that spins on empty reads.
long calls_once_asleep_in_poll(pid_t pid) {
  const std::string process = "/proc/" + std::to_string(pid);
  say_waiting_for("the game to sleep in poll (" + process + "/wchan) until a key comes");
  for (;;) {
    std::ifstream stat_file(process + "/stat");
    std::string stat;
    std::getline(stat_file, stat);
    const std::size_t comm_end = stat.rfind(") ");  // the state follows the name
    if (comm_end == std::string::npos || stat[comm_end + 2] == 'Z') return -1;
    std::ifstream wchan_file(process + "/wchan");
    std::string wchan;
    wchan_file >> wchan;
    const long calls = reads_and_writes(pid);
    const bool asleep = stat[comm_end + 2] == 'S' && wchan.find("poll") != std::string::npos;
    if (asleep || calls >= MOST_CALLS_WHILE_WAITING) return calls;
    usleep(1000);  // a pause between looks, to leave the processor to the game
  }
}

std::string as_terminal_shows(std::string text) {
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) {
    text.insert(at, 1, '\r');
  }
  return text;
}

// A game of `seed` on a new pseudo-terminal, whose other side is `terminal`;
// `set_up` may change the terminal's modes first. Returns the game's
// process, or -1.
template <class SetUp>
pid_t start_on_terminal(const char* seed, int& terminal, SetUp set_up) {
  int screen_side = -1;
  if (openpty(&terminal, &screen_side, nullptr, nullptr, nullptr) != 0) return -1;
  fcntl(terminal, F_SETFD, FD_CLOEXEC);
  fcntl(screen_side, F_SETFD, FD_CLOEXEC);
  set_up(screen_side);
  const pid_t pid = start_game({seed}, screen_side, screen_side, screen_side);
  close(screen_side);  // else the terminal stays open after the game ends
  return pid;
}

pid_t start_on_terminal(const char* seed, int& terminal) {
  return start_on_terminal(seed, terminal, [](int) {});
}

TEST(Terminal, ShowsThePromptBeforeWaitingForTheName) {
  int terminal = -1;
  const pid_t pid = start_on_terminal("0", terminal);
  ASSERT_NE(-1, pid);

  const std::string expected = as_terminal_shows(transcript("seed-0"));
  const std::string prompt = "enter your name... below\r\n";
  const std::size_t prompt_end = expected.find(prompt) + prompt.size();

  // Nothing is typed until the prompt shows: a game that waited for the
  // name before showing it would wait forever. Had it gone on past the
  // prompt without the name, it could not tell Ann's game.
  std::string screen;
  read_screen_until(terminal, screen, prompt);
  EXPECT_EQ(expected.substr(0, prompt_end), screen);

  ASSERT_EQ(4, write(terminal, "Ann\r", 4));  // typed, then Enter
  read_screen_to_end(terminal, screen);
  close(terminal);
  EXPECT_EQ(0, wait_game(pid).status);
  EXPECT_EQ(expected.substr(0, prompt_end) + "Ann\r\n" + expected.substr(prompt_end), screen);
}

TEST(Terminal, ARawTerminalWaitsForTheName) {
  // A terminal in raw mode whose reads return at once, or after a tenth of
  // a second, with nothing when nothing was typed: no end of input.
  for (const cc_t tenths : {cc_t{0}, cc_t{1}}) {
    int terminal = -1;
    const pid_t pid = start_on_terminal("1", terminal, [tenths](int screen_side) {
      termios modes{};
      tcgetattr(screen_side, &modes);
      cfmakeraw(&modes);
      modes.c_cc[VMIN] = 0;
      modes.c_cc[VTIME] = tenths;
      tcsetattr(screen_side, TCSANOW, &modes);
    });
    ASSERT_NE(-1, pid);
    std::string screen;
    read_screen_until(terminal, screen, "enter your name... below\n");
    // Only once the game has found nothing to read and sleeps is the name
    // typed.
    const long calls = calls_once_asleep_in_poll(pid);
    EXPECT_NE(-1, calls) << "VTIME " << +tenths << ": the game has ended";
    EXPECT_LT(calls, MOST_CALLS_WHILE_WAITING) << "VTIME " << +tenths << ": it spins";
    ASSERT_EQ(4, write(terminal, "Ann\r", 4));  // no line discipline: CR is the blank
    read_screen_to_end(terminal, screen);
    close(terminal);
    const Ended ended = wait_game(pid);
    // Raw: neither an echo of the name nor a CR before each line break.
    EXPECT_EQ(transcript("seed-1"), screen) << "VTIME " << +tenths;
    EXPECT_EQ(0, ended.status) << "VTIME " << +tenths;
  }
}

TEST(Terminal, CtrlDEndsTheInputOfACookedTerminal) {
  int terminal = -1;
  const pid_t pid = start_on_terminal("0", terminal);
  ASSERT_NE(-1, pid);
  const std::string prompt = "enter your name... below\r\n";
  std::string screen;
  read_screen_until(terminal, screen, prompt);
  ASSERT_EQ(1, write(terminal, "\x04", 1));  // Ctrl-D at the start of a line
  read_screen_to_end(terminal, screen);
  close(terminal);
  EXPECT_EQ(0, wait_game(pid).status);
  const std::string nameless = as_terminal_shows(transcript("seed-0-nameless"));
  const std::string after_prompt = nameless.substr(nameless.find(prompt) + prompt.size());
  EXPECT_TRUE(screen.ends_with(after_prompt)) << screen;
}

}  // namespace
}  // namespace gravemoor::testing
