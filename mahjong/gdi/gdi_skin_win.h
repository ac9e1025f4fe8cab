// The GDI table's skin bitmaps on Windows and the surface that blits their cells into a
// device context. The bitmaps belong to the skin library; they are looked up again after a
// skin change. A bitmap the skin lacks, or a cell beyond a bitmap's size, is not drawn; the
// first such blit of each bitmap after a load is logged.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "framework/skin_library.h"
#include "mahjong/gdi/gdi_painter.h"

// The scene's GDI fonts: the stock dialog font at 16 pixels, regular weight, turned by the
// escapement (tenths of a degree); null when it cannot be made.
void* CreateSceneGdiFont(int escapement, int clipByAngle);
void DeleteSceneGdiFont(void* font);

class GdiSkinBitmaps {
 public:
  GdiSkinBitmaps() = default;
  ~GdiSkinBitmaps();
  GdiSkinBitmaps(const GdiSkinBitmaps&) = delete;
  GdiSkinBitmaps& operator=(const GdiSkinBitmaps&) = delete;
  // Every bitmap of the list by name from the skin library.
  void Load(SkinLibrary& library);
  // The bitmap, null when the skin has none (or for another number).
  HBITMAP Get(int bitmap) const;
  // True the first time a missing bitmap, or a cell beyond its size, is asked for after a load.
  bool FirstMiss(int bitmap);
  // The bitmap split once for keyed blits: a mask (1 where the key colour is) and a copy
  // with the key turned black. False when the bitmap is missing or cannot be split.
  bool GetKeyed(int bitmap, HDC like, HBITMAP* mask, HBITMAP* image);

 private:
  void DropKeyed();
  HBITMAP bitmaps_[kGdiBitmapCount] = {};
  bool missLogged_[kGdiBitmapCount] = {};
  HBITMAP masks_[kGdiBitmapCount] = {}, images_[kGdiBitmapCount] = {};
};

class GdiDcSurface : public GdiSurface {
 public:
  using Log = std::function<void(const std::string&)>;
  GdiDcSurface(HDC dest, GdiSkinBitmaps* bitmaps, Log log);
  ~GdiDcSurface() override;
  GdiDcSurface(const GdiDcSurface&) = delete;
  GdiDcSurface& operator=(const GdiDcSurface&) = delete;

  void BlitCell(int bitmap, int cell, int x, int y) override;
  void PaintText(void* font, const std::string& text, int x, int y, uint32_t colour) override;

 private:
  HDC dest_;
  HDC source_, mask_;
  HGDIOBJ initial_ = nullptr, initialMask_ = nullptr;
  GdiSkinBitmaps* bitmaps_;
  Log log_;
};
