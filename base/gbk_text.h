// GBK text helpers shared by every library that cuts text to a buffer.
#pragma once

#include <cstddef>
#include <string>

// Cuts GBK text to at most nMax bytes; a lead byte whose second byte is cut goes too.
void CutGbkText(std::string& text, std::size_t nMax);
