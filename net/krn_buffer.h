// Growable byte buffer: bytes are appended at the end and consumed from the front.
// Capacity grows in steps of 1024 bytes and never shrinks.
#pragma once
#include <cstddef>
#include <cstdint>

class CKrnBuffer {
 public:
  static constexpr size_t kStep = 1024;

  CKrnBuffer() = default;
  virtual ~CKrnBuffer();
  CKrnBuffer(const CKrnBuffer&) = delete;
  CKrnBuffer& operator=(const CKrnBuffer&) = delete;

  void Clear();
  size_t Size() const { return m_pData ? static_cast<size_t>(m_pEnd - m_pData) : 0; }
  uint8_t* Data(size_t nOffset = 0) { return m_pData + nOffset; }
  const uint8_t* Data(size_t nOffset = 0) const { return m_pData + nOffset; }
  size_t Capacity() const { return m_nCapacity; }
  size_t Append(const void* pBytes, size_t n);
  size_t Prepend(const void* pBytes, size_t n);
  size_t Read(void* pOut, size_t n);
  size_t Drop(size_t n);
  void Reserve(size_t n);
  // Moves the whole contents of another buffer to this one's end.
  void TakeAll(CKrnBuffer& source);
  void Swap(CKrnBuffer& other);

 private:
  uint8_t* m_pData = nullptr;
  uint8_t* m_pEnd = nullptr;
  size_t m_nCapacity = 0;
};
