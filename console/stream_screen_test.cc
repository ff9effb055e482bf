#include "console/stream_screen.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/testing/session.h"

namespace console {
namespace {

// A text written to the screen, either as it is or made ready for it on the
// side (encode) and handed over whole (writeEncoded).
struct Piece {
  std::string cp437;
  bool ready;
};

// Box-drawing and accented characters (two and three bytes in UTF-8) among
// plain text, `size` bytes long, ending with a line end.
std::string mixedLines(std::size_t size) {
  const std::string line = "  \xAF\xAF\xAF In minutes: 12.34 \xC4\xC4\xB3 caf\x82\n";
  std::string text;
  while (text.size() + line.size() <= size) text += line;
  text.append(size - text.size() - 1, 'x');
  text.push_back('\n');
  return text;
}

// What the screen shows after the pieces, on a file (as a terminal or not)
// or in a string.
std::string shown(const std::vector<Piece>& pieces, bool ready, int target) {
  console::testing::TempDir dir;
  const std::string path = dir.path() + "/screen";
  std::string sink;
  {
    const int fd = target == 2 ? -1 : ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
    StreamScreen file(fd, target == 1);
    StreamScreen string(&sink);
    Screen& screen = target == 2 ? static_cast<Screen&>(string) : file;
    for (const Piece& p : pieces) {
      if (ready && p.ready) {
        std::string bytes;
        screen.encode(p.cp437, bytes);
        screen.writeEncoded(bytes);
      } else if (p.cp437 == "\f") {
        screen.clear();
      } else {
        screen.write(p.cp437);
      }
    }
    screen.flush();
    if (fd >= 0) ::close(fd);
  }
  return target == 2 ? sink : dir.file("screen");
}

// Ready texts reach the screen exactly as the same texts written: in order
// with what was written around them, whether they fit into the buffer or
// not, with characters of several bytes on either side of the buffer's
// 64 KiB, and a clear on a terminal.
TEST(StreamScreen, ReadyTextsShowAsWrittenOnes) {
  const std::vector<std::vector<Piece>> cases = {
      {{"half a line, ", false}, {"then lines\n", true}, {"and the rest\n", false}},
      {{"a", false}, {mixedLines(100'000), true}, {"b\n", false}, {mixedLines(300), true}},
      {{std::string(65'530, 'y'), false}, {mixedLines(50), true}, {mixedLines(70'000), true}},
      {{"before", false}, {"\f", false}, {"\xC9\xCD\xBB\n", true}, {"\f", false}},
  };
  for (int target = 0; target < 3; ++target) {
    for (std::size_t c = 0; c < cases.size(); ++c) {
      SCOPED_TRACE(::testing::Message() << "target " << target << ", case " << c);
      const std::string expected = shown(cases[c], false, target);
      EXPECT_EQ(shown(cases[c], true, target), expected);
      EXPECT_EQ(expected.find('\xAF'), std::string::npos);  // converted
    }
  }
  EXPECT_EQ(shown(cases[3], true, 1),
            "before\x1b[H\x1b[2J\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n"
            "\x1b[H\x1b[2J");
}

// Everything the terminal's other side has been given so far.
std::string readAvailable(int master) {
  std::string got;
  char chunk[512];
  for (;;) {
    pollfd ready{master, POLLIN, 0};
    if (::poll(&ready, 1, 200) <= 0) return got;
    const ssize_t n = ::read(master, chunk, sizeof chunk);
    if (n <= 0) return got;
    got.append(chunk, static_cast<std::size_t>(n));
  }
}

// A line shown beside the screen on the screen's own terminal comes on a
// line of its own, and the prompt it broke is drawn again below it, with
// what was typed behind it; elsewhere (another terminal, a file) it leaves
// the screen's lines alone. A line drawn again after a stop is the
// unfinished one only.
TEST(StreamScreen, ALineShownElsewhereOnTheSameTerminalKeepsThePrompt) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  int other = -1;
  int otherSlave = -1;
  ASSERT_EQ(::openpty(&other, &otherSlave, nullptr, nullptr, nullptr), 0);
  const char* waiting = "Waiting for another program to let go of RUV.DAT.";
  {
    StreamScreen screen(slave, true, Charset::utf8, slave);
    screen.write("  ? START >");
    screen.write("1");
    screen.showElsewhere(waiting);
    EXPECT_EQ(readAvailable(master),
              std::string("  ? START >1\r\n") + waiting + "\r\n  ? START >1");
    screen.write("\n  done\n");
    screen.showElsewhere(waiting);
    EXPECT_EQ(readAvailable(master), std::string("\r\n  done\r\n") + waiting + "\r\n");
    screen.write("\f  ? N >");
    screen.flush();
    readAvailable(master);
    screen.redrawLine();
    EXPECT_EQ(readAvailable(master), "  ? N >");
  }
  {
    StreamScreen screen(slave, true, Charset::utf8, otherSlave);
    screen.write("  ? START >");
    screen.showElsewhere(waiting);
    screen.flush();
    EXPECT_EQ(readAvailable(master), "  ? START >");
    EXPECT_EQ(readAvailable(other), std::string(waiting) + "\r\n");
  }
  for (const int fd : {master, slave, other, otherSlave}) ::close(fd);
}

}  // namespace
}  // namespace console
