#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LineReader.h"
#include "tests/common/TempFolder.h"

namespace {

// What a reader gives for a file: each line as "start:text", a too long one as "start:TOO LONG".
std::vector<std::string> ReadAll(const std::string& bytes, std::size_t limit, bool lastWithoutFeed,
                                 std::uint64_t from = 0, std::uint64_t* position = nullptr,
                                 LineReader::Ends ends = LineReader::Ends::Feed) {
  TemporaryFolder folder;
  WriteBytes(folder / "file.txt", bytes);
  LineReader reader(limit, lastWithoutFeed, ends);
  std::error_code error;
  EXPECT_TRUE(reader.Open(folder / "file.txt", error, from)) << error.message();
  std::vector<std::string> lines;
  std::string_view line;
  std::uint64_t start = 0;
  for (LineReader::Step step; (step = reader.Next(line, start)) != LineReader::Step::End;) {
    EXPECT_NE(step, LineReader::Step::Failed);
    if (step == LineReader::Step::Failed) break;
    lines.push_back(std::to_string(start) + ":" + (step == LineReader::Step::TooLong ? "TOO LONG" : std::string(line)));
  }
  if (position) *position = reader.Position();
  return lines;
}

struct LineCase {
  const char* name;
  std::string bytes;
  bool lastWithoutFeed;
  std::vector<std::string> lines;
  std::uint64_t position;
  LineReader::Ends ends = LineReader::Ends::Feed;
};

TEST(LineReaderTest, LinesTheirStartsAndTheEndOfTheLastWholeLine) {
  const std::string block(LineReader::kBlockSize - 2, 'a');  // its line feed is the block's last byte but one
  const std::string longer(LineReader::kBlockSize * 3, 'b');
  const LineCase cases[] = {
      {"lines and an empty one", "one\n\ntwo\n", false, {"0:one", "4:", "5:two"}, 9},
      {"a last line being written is left", "one\ntw", false, {"0:one"}, 4},
      {"a last line without its feed taken", "one\ntwo", true, {"0:one", "4:two"}, 7},
      {"a line across the blocks' boundary", block + "\nnext\n", false, {"0:" + block, std::to_string(block.size() + 1) + ":next"},
       block.size() + 6},
      {"a line of the limit taken", std::string(10, 'c') + "\nx\n", false, {"0:cccccccccc", "11:x"}, 13},
      {"one over the limit passed over", std::string(11, 'c') + "\nx\n", false, {"0:TOO LONG", "12:x"}, 14},
      {"a line of many blocks passed over", "a\n" + longer + "\nz\n", false,
       {"0:a", "2:TOO LONG", std::to_string(longer.size() + 3) + ":z"}, longer.size() + 5},
      {"a too long last line without its feed", "a\n" + longer, true, {"0:a", "2:TOO LONG"}, longer.size() + 2},
      {"a too long last line being written", "a\n" + longer, false, {"0:a"}, 2},
      {"a return alone ends a line where returns do", "a\rb\r\nc\n\rd", true, {"0:a", "2:b", "5:c", "7:", "8:d"}, 9,
       LineReader::Ends::FeedOrReturn},
      {"a return only, where feeds end lines", "a\rb\n", true, {"0:a\rb"}, 4},
      {"CR LF across the blocks' boundary", std::string(LineReader::kBlockSize - 1, 'x') + "\r\nnext", true,
       {"0:" + std::string(LineReader::kBlockSize - 1, 'x'), std::to_string(LineReader::kBlockSize + 1) + ":next"},
       LineReader::kBlockSize + 5, LineReader::Ends::FeedOrReturn},
      {"a too long line ended by a return", "a\r" + longer + "\rz", true,
       {"0:a", "2:TOO LONG", std::to_string(longer.size() + 3) + ":z"}, longer.size() + 4, LineReader::Ends::FeedOrReturn},
  };
  for (const LineCase& c : cases) {
    const std::size_t limit = c.bytes.size() > 1000 ? LineReader::kBlockSize : 10;
    std::uint64_t position = 0;
    EXPECT_EQ(ReadAll(c.bytes, limit, c.lastWithoutFeed, 0, &position, c.ends), c.lines) << c.name;
    EXPECT_EQ(position, c.position) << c.name;
  }
}

TEST(LineReaderTest, ReadsFromAnOffsetAndRefusesWhatIsNotARegularFile) {
  EXPECT_EQ(ReadAll("one\ntwo\nthree\n", 100, false, 4), (std::vector<std::string>{"4:two", "8:three"}));
  TemporaryFolder folder;
  LineReader reader(100, false);
  std::error_code error;
  EXPECT_FALSE(reader.Open(folder.Path(), error));
  EXPECT_TRUE(error);
  EXPECT_FALSE(reader.Open(folder / "missing.txt", error));
  EXPECT_TRUE(error);
}

}  // namespace
