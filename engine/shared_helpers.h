// Two small routines shared by views, documents and the engine's destructors.
#pragma once

#include <vector>

namespace engine {

// An empty operation of one argument.
template <typename T>
void EmptyMethod1(T&&) {}

// Frees a vector's storage: begin, end and capacity become none.
template <typename T>
void FreeRecordVector(std::vector<T>& records) {
  std::vector<T>().swap(records);
}

}  // namespace engine
