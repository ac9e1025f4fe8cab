// The Windows halves of the system utilities: adapters, the lobby's settings, sounds from
// resources, and a few GDI routines.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "framework/sys_utils.h"

// "<system dir>\lqmt.ini": the lobby's shared settings file.
std::string GetLqmtIniPath();
// [SYSTEM] ExePath of lqmt.ini: the lobby program's full path (empty when unset).
std::string GetLobbyExePath();

// The system's adapter list; false when it cannot be read.
bool ReadAdapters(std::vector<AdapterInfo>* adapters);
// The Ethernet addresses of the machine into a 128-byte buffer; -1 when the list fails.
int CollectEthernetMacs(uint8_t* out);

// The machine identifier from this machine's adapters and lqmt.ini.
class WindowsMachineIdSource : public MachineIdSource {
 public:
  int CollectEthernetMacs(uint8_t* out) override;
  std::string ReadStoredId() override;
  void WriteStoredId(const std::string& id) override;
  std::string RandomHexDigits(int count) override;
};
void GetMachineUniqueId(char* out);

// Plays the WAV resource of that id and type "SOUND" from memory, asynchronously; nothing
// when there is no such resource.
BOOL PlaySoundResource(int id);
BOOL PlaySoundResourceFlags(int id, UINT flags);

// Copies a rectangle leaving out the pixels of the key color.
void BlitColorKeyed(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, COLORREF key);
// Tiles the bitmap over the rectangle, aligned to the DC origin; fills with `color` without one.
void TileBitmap(HDC dc, const RECT& rect, HBITMAP bitmap, COLORREF color);
// Width and height of the text in that font; the DC's font is restored.
SIZE MeasureText(HDC dc, HFONT font, const char* text);
