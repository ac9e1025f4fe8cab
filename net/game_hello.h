// The hello a game program sends unframed right after connecting, and the text its
// server waits for: the same bytes, terminating zero included (21 bytes).
#pragma once

inline constexpr char kGameHello[] = "Hello! Quendaltrove.";
inline constexpr int kGameHelloLength = static_cast<int>(sizeof kGameHello);
static_assert(kGameHelloLength == 21, "the hello goes with its zero");
