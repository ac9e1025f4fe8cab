// The facade's services for images, resources, the shared text renderer and planes.
#include <cstring>

#include "engine/engine_util.h"
#include "engine/gfx/palette.h"
#include "engine/image_rekey.h"
#include "engine/kinds/plane.h"
#include "engine/resources/resource_manager.h"
#include "engine/facade.h"

namespace engine {

// The color is read with red in the low byte, then green, then blue. kNoColor or an image without
// pixels returns with nothing changed; otherwise the image is always flagged as keyed.
void RekeyImage(ImageRecord& image, std::uint32_t color, const std::uint8_t* palette, int paletteCount) {
  if (color == kNoColor || !image.pixels) return;
  image.flags |= IMG_KEYED;
  const int bpp = ImageBytesPerPixel(image.flags);
  const std::uint8_t red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
  if (IsPalettedImage(image.flags)) {
    // For a paletted image the key becomes the index of the nearest palette entry, or 0 when no
    // palette is given.
    const int key = palette ? NearestColour(palette, paletteCount, red, green, blue) : 0;
    image.colorKey = static_cast<std::uint32_t>(key);
    if (!(image.flags & IMG_ALPHA)) return;
    // Alpha is rewritten only when the image has an alpha flag, reading the data as index-alpha
    // byte pairs.
    for (std::uint32_t i = 0; i + 1 < image.dataSize; i += 2) {
      std::uint8_t& alpha = image.pixels[i + 1];
      // A pixel whose index equals the key gets alpha 0, another with alpha 0 gets 255, and any
      // other alpha is kept.
      alpha = image.pixels[i] == key ? 0 : (alpha == 0 ? 255 : alpha);
    }
    return;
  }
  // A direct-colour image always gains the alpha flag and stores the colour itself as its key.
  image.flags |= IMG_ALPHA;
  image.colorKey = color;
  // Bytes are compared in blue, green, red order with alpha in the fourth, and the bound skips a
  // partial pixel at the end. Example: color 0x0000FF (red 255) matches a pixel whose first three
  // bytes are 0, 0 and 0xFF.
  for (std::uint32_t i = 0; i + bpp <= image.dataSize; i += bpp) {
    std::uint8_t* p = image.pixels + i;
    const bool isKey = p[0] == blue && p[1] == green && p[2] == red;
    p[3] = isKey ? 0 : (p[3] == 0 ? 255 : p[3]);
  }
}

std::uint32_t CZovuVozi::LoadImage(const char* file, int preload, const char* name, std::uint32_t colorKey,
                                   int relative) {
  if (!file) return 0;
  ResourceManager& resources = GetResourceManager();
  const std::uint32_t id = resources.RegisterFile(file, name, ".imge", preload != 0, relative != 0);
  // A failed registration returns 0, and kNoColor skips re-keying; otherwise the image is re-keyed
  // right after registration.
  if (!id || colorKey == kNoColor) return id;
  if (ImageRecord* image = GetImageRecord(id)) {
    // A global-palette image uses the named palette from the resource manager, falling back to its
    // own palette when that name is not found. The image's own palette counts as 256 entries when
    // paletteCount is 0.
    const Palette* global = (image->flags & IMG_GLOBAL_PALETTE) ? resources.FindPalette(image->paletteName) : nullptr;
    const std::uint8_t* entries = global ? global->GetColours() : image->palette;
    const int count = global ? global->count : (image->paletteCount ? image->paletteCount : 256);
    RekeyImage(*image, colorKey, entries, count);
  }
  return id;
}

std::uint32_t CZovuVozi::PreloadImage(const char* file, const char* name, int relative) {
  if (!file) return 0;
  // Without a name, the file's base name is used. An image already registered under that name is
  // returned instead of being registered again.
  const std::string resourceName = name ? std::string(name) : GetFileBaseName(file);
  ResourceManager& resources = GetResourceManager();
  if (std::uint32_t existing = resources.GetImageIdByName(resourceName.c_str())) return existing;
  return resources.RegisterFile(file, resourceName.c_str(), ".imge", true, relative != 0);
}

ImageRecord* CZovuVozi::GetImageRecord(std::uint32_t imageId) {
  // Id 0, an unknown id or a resource of another kind yields null.
  ResourceRecord* record = imageId ? GetResourceManager().GetById(imageId) : nullptr;
  if (!record || record->kindKey != KindKeyImage()) return nullptr;
  return static_cast<ImageRecord*>(record->data);
}

int CZovuVozi::GetImageInfo(ImageRecord* out, std::uint32_t imageId) {
  const ImageRecord* image = GetImageRecord(imageId);
  // Returns 1 after copying, and 0 for a null out or an unknown image.
  if (!out || !image) return 0;
  *out = *image;
  return 1;
}

ImageRegion CZovuVozi::GetImageFrame(std::uint32_t imageId, int k) {
  const ImageRecord* image = GetImageRecord(imageId);
  if (!image) return {};
  const int count = image->frameCount > 0 ? image->frameCount : 1;
  // The frame index wraps both ways: with 4 frames, k = 5 gives 1 and k = -1 gives 3, and a
  // frameCount of 0 or less counts as one frame. Frames are stacked vertically, so frame f starts
  // at row f times frameHeight.
  const int frame = ((k % count) + count) % count;
  return {imageId, 0, frame * image->frameHeight, image->width, image->frameHeight, image->pixels};
}

ImageRegion CZovuVozi::GetImageFrameByName(const char* name, int k) {
  return GetImageFrame(GetResourceManager().GetImageIdByName(name), k);
}

ImageRegionList* CZovuVozi::NewImageRegionList(std::int32_t word) {
  // The list is constructed in place in a memory resource from the resource manager, and null is
  // returned when no block is given.
  void* block = GetResourceManager().NewMemRes(sizeof(ImageRegionList), nullptr);
  if (!block) return nullptr;
  auto* list = new (block) ImageRegionList();
  list->word = word;
  return list;
}

std::vector<ImageRegion> RegionsOf(const ImageRegionList* list) {
  // A null list, null items or a count of 0 or less give an empty vector.
  if (!list || !list->items || list->count <= 0) return {};
  return std::vector<ImageRegion>(list->items, list->items + list->count);
}

void CZovuVozi::SetResourceDir(const char* name) {
  // A folder name, never a path: the resources stay under the program's folder.
  if (!name || std::strstr(name, "..") || std::strpbrk(name, "/:")) return;
  // The name is appended to the executable's folder with a trailing backslash.
  GetResourceManager().SetBaseDir(EngineExeDir() + name + "\\");
}

void CZovuVozi::ReleaseResources(const std::uint32_t* ids, int start, int end) {
  // Ids from start up to end, excluding end, are removed, zero entries are skipped, and a null
  // array does nothing.
  for (int i = start; ids && i < end; ++i)
    if (ids[i]) GetResourceManager().Remove(ids[i]);
}

void CZovuVozi::SetDefaultFont() {
  // Without a shared text renderer nothing changes. Otherwise its current style is read and
  // rewritten with a fixed face, 20 for both size and double-byte advance, weight 400, no italic
  // or underline, and wrapping on.
  if (!text_) return;
  TextStyleRecord style;
  text_->GetStyle(style);
  SetStyleFace(style, "宋体");
  style.size = style.doubleByteAdvance = 20;
  style.weight = 400;
  style.italic = style.underline = 0;
  style.wrap = 1;
  text_->SetStyle(style);
}

void CZovuVozi::SetTextFont(int size, int weight, const char* face) {
  if (text_) text_->SetFont(size, weight, face, 0, 0);
}

void CZovuVozi::SetTextColor(std::uint32_t color) {
  if (text_) text_->SetColor(color);
}

int CZovuVozi::GetTextSize() {
  // 0 when there is no shared renderer.
  if (!text_) return 0;
  TextStyleRecord style;
  text_->GetStyle(style);
  return style.size;
}

int CZovuVozi::DrawTextOnPlane(std::uint32_t planeId, int x, int y, const char* text, TextRenderer* renderer) {
  Plane* plane = Plane::Of(kernel_.FindEntity(planeId));
  // A missing plane is logged and returns 0, and kDone comes back only after drawing.
  if (!plane) {
    kernel_.Log().WriteText("写平面错误,目标不存在!");
    return 0;
  }
  // The plane's own renderer is saved and put back after drawing, so the chosen renderer, the
  // given one or the shared one when null, applies only to this text.
  TextRenderer* attached = plane->Data().renderer;
  plane->AttachRenderer(renderer ? renderer : text_, 0);
  plane->DrawText(x, y, text);
  plane->AttachRenderer(attached, 0);
  return kDone;
}

int CZovuVozi::DrawImageOnPlaneBox(std::uint32_t planeId, int left, int top, int width, int height,
                                   std::uint32_t imageId, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                                   double angle, double alpha, std::uint32_t colorKey) {
  Plane* plane = Plane::Of(kernel_.FindEntity(planeId));
  if (!plane) {
    kernel_.Log().WriteText("画平面错误,目标不存在!");
    return 0;
  }
  // The region carries the image id and source rectangle but no pixel pointer.
  const ImageRegion region{imageId, sourceX, sourceY, sourceWidth, sourceHeight, nullptr};
  // kDone when Plane::DrawImage reports success, 0 otherwise.
  return plane->DrawImage(left, top, region, width, height, angle, alpha, colorKey) ? kDone : 0;
}

int CZovuVozi::DrawImageOnPlane(std::uint32_t planeId, int x, int y, int width, int height, std::uint32_t imageId,
                                int sourceX, int sourceY, int sourceWidth, int sourceHeight, double angle, double alpha,
                                std::uint32_t colorKey) {
  // A width or height of 0 takes the source size.
  if (width == 0) width = sourceWidth;
  if (height == 0) height = sourceHeight;
  // x and y are the centre: the width's half, rounded up, is taken off in 64 bits. Example: x 100
  // and width 31 give left 100 - 16 = 84.
  const int left = static_cast<int>(x - (std::int64_t{width} + 1) / 2);
  const int top = static_cast<int>(y - (std::int64_t{height} + 1) / 2);
  return DrawImageOnPlaneBox(planeId, left, top, width, height, imageId, sourceX, sourceY, sourceWidth, sourceHeight,
                             angle, alpha, colorKey);
}

int CZovuVozi::DrawImageOnPlaneAt(std::uint32_t planeId, int x, int y, int width, int height, std::uint32_t imageId,
                                  int sourceX, int sourceY, int sourceWidth, int sourceHeight, double angle,
                                  double alpha, std::uint32_t colorKey) {
  if (width == 0) width = sourceWidth;
  if (height == 0) height = sourceHeight;
  // Unlike DrawImageOnPlane, x and y are the top-left corner.
  return DrawImageOnPlaneBox(planeId, x, y, width, height, imageId, sourceX, sourceY, sourceWidth, sourceHeight, angle,
                             alpha, colorKey);
}

}  // namespace engine
