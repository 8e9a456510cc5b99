#pragma once
// A record table of a user layer: records numbered from 1 (element 0 holds none), a count that is the
// highest index in use and a capacity that counts element 0. Growth never throws: a failed allocation is
// reported with ShowOutOfMemory and leaves the table as it was.
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "userlayer/GenBlockPool.h"
#include "util/Messages.h"

template <class T>
class GenTable {
 public:
  GenTable() = default;
  ~GenTable() { Free(); }
  GenTable(const GenTable&) = delete;
  GenTable& operator=(const GenTable&) = delete;

  int Count() const { return m_count; }
  int Capacity() const { return m_capacity; }
  // Raising the count past the capacity is the caller's error; the count is clamped to what fits.
  void SetCount(int n) { m_count = n < 0 ? 0 : (n < m_capacity ? n : (m_capacity > 0 ? m_capacity - 1 : 0)); }
  bool IsIndex(int i) const { return i >= 1 && i <= m_count; }
  T& operator[](int i) { return m_data[i]; }
  const T& operator[](int i) const { return m_data[i]; }
  T* Data() { return m_data; }
  const T* Data() const { return m_data; }

  // Room for n more records after the count: the first allocation takes n + 100 records, a full table
  // grows to n + 2 x capacity + 100. False (after the out-of-memory message) when that fails.
  bool Reserve(int n) {
    if (n < 0) n = 0;
    if (m_capacity == 0 && m_count == 0) {
      return Reallocate(static_cast<std::int64_t>(n) + 100, static_cast<std::int64_t>(n) + 100);
    }
    if (m_count < m_capacity - n) return true;
    const std::int64_t wanted = static_cast<std::int64_t>(n) + 2 * static_cast<std::int64_t>(m_capacity) + 100;
    return Reallocate(wanted, wanted);
  }

  // A fresh table of exactly n records (count 0), as the readers that know their size allocate it.
  bool AllocateExact(int n) {
    Free();
    return Reallocate(n, n);
  }

  // Reallocates to exactly n records when the capacity is smaller; the records are reset either way.
  bool ResetAtLeast(int n) {
    if (m_capacity < n) {
      T* fresh = NewRecords(n);
      if (!fresh) {
        ShowOutOfMemory(ByteCount(n));
        return false;
      }
      DeleteRecords(m_data, m_capacity);
      m_data = fresh;
      m_capacity = n;
    } else {
      for (int i = 0; i < m_capacity; ++i) m_data[i] = T();
    }
    return true;
  }

  // Reserve(1), then the next record, reset; null when the table cannot grow.
  T* Append() {
    if (!Reserve(1)) return nullptr;
    ++m_count;
    m_data[m_count] = T();
    return &m_data[m_count];
  }

  void Free() {
    DeleteRecords(m_data, m_capacity);
    m_data = nullptr;
    m_count = 0;
    m_capacity = 0;
  }

  // Takes over another table's records, count and capacity; the other is left empty.
  void TakeFrom(GenTable& other) {
    if (&other == this) return;
    DeleteRecords(m_data, m_capacity);
    m_data = std::exchange(other.m_data, nullptr);
    m_count = other.m_count;
    m_capacity = other.m_capacity;
    other.m_count = 0;
    other.m_capacity = 0;
  }

 private:
  static int ByteCount(std::int64_t n) {
    const std::int64_t bytes = n * static_cast<std::int64_t>(sizeof(T));
    return bytes > INT32_MAX ? INT32_MAX : static_cast<int>(bytes);
  }

  bool Reallocate(std::int64_t n, std::int64_t reported) {
    if (n > INT32_MAX - 1) {
      ShowOutOfMemory(ByteCount(reported));
      return false;
    }
    T* fresh = NewRecords(n);
    if (!fresh) {
      ShowOutOfMemory(ByteCount(reported));
      return false;
    }
    std::int64_t keep = m_data ? m_count + 1 : 0;
    if (keep > m_capacity) keep = m_capacity;
    if (keep > n) keep = n;
    for (int i = 0; i < keep; ++i) fresh[i] = std::move(m_data[i]);
    DeleteRecords(m_data, m_capacity);
    m_data = fresh;
    m_capacity = static_cast<int>(n);
    return true;
  }

  // n value-initialised records in an area of their own (a large one faults in quickly); null when the
  // memory cannot be had.
  static T* NewRecords(std::int64_t n) {
    const std::size_t count = static_cast<std::size_t>(n);
    if (count > SIZE_MAX / sizeof(T)) return nullptr;
    void* area = GenAllocateArea(count * sizeof(T));
    if (!area) return nullptr;
    T* records = static_cast<T*>(area);
    std::uninitialized_value_construct_n(records, count);
    return records;
  }
  static void DeleteRecords(T* records, int n) {
    if (!records) return;
    std::destroy_n(records, static_cast<std::size_t>(n));
    GenFreeArea(records, static_cast<std::size_t>(n) * sizeof(T));
  }

  T* m_data = nullptr;
  int m_count = 0;
  int m_capacity = 0;
};
