/*
 * Growable byte buffer that holds its bytes from m_pData up to m_pEnd, with the capacity kept at a
 * multiple of kStep. Append and Prepend grow it, and Read and Drop remove bytes from the front by
 * moving the rest down. TakeAll moves another buffer's contents to the end and leaves that buffer
 * empty.
 */
#include "net/krn_buffer.h"

#include <cstring>
#include <utility>

CKrnBuffer::~CKrnBuffer() { delete[] m_pData; }

void CKrnBuffer::Clear() {
  m_pEnd = m_pData;
  Reserve(kStep);
}

void CKrnBuffer::Reserve(size_t n) {
  if (m_nCapacity >= n) return;
  // Rounds up to a whole number of kSteps; the existing bytes are copied into the new block before
  // the old one is freed.
  size_t nCapacity = (n + kStep - 1) / kStep * kStep;
  uint8_t* pNew = new uint8_t[nCapacity];
  size_t nSize = Size();
  if (nSize) std::memcpy(pNew, m_pData, nSize);
  delete[] m_pData;
  m_pData = pNew;
  m_pEnd = pNew + nSize;
  m_nCapacity = nCapacity;
}

size_t CKrnBuffer::Append(const void* pBytes, size_t n) {
  Reserve(Size() + n);
  if (n) std::memcpy(m_pEnd, pBytes, n);
  m_pEnd += n;
  return n;
}

size_t CKrnBuffer::Prepend(const void* pBytes, size_t n) {
  Reserve(Size() + n);
  if (n) {
    std::memmove(m_pData + n, m_pData, Size());
    std::memcpy(m_pData, pBytes, n);
  }
  m_pEnd += n;
  return n;
}

size_t CKrnBuffer::Read(void* pOut, size_t n) {
  // A request larger than the capacity reads nothing and returns 0 rather than the bytes
  // available.
  if (n > m_nCapacity) return 0;
  size_t nTaken = n < Size() ? n : Size();
  if (nTaken) std::memcpy(pOut, m_pData, nTaken);
  return Drop(nTaken);
}

size_t CKrnBuffer::Drop(size_t n) {
  if (n > m_nCapacity) return 0;
  size_t nSize = Size();
  size_t nTaken = n < nSize ? n : nSize;
  if (nTaken) {
    std::memmove(m_pData, m_pData + nTaken, nSize - nTaken);
    m_pEnd -= nTaken;
  }
  return nTaken;
}

void CKrnBuffer::TakeAll(CKrnBuffer& source) {
  Append(source.Data(), source.Size());
  source.m_pEnd = source.m_pData;
}

void CKrnBuffer::Swap(CKrnBuffer& other) {
  std::swap(m_pData, other.m_pData);
  std::swap(m_pEnd, other.m_pEnd);
  std::swap(m_nCapacity, other.m_nCapacity);
}
