#include "core/LineReader.h"

#include <cerrno>

#include "core/FileAccess.h"

LineReader::LineReader(std::size_t lineLimit, bool lastWithoutFeed, Ends ends)
    : lineLimit_(lineLimit), lastWithoutFeed_(lastWithoutFeed), ends_(ends) {}

bool LineReader::Open(const std::filesystem::path& file, std::error_code& error, std::uint64_t from) {
  fd_.Reset(OpenRegularFileForReading(file, error));
  if (!fd_.IsOpen()) return false;
  if (from > 0 && ::lseek(fd_.Get(), static_cast<off_t>(from), SEEK_SET) < 0) {
    error.assign(errno, std::generic_category());
    fd_.Close();
    return false;
  }
  position_ = base_ = from;
  buffer_.clear();
  head_ = pending_ = 0;
  atEnd_ = false;
  error_.clear();
  return true;
}

bool LineReader::Fill() {
  if (atEnd_) return false;
  // What was consumed is dropped once per block read, not once per line.
  buffer_.erase(0, head_);
  head_ = 0;
  const std::size_t had = buffer_.size();
  buffer_.resize(had + kBlockSize);
  ssize_t got;
  do {
    got = ::read(fd_.Get(), buffer_.data() + had, kBlockSize);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    error_.assign(errno, std::generic_category());
    buffer_.resize(had);
    return false;
  }
  buffer_.resize(had + static_cast<std::size_t>(got));
  if (got == 0) atEnd_ = true;
  return got > 0;
}

LineReader::Step LineReader::Next(std::string_view& line, std::uint64_t& start) {
  if (!fd_.IsOpen()) return Step::End;
  // The line given last is consumed now.
  head_ += pending_;
  base_ += pending_;
  pending_ = 0;
  start = base_;
  bool tooLong = false;
  std::size_t scanned = 0;  // bytes after head_ searched for a line end
  while (true) {
    const std::size_t feed = ends_ == Ends::Feed ? buffer_.find('\n', head_ + scanned)
                                                 : buffer_.find_first_of("\r\n", head_ + scanned);
    // A carriage return last in what was read may be the start of CR LF: the next byte decides.
    const bool undecided = feed != std::string::npos && buffer_[feed] == '\r' && feed + 1 == buffer_.size() && !atEnd_;
    if (feed != std::string::npos && !undecided) {
      const std::size_t length = feed - head_;
      const std::size_t next = length + (buffer_.compare(feed, 2, "\r\n") == 0 ? 2 : 1);
      if (tooLong || length > lineLimit_) {
        head_ += next;
        base_ += next;
        position_ = base_;
        return Step::TooLong;
      }
      line = std::string_view(buffer_).substr(head_, length);
      pending_ = next;
      position_ = base_ + pending_;
      return Step::Line;
    }
    scanned = (undecided ? feed : buffer_.size()) - head_;
    if (scanned > lineLimit_) {
      // Too long to keep: what was read of it is dropped, the rest is passed over.
      tooLong = true;
      head_ += scanned;
      base_ += scanned;
      scanned = 0;
    }
    if (!Fill()) {
      if (!error_ && undecided) continue;
      if (error_) return Step::Failed;
      const std::size_t rest = buffer_.size() - head_;
      if (!lastWithoutFeed_ || (rest == 0 && !tooLong)) return Step::End;
      if (tooLong || rest > lineLimit_) {
        head_ += rest;
        base_ += rest;
        position_ = base_;
        return Step::TooLong;
      }
      line = std::string_view(buffer_).substr(head_, rest);
      pending_ = rest;
      position_ = base_ + pending_;
      return Step::Line;
    }
  }
}
