// What the resource manager needs of the script host: it hands each ".script" resource's
// text to LoadScripts, which answers the number of scripts in it, or -1 when one fails.
// The engine's resource manager holds one; ScriptHost is it.
#pragma once

#include <string>

class ScriptLoader {
 public:
  virtual ~ScriptLoader() = default;
  virtual int LoadScripts(const std::string& text) = 0;
};
