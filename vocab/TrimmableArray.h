#pragma once
// A growable array of plain values whose spare capacity is given back in place: the block
// is resized with realloc, which shrinks without moving the values. For indexes that are
// filled once (a reservation sized beforehand) and then kept as they are.

#include <cstddef>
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
    data_ = static_cast<T*>(block);
    capacity_ = count;
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};
