// Windows system utilities.
#include "framework/sys_utils_win.h"

#include <iphlpapi.h>
#include <mmsystem.h>
#include <rpc.h>

#include <algorithm>

#include "platform/gdi.h"

// The result is empty when the system folder cannot be read or would not fit; callers then pass an
// empty file name to the profile functions.
std::string GetLqmtIniPath() {
  char dir[MAX_PATH] = {0};
  UINT n = GetSystemDirectoryA(dir, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return std::string();
  return std::string(dir) + "\\lqmt.ini";
}

std::string GetLobbyExePath() {
  char path[260] = {0};
  GetPrivateProfileStringA("SYSTEM", "ExePath", "", path, sizeof path, GetLqmtIniPath().c_str());
  return path;
}

bool ReadAdapters(std::vector<AdapterInfo>* adapters) {
  ULONG size = 0;
  // This first call only reports the needed size in `size`.
  GetAdaptersInfo(nullptr, &size);
  // The guard keeps `block` non-empty if no size was reported.
  if (size == 0) size = sizeof(IP_ADAPTER_INFO);
  std::vector<unsigned char> block(size);
  auto* list = reinterpret_cast<IP_ADAPTER_INFO*>(block.data());
  DWORD rc = GetAdaptersInfo(list, &size);
  // No adapters counts as success with an empty list, so CollectEthernetMacs returns 0 rather than
  // -1.
  if (rc == ERROR_NO_DATA) return true;  // no adapters at all
  if (rc != ERROR_SUCCESS) return false;
  for (IP_ADAPTER_INFO* a = list; a; a = a->Next) {
    // The length is capped at the size of the struct's array, so the copy never reads past
    // Address.
    UINT length = std::min<UINT>(a->AddressLength, MAX_ADAPTER_ADDRESS_LENGTH);
    adapters->push_back(
        AdapterInfo{a->Type == MIB_IF_TYPE_ETHERNET, std::vector<uint8_t>(a->Address, a->Address + length)});
  }
  return true;
}

int CollectEthernetMacs(uint8_t* out) {
  std::vector<AdapterInfo> adapters;
  if (!ReadAdapters(&adapters)) return -1;
  return CollectMacsFromAdapters(adapters, out);
}

// The :: prefix calls the free function rather than this member.
int WindowsMachineIdSource::CollectEthernetMacs(uint8_t* out) { return ::CollectEthernetMacs(out); }

std::string WindowsMachineIdSource::ReadStoredId() {
  char id[32] = {0};
  // 32 bytes hold up to 31 characters, the length of the identifier.
  GetPrivateProfileStringA("SYSTEM", "UniqueID", "", id, sizeof id, GetLqmtIniPath().c_str());
  return id;
}

void WindowsMachineIdSource::WriteStoredId(const std::string& id) {
  WritePrivateProfileStringA("SYSTEM", "UniqueID", id.c_str(), GetLqmtIniPath().c_str());
}

std::string WindowsMachineIdSource::RandomHexDigits(int count) {
  static const char kHex[] = "0123456789abcdef";
  std::string digits;
  while (int(digits.size()) < count) {
    UUID uuid;
    UuidCreate(&uuid);  // random (version 4) identifiers: 122 random bits each
    const auto* bytes = reinterpret_cast<const unsigned char*>(&uuid);
    // Only the low 4 bits of each byte are used, giving 14 digits per UUID; 30 digits therefore
    // take three UUIDs.
    for (size_t i = 0; i < sizeof uuid && int(digits.size()) < count; ++i) {
      if (i == 6 || i == 8) continue;  // version and variant bits
      digits += kHex[bytes[i] & 15];
    }
  }
  return digits;
}

void GetMachineUniqueId(char* out) {
  WindowsMachineIdSource source;
  GetMachineUniqueId(source, out);
}

BOOL PlaySoundResourceFlags(int id, UINT flags) {
  HMODULE module = GetModuleHandleA(nullptr);
  // Any step that fails returns FALSE without playing anything.
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), "SOUND");
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* wave = loaded ? LockResource(loaded) : nullptr;
  if (!wave) return FALSE;
  // SND_MEMORY makes the pointer the wave image itself, and SND_NODEFAULT keeps silence instead of
  // the default sound on failure. The resource stays mapped with the module, so asynchronous
  // playback can keep reading it.
  return sndPlaySoundA(static_cast<LPCSTR>(wave), flags | SND_NODEFAULT | SND_MEMORY);
}

