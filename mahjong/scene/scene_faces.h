// The scene's own reading of a tile code: suit, rank, the cell of the tile strips that shows
// it and the four codes of its face. Codes 0-107 are the three suits (36 each), 108-135 the
// honours, 136-151 two groups of flowers, 200 a hidden face. These differ from the table
// model's suit and rank of a card: keep them apart.
#pragma once

// 0 characters, 1 bamboo, 2 dots, 3 honours, 4 and 5 the flower groups, -1 another code
// (negative codes count as characters).
int GetTileSuit(int code);
// 1-9 in a suit, 1-7 among honours, 1-8 among flowers; 0 for another code.
int GetTileRank(int code);
// The strip cell: 0-26 the suits, 27-33 honours, 34-45 flowers, 46 the back (hidden faces
// and the last four flowers); 0 for another code.
int GetFaceIndex(int code);
// The four codes of the code's face; only the first for a suit outside 0-3.
void GetFaceCopies(int code, int out[4]);
