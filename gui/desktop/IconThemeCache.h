#pragma once
// The cache an icon theme folder keeps of its pictures (icon-theme.cache, written by the
// desktop's cache tool): a hash table of icon names. Qt reads it in place of probing the
// folders; the window asks it whether a name is there without listing the folders.

#include <string>
#include <string_view>

class IconThemeCache {
 public:
  // The bytes of an icon-theme.cache file; a file of another version or too short holds nothing.
  explicit IconThemeCache(std::string bytes);

  bool Valid() const { return valid_; }
  // True when the cache lists a picture of that name.
  bool Has(std::string_view name) const;

 private:
  // The big-endian numbers of the file; false past its end.
  bool Read16(std::size_t at, unsigned& value) const;
  bool Read32(std::size_t at, unsigned& value) const;

  std::string bytes_;
  bool valid_ = false;
  unsigned hashOffset_ = 0;
  unsigned buckets_ = 0;
};
