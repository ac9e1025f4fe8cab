#include "mahjong/scene/scene_seats.h"

// Unlike the seat layout's opponent pair, the order stays the same at three players.
void CMJSeatMap::GetOtherViews(int view, int* first, int* second) {
  switch (view) {
    case 0:
      *first = 2;
      *second = 1;
      break;
    case 1:
      *first = 0;
      *second = 2;
      break;
    case 2:
      *first = 0;
      *second = 1;
      break;
    default:
      break;
  }
}