// With SND_NOSTOP, a sound that is already playing is not interrupted; this call then returns
// FALSE.
BOOL PlaySoundResource(int id) { return PlaySoundResourceFlags(id, SND_ASYNC | SND_NOSTOP); }

// Draws the source block onto `dest` with the pixels equal to `key` left out. It builds a
// monochrome mask, blacks out the key pixels in a scratch copy, then masks `dest` and ORs the copy
// into it.
void BlitColorKeyed(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, COLORREF key) {
  ui::MemoryDC copyDc(dest), maskDc(dest);
  ui::Bitmap copy(CreateCompatibleBitmap(dest, width, height));
  ui::Bitmap mask(CreateBitmap(width, height, 1, 1, nullptr));
  // If either bitmap fails to be created, nothing is drawn.
  if (!copy || !mask) return;
  ui::SelectObjectScope selectCopy(copyDc, copy), selectMask(maskDc, mask);
  BitBlt(copyDc, 0, 0, width, height, source, sourceX, sourceY, SRCCOPY);
  // Color to monochrome: pixels of the background color become 1, the others 0.
  COLORREF oldBack = SetBkColor(copyDc, key);
  BitBlt(maskDc, 0, 0, width, height, copyDc, 0, 0, SRCCOPY);
  SetBkColor(copyDc, oldBack);
  // Key pixels of the copy turn black: AND with the inverted mask.
  COLORREF destBack = SetBkColor(copyDc, RGB(255, 255, 255));
  COLORREF destText = SetTextColor(copyDc, RGB(0, 0, 0));
  BitBlt(copyDc, 0, 0, width, height, maskDc, 0, 0, 0x00220326);  // DSna
  SetBkColor(copyDc, destBack);
  SetTextColor(copyDc, destText);
  // Keep the destination where the mask is 1, then add the copy.
  COLORREF back = SetBkColor(dest, RGB(255, 255, 255));
  COLORREF text = SetTextColor(dest, RGB(0, 0, 0));
  // The white background and black text set just above turn mask bits of 1 into white, so AND
  // keeps `dest` there and clears it elsewhere. The OR that follows changes only the non-key
  // pixels, because the copy is black at key pixels.
  BitBlt(dest, x, y, width, height, maskDc, 0, 0, SRCAND);
  BitBlt(dest, x, y, width, height, copyDc, 0, 0, SRCPAINT);
  SetBkColor(dest, back);
  SetTextColor(dest, text);
}

void TileBitmap(HDC dc, const RECT& rect, HBITMAP bitmap, COLORREF color) {
  BITMAP info = {};
  // Without a usable bitmap, the rectangle is filled with `color` instead.
  if (!bitmap || !GetObjectA(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) {
    ui::Brush brush(CreateSolidBrush(color));
    FillRect(dc, &rect, brush);
    return;
  }
  ui::MemoryDC source(dc);
  ui::SelectObjectScope select(source, bitmap);
  int w = info.bmWidth, h = info.bmHeight;
  // Tiles are aligned to bitmap-sized steps from the DC origin, so separate calls join without
  // seams. The double modulo handles negative values: left -5 with w 32 gives -5 - 27 = -32.
  int startX = rect.left - ((rect.left % w) + w) % w;  // grid anchored at the DC origin
  int startY = rect.top - ((rect.top % h) + h) % h;
  for (int y = startY; y < rect.bottom; y += h)
    for (int x = startX; x < rect.right; x += w) {
      int left = std::max<int>(x, rect.left), top = std::max<int>(y, rect.top);
      int right = std::min<int>(x + w, rect.right), bottom = std::min<int>(y + h, rect.bottom);
      // Each tile is clipped to `rect`, and the source offset picks the matching part of the
      // bitmap.
      BitBlt(dc, left, top, right - left, bottom - top, source, left - x, top - y, SRCCOPY);
    }
}

SIZE MeasureText(HDC dc, HFONT font, const char* text) {
  SIZE size = {0, 0};
  // The font is selected only for the measurement and then restored, so the caller's DC keeps its
  // own font.
  HGDIOBJ previous = SelectObject(dc, font);
  GetTextExtentPoint32A(dc, text, int(lstrlenA(text)), &size);
  SelectObject(dc, previous);
  return size;
}
