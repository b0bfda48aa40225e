#include "gui/desktop/IconThemeCache.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr unsigned kNone = 0xffffffffu;
constexpr unsigned kMajorVersion = 1;
// A chain longer than this is a damaged file looping on itself.
constexpr int kLongestChain = 1 << 16;

// The cache tool's hash of a name (signed bytes, h * 31 + byte).
std::uint32_t NameHash(std::string_view name) {
  if (name.empty()) return 0;
  std::uint32_t hash = static_cast<std::uint32_t>(static_cast<signed char>(name[0]));
  for (std::size_t i = 1; i < name.size(); ++i)
    hash = (hash << 5) - hash + static_cast<std::uint32_t>(static_cast<signed char>(name[i]));
  return hash;
}

}  // namespace

IconThemeCache::IconThemeCache(std::string bytes) : bytes_(std::move(bytes)) {
  unsigned major = 0;
  valid_ = Read16(0, major) && major == kMajorVersion && Read32(4, hashOffset_) && Read32(hashOffset_, buckets_) &&
           buckets_ > 0 && (bytes_.size() - hashOffset_ - 4) / 4 >= buckets_;
}

bool IconThemeCache::Read16(std::size_t at, unsigned& value) const {
  if (at > bytes_.size() || bytes_.size() - at < 2) return false;
  value = (static_cast<unsigned char>(bytes_[at]) << 8) | static_cast<unsigned char>(bytes_[at + 1]);
  return true;
}

bool IconThemeCache::Read32(std::size_t at, unsigned& value) const {
  if (at > bytes_.size() || bytes_.size() - at < 4) return false;
  value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes_[at + i]);
  return true;
}

bool IconThemeCache::Has(std::string_view name) const {
  if (!valid_ || name.empty()) return false;
  unsigned icon = kNone;
  if (!Read32(hashOffset_ + 4 + 4 * static_cast<std::size_t>(NameHash(name) % buckets_), icon)) return false;
  for (int step = 0; icon != kNone && step < kLongestChain; ++step) {
    unsigned next = kNone, nameOffset = 0;
    if (!Read32(icon, next) || !Read32(static_cast<std::size_t>(icon) + 4, nameOffset)) return false;
    if (nameOffset < bytes_.size()) {
      const char* stored = bytes_.data() + nameOffset;
      const std::size_t room = bytes_.size() - nameOffset;
      const std::size_t length = strnlen(stored, room);
      if (length < room && std::string_view(stored, length) == name) return true;
    }
    icon = next;
  }
  return false;
}
