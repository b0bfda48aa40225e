#pragma once
// A text file read line by line in blocks: memory stays within one block and the longest
// line taken, whatever the size of the file. A line longer than the limit is not kept: it is
// passed over to its line feed and reported as too long.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "core/FileDescriptor.h"

class LineReader {
 public:
  enum class Step { Line, TooLong, End, Failed };
  // What ends a line: a line feed, or also a carriage return alone (CR LF is one end).
  enum class Ends { Feed, FeedOrReturn };

  // `lastWithoutFeed`: a last line without its line feed is a line too (otherwise it is being
  // written and is left for a later read).
  LineReader(std::size_t lineLimit, bool lastWithoutFeed, Ends ends = Ends::Feed);
  // Opens a regular file (the refusals of ReadWholeFile) at byte `from`; false with `error`.
  bool Open(const std::filesystem::path& file, std::error_code& error, std::uint64_t from = 0);

  // The next line, without its line feed, valid until the next call; `start` is where it
  // begins in the file. TooLong gives only the start; Failed leaves the reason in Error().
  Step Next(std::string_view& line, std::uint64_t& start);
  // The end of the last whole line read.
  std::uint64_t Position() const { return position_; }
  const std::error_code& Error() const { return error_; }

  // The size of one read from the file.
  static constexpr std::size_t kBlockSize = 64 * 1024;

 private:
  bool Fill();

  std::size_t lineLimit_;
  bool lastWithoutFeed_;
  Ends ends_;
  FileDescriptor fd_;
  std::string buffer_;       // bytes read from the file
  std::size_t head_ = 0;     // of buffer_, where the bytes not yet consumed begin (at base_ in the file)
  std::uint64_t base_ = 0;
  std::size_t pending_ = 0;  // from head_, the line given last
  bool atEnd_ = false;
  std::uint64_t position_ = 0;
  std::error_code error_;
};
