// The table model's seams: a millisecond clock, the profile file behind "test.ini" and the
// source of random hand ids. The defaults (the system clock, the entropy source) behave as
// a running server needs; tests pass fakes.
#pragma once

#include <cstdint>
#include <string>

#include "base/clock.h"
#include "base/random_source.h"

// An INI-style profile: sections of key=value lines.
class ITableProfile {
 public:
  virtual ~ITableProfile() = default;
  virtual int GetInt(const char* section, const char* key, int fallback) = 0;
  // At most maxLength characters of the value.
  virtual std::string GetString(const char* section, const char* key, const char* fallback, int maxLength) = 0;
  virtual void WriteString(const char* section, const char* key, const char* value) = 0;
};

// A profile kept in a text file; read on every call, rewritten on every write.
class CIniFileProfile : public ITableProfile {
 public:
  explicit CIniFileProfile(std::string path) : path_(std::move(path)) {}
  int GetInt(const char* section, const char* key, int fallback) override;
  std::string GetString(const char* section, const char* key, const char* fallback, int maxLength) override;
  void WriteString(const char* section, const char* key, const char* value) override;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The seams a table uses; null members mean the defaults.
struct TableSeams {
  Clock* clock = nullptr;
  ITableProfile* profile = nullptr;  // null: "test.ini" beside the program path
  RandomSource* idSource = nullptr;
};
