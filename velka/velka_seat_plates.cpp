/*
 * Keeps the player's dialect, read once from the settings and saved on each change, and points
 * every seat plate's voice folder at its voice number and dialect under the sound folder.
 * SetDialect stores the value before the rebuild, which reads it back through GetDialect.
 */
#include "velka/velka_seat_plates.h"

#include "framework/sys_utils.h"

namespace {
constexpr char kDialectKey[] = "Dialect";
}  // namespace

int CVelkaSeatPlates::GetDialect() {
  // Without settings access the dialect is 0, cached all the same.
  if (m_nDialect == -1) m_nDialect = ini_ ? ini_->GetInt(GameSetOptions::kSection, kDialectKey, 0) : 0;
  return m_nDialect;
}

void CVelkaSeatPlates::SetDialect(int dialect) {
  m_nDialect = dialect;
  if (ini_) ini_->WriteString(GameSetOptions::kSection, kDialectKey, std::to_string(dialect));
  AssignVoiceFolders();
}

void CVelkaSeatPlates::AssignVoiceFolders() {
  const std::string base = (Host() ? Host()->ExeDir() : std::string()) + "sound\\";
  const int dialect = GetDialect();
  for (int chair = 0; chair < GetChairCount(); ++chair) {
    if (SeatPlate* plate = Plate(DirectionOfChair(chair)))
      plate->voiceFolder = base + FormatText("%d%d\\", plate->voiceType, dialect);
  }
}
