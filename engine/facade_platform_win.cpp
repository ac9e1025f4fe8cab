#include "engine/facade_platform_win.h"

#include "engine/controls/cursor_win.h"
#include "engine/resources/resource_manager.h"
#include "engine/richtext/gdi_glyph_source.h"
#include "engine/richtext/rich_text_renderer.h"
#include "engine/sound/windows_sound_system.h"
#include "engine/facade.h"

namespace engine {

void UseWindowsPlatform(CZovuVozi& facade, HWND mainWindow) {
  static SystemCursors cursors;  // no state: one serves every facade
  UseGdiGlyphs();
  // The shared renderer may have been made before GDI glyphs were installed.
  RichTextRenderer& shared = facade.GetResourceManager().GetTextRenderer();
  if (!shared.Glyphs().Pixels()) shared.SetGlyphSource(NewGlyphSource());
  UseWindowsSound(mainWindow);
  facade.SetCursorPort(&cursors);
}

}  // namespace engine
