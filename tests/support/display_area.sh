#!/bin/sh
# display_area.sh <WxH+X+Y> <file>: what the X display ($DISPLAY) shows in that rectangle of
# its root window, cut to the screen, as a binary PPM (its header gives the size that is
# left; xwd reads the root window as it is, without descending into the windows on it;
# ImageMagick cuts and converts; a rectangle wholly off the screen fails). A Windows test
# starts this under Wine and gets no process handle for a host program, so the file appears
# only once it is whole; on failure "<file>.failed" holds the reason instead.
PATH=/usr/bin:/bin:$PATH
if err=$({ xwd -root -silent >"$2.xwd" && convert "xwd:$2.xwd" -crop "$1" +repage -strip -depth 8 "ppm:$2.part"; } 2>&1) && [ -z "$err" ]; then
  mv -f "$2.part" "$2"
else
  rm -f "$2.part"
  printf '%s\n' "${err:-xwd or convert failed}" >"$2.failed.part"
  mv -f "$2.failed.part" "$2.failed"
fi
rm -f "$2.xwd"
