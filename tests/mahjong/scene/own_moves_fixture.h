// The own moves' test bed: a scene with claim buttons and a table state's times, and a
// connection whose link records every request body and answers with scripted replies.
#pragma once
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "mahjong/protocol/mj_game_options.h"
#include "mahjong/scene/scene_meld_dispatch.h"
#include "mahjong/scene/scene_take_steps.h"
#include "table/hand_types.h"
#include "tests/mahjong/scene/scene_table_fill.h"
#include "tests/mahjong/table_state_fixture.h"

namespace scene_test {

constexpr int kLinkFails = -1;  // a scripted reply whose request fails on the link

struct SentRequest {
  int code;
  std::vector<uint8_t> body;
  int synchronous;
  int32_t Word(size_t offset) const {
    int32_t w = 0;
    if (offset + 4 <= body.size()) std::memcpy(&w, body.data() + offset, 4);
    return w;
  }
};

struct ScriptedReply {
  int result = RC_OK;  // kLinkFails: the link fails
  std::vector<uint8_t> payload;
};

inline ScriptedReply TileAnswer(int result, int tile, int wallPos, int flags = 0) {
  TileReply r{};
  r.nTile = tile;
  r.nWallPos = wallPos;
  r.nClaimFlags = flags;
  ScriptedReply s{result, std::vector<uint8_t>(sizeof r)};
  std::memcpy(s.payload.data(), &r, sizeof r);
  return s;
}

// Synchronous requests take the scripted replies in order; without one they get RC_OK and
// no payload.
class FakeSenders : public CMJRequestSenders {
 public:
  std::vector<SentRequest> sent;
  std::deque<ScriptedReply> replies;
  int resumes = 0;
  std::vector<std::string> lines;

  int SendRequest(std::string*, int code, int* length, const void* body, int* result, uint8_t** payload,
                  int synchronous) override {
    const uint8_t* bytes = static_cast<const uint8_t*>(body);
    sent.push_back({code, std::vector<uint8_t>(bytes, bytes + *length), synchronous});
    if (!synchronous) return 1;
    ScriptedReply r;
    if (!replies.empty()) {
      r = replies.front();
      replies.pop_front();
    }
    if (r.result == kLinkFails) return 0;
    *result = r.result;
    *length = static_cast<int>(r.payload.size());
    *payload = new uint8_t[r.payload.size() + 1];
    if (!r.payload.empty()) std::memcpy(*payload, r.payload.data(), r.payload.size());
    return 1;
  }
  std::vector<int> Codes() const {
    std::vector<int> codes;
    for (const SentRequest& r : sent) codes.push_back(r.code);
    return codes;
  }

 protected:
  void WriteOwnIdentity(IdentityBlock* block) override { *block = IdentityBlock{}; }
  IGameJournal* Journal() override { return nullptr; }
  void LogLine(const std::string& line) override { lines.push_back(line); }
  void ResumeTable() override { ++resumes; }
};

class TimedOptions : public CMJGameOptions {
 public:
  TableState state = EmptyTableState();
  TimedOptions() {
    state.head.nTurnSeconds = 15;
    state.head.nClaimSeconds = 8;
  }
  TableState* GetTableState() override { return &state; }
};

// Own chair 0 (the chair before it, at view 0, is chair 1; chair 2 sits opposite), the rows
// laid out, the wall present, the claim buttons made.
struct MoveFixture : SceneFixture {
  FakeSenders link;
  TimedOptions options;
  static constexpr int kTurn = 15, kClaim = 8;

  explicit MoveFixture(int chair = 0) : SceneFixture(false, chair) {
    host.senders = &link;
    host.options = &options;
    S().CreateClaimButtons();
    S().ResetTable();
  }
  TileRecord* Own() { return T().m_aHand[3]; }
  // Standing own tiles from place 1 (place 0, the drawn place, when `drawn` is not -1).
  void Hand(std::initializer_list<int> codes, int drawn = -1) {
    int i = 1;
    for (int code : codes) Stand(i++, code);
    if (drawn != -1) Stand(0, drawn);
    S().BuildHandEntities(3);
  }
  void Stand(int place, int code) {
    TileRecord& r = Own()[place];
    r.bPresent = r.bStanding = r.nFaceMode = 1;
    r.nFace = code;
  }
  int StandingPlace(int code) {
    for (int i = 0; i < 18; ++i)
      if (Own()[i].bPresent && Own()[i].bStanding && Own()[i].nFace == code) return i;
    return -1;
  }
  int MeldRecords(int kind) {
    int n = 0;
    for (int i = 0; i < 18; ++i) n += Own()[i].bPresent && Own()[i].nMeld == kind;
    return n;
  }
  void Offer(int button, int chair, int tile, std::initializer_list<int> found) {
    ClaimOption& o = S().ClaimOptions()[button];
    o.nChair = chair;
    o.nTile = tile;
    o.nFound = static_cast<int>(found.size());
    std::fill(std::begin(o.aFound), std::end(o.aFound), -1);
    int k = 0;
    for (int code : found) o.aFound[k++] = code;
  }
  void LastDiscard(int view, int code) {
    TileRecord& r = T().m_aLastDiscard[view];
    r.bPresent = 1;
    r.nFace = code;
  }
  double ButtonAlpha(int uiObject) {
    engine::ControlRecord* c = S().GetKernel().FindControl(S().UiObject(uiObject));
    return c && c->BoundEntity() ? c->BoundEntity()->GetAlpha() : -1;
  }
};

}  // namespace scene_test
