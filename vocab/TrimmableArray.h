#pragma once
// A growable array of plain values whose spare capacity is given back in place: the block
// is resized with realloc, which shrinks without moving the values. For indexes that are
// filled once (a reservation sized beforehand) and then kept as they are.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

template <class T>
class TrimmableArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  TrimmableArray() = default;
  TrimmableArray(const TrimmableArray&) = delete;
  TrimmableArray& operator=(const TrimmableArray&) = delete;
  TrimmableArray(TrimmableArray&& other) noexcept { Swap(other); }
  TrimmableArray& operator=(TrimmableArray&& other) noexcept {
    TrimmableArray(std::move(other)).Swap(*this);
    return *this;
  }
  ~TrimmableArray() { std::free(data_); }

  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  const T* data() const { return data_; }
  const T& operator[](std::size_t i) const { return data_[i]; }

  // Room for `count` values in all; throws std::bad_alloc when there is none.
  void reserve(std::size_t count) {
    if (count <= capacity_) return;
    Resize(count);
  }
  // The caller reserved room first.
  void push_back(const T& value) { data_[size_++] = value; }
  void append(const T* values, std::size_t count) {
    if (count == 0) return;
    std::memcpy(data_ + size_, values, count * sizeof(T));
    size_ += count;
  }
  // Gives the spare capacity back.
  void shrink_to_fit() {
    if (size_ == capacity_) return;
    if (size_ == 0) {
      TrimmableArray().Swap(*this);
      return;
    }
    Resize(size_);
  }
  void Swap(TrimmableArray& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

 private:
  void Resize(std::size_t count) {
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    void* block = std::realloc(data_, count * sizeof(T));
    if (block == nullptr) throw std::bad_alloc();
    if (count > capacity_ && count * sizeof(T) >= kLargeBlock) AdviseLargePages(block, count * sizeof(T));
    data_ = static_cast<T*>(block);
    capacity_ = count;
  }

  // A block of megabytes is filled once from start to end (a directory's texts): large
  // pages spare the program a page fault for every 4 KiB of it.
  static constexpr std::size_t kLargeBlock = std::size_t{4} << 20;
  static void AdviseLargePages(void* block, std::size_t bytes) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t start = (first + page - 1) & ~(page - 1);
    if (start - first < bytes) ::madvise(reinterpret_cast<void*>(start), bytes - (start - first), MADV_HUGEPAGE);
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};
