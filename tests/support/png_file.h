// Writing pictures as PNG files (libpng), for the tests of both builds.
#pragma once
#include <string>
#include <vector>

// Top-down rows of blue, green, red, x bytes; false when the file could not be written.
bool WritePngFile(const std::string& path, int width, int height, const std::vector<unsigned char>& bgrx);
