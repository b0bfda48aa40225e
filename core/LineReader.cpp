#include "core/LineReader.h"

#include <cerrno>

#include "core/FileAccess.h"

LineReader::LineReader(std::size_t lineLimit, bool lastWithoutFeed)
    : lineLimit_(lineLimit), lastWithoutFeed_(lastWithoutFeed) {}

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
  pending_ = 0;
  atEnd_ = false;
  error_.clear();
  return true;
}

bool LineReader::Fill() {
  if (atEnd_) return false;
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
  // The line returned last is dropped now.
  buffer_.erase(0, pending_);
  base_ += pending_;
  pending_ = 0;
  start = base_;
  bool tooLong = false;
  std::size_t scanned = 0;
  while (true) {
    const std::size_t feed = buffer_.find('\n', scanned);
    if (feed != std::string::npos) {
      if (tooLong || feed > lineLimit_) {
        buffer_.erase(0, feed + 1);
        base_ += feed + 1;
        position_ = base_;
        return Step::TooLong;
      }
      line = std::string_view(buffer_).substr(0, feed);
      pending_ = feed + 1;
      position_ = base_ + pending_;
      return Step::Line;
    }
    scanned = buffer_.size();
    if (buffer_.size() > lineLimit_) {
      // Too long to keep: what was read of it is dropped, the rest is passed over.
      tooLong = true;
      base_ += buffer_.size();
      buffer_.clear();
      scanned = 0;
    }
    if (!Fill()) {
      if (error_) return Step::Failed;
      if (!lastWithoutFeed_ || (buffer_.empty() && !tooLong)) return Step::End;
      if (tooLong || buffer_.size() > lineLimit_) {
        base_ += buffer_.size();
        buffer_.clear();
        position_ = base_;
        return Step::TooLong;
      }
      line = buffer_;
      pending_ = buffer_.size();
      position_ = base_ + pending_;
      return Step::Line;
    }
  }
}
