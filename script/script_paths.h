// The check on folder and file names that scripts pass to the engine: they must stay
// inside the program's folder.
#pragma once

#include <string>

// True for a relative GBK path whose components are never "..": no drive or device
// (":"), no leading separator, no component of dots and blanks only other than ".".
// Both "\" and "/" separate components; a "\" that is the second byte of a double-byte
// character does not. The empty path (the folder itself) is inside.
bool IsPathInsideFolder(const std::string& path);
