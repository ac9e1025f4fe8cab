// The image kit's Windows part.
#pragma once

namespace imagekit {

// Lets the kit decode Windows metafiles (format kFormatWmf) by playing them through GDI.
void InstallGdiMetafiles();

}  // namespace imagekit
