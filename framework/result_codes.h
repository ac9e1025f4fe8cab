// Result codes of the game server's replies: the platform's common codes and the mahjong
// table's. One definition for the clients, the table model and the practice server.
#pragma once
#include <cstdint>

enum ResultCode : int32_t {
  RC_OK = 10,
  RC_OBJECT_NOT_FOUND = 1000,
  RC_OBJECT_EXISTS = 1001,
  RC_REQUEST_FAILED = 1010,
  RC_TIMEOUT = 1030,
  RC_DISCONNECTED = 1031,
  RC_UNSUPPORTED = 10000,
  RC_FAILED = 10100,
  RC_ENTERED = 200500,
  RC_AUTH_FAILED = 210008,
  RC_GAME_NOT_READY = 210010,
  RC_NO_WATCH_SEAT = 210020,
  RC_GAME_RUNNING = 210030,
  // The server holds a meld or win claim until the higher claims are settled.
  RC_CLAIM_PENDING = 210050,
  RC_ENTER_FAILED = 210060,
  RC_ENTER_FAILED_2 = 210070,
  // A win request the table refuses.
  RC_WIN_REFUSED = 229100,
  // The wall is empty: a draw or a flower's replacement found no tile.
  RC_NO_TILE = 229101,
  RC_DISCARD_REFUSED = 229450,
};
