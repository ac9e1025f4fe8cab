// Statement text as the compiler writes it: seven spaces, the statement, ";\r\n".
#pragma once

#include <initializer_list>
#include <string>

inline std::string Lines(std::initializer_list<std::string> statements) {
  std::string text;
  for (const std::string& s : statements) text += "       " + s + ";\r\n";
  return text;
}
