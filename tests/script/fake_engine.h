// A stand-in for the engine behind the script host: keeps simple entities (position,
// size, depth, alpha, angle, visibility, links, frames), records every call as a line of
// text, keeps popups, queues engine messages and timed wake-ups, and delivers them to the
// host when the test pumps.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "script/script_host.h"

// One object serves as an entity, a plane and a frame animation at once. AsPlane and
// AsFrameAnimation hand out this object only when its kind matches.
class FakeEntity : public ScriptEntity, public ScriptPlane, public ScriptFrameAnimation {
 public:
  // log_ refers to the engine's log, which lives as long as the engine that owns every entity.
  FakeEntity(std::uint32_t id, std::uint32_t kind, std::vector<std::string>& log) : id(id), kind(kind), log_(log) {}

  std::uint32_t GetId() override { return id; }
  std::uint32_t GetKind() override { return kind; }
  std::uint32_t GetParentId() override { return parent; }
  bool IsVisible() override { return visible; }
  int GetX() override { return x; }
  int GetY() override { return y; }
  // x and y are the centre. With x = 0 and width 11, (11 + 1) / 2 = 6 gives left −6 and right 6.
  int GetLeft() override { return x - (width + 1) / 2; }
  int GetRight() override { return x + (width + 1) / 2; }
  int GetTop() override { return y - (height + 1) / 2; }
  int GetBottom() override { return y + (height + 1) / 2; }
  int GetWidth() override { return width; }
  int GetHeight() override { return height; }
  int GetZ() override { return z; }
  double GetAlpha() override { return alpha; }
  double GetAngle() override { return angle; }
  // An index out of range gives id 0 instead of failing.
  std::uint32_t GetChildId(int index) override {
    return index >= 0 && index < static_cast<int>(children.size()) ? children[index] : 0;
  }

  void MoveTo(int nx, int ny) override {
    x = nx, y = ny;
    // Each change updates the state and then logs a line such as "100 MoveTo 3,4".
    Log("MoveTo", nx, ny);
  }
  void MoveBy(int dx, int dy) override {
    x += dx, y += dy;
    Log("MoveBy", dx, dy);
  }
  void SetZ(int nz) override {
    z = nz;
    Log("SetZ", nz);
  }
  void ChangeZ(int dz) override {
    z += dz;
    Log("ChangeZ", dz);
  }
  void SetSize(int w, int h) override {
    width = w, height = h;
    Log("SetSize", w, h);
  }
  void ResizeBy(int dw, int dh) override {
    width += dw, height += dh;
    Log("ResizeBy", dw, dh);
  }
  void SetAlpha(double a) override {
    alpha = a;
    // Doubles are logged through std::to_string, with six decimals, for example "100 SetAlpha
    // 0.500000".
    Log("SetAlpha " + std::to_string(a));
  }
  void RotateTo(double d) override {
    angle = d;
    Log("RotateTo " + std::to_string(d));
  }
  void RotateBy(double d) override {
    angle += d;
    Log("RotateBy " + std::to_string(d));
  }
  // Only logged, and the angle is left unchanged. The turn is truncated to an int in the log.
  void RotateAround(int cx, int cy, double d) override { Log("RotateAround", cx, cy, static_cast<int>(d)); }
  void Show() override {
    visible = true;
    Log("Show");
  }
  void Hide() override {
    visible = false;
    Log("Hide");
  }
  void Commit() override { Log("Commit"); }
  ScriptPlane* AsPlane() override { return kind == kKindPlane ? this : nullptr; }
  ScriptFrameAnimation* AsFrameAnimation() override { return kind == kKindFrameAnimation ? this : nullptr; }

  // Changes the same width and height that SetSize does, so the two calls differ only in their log
  // lines.
  void ResizeBuffer(int w, int h) override {
    width = w, height = h;
    Log("ResizeBuffer", w, h);
  }
  void SetBackColor(std::uint32_t c) override {
    back_color = c;
    // Colors are logged as int, so a color above 0x7FFFFFFF shows up as a negative number.
    Log("SetBackColor", static_cast<int>(c));
  }
  void SetBlitColorKey(std::uint32_t c) override { Log("SetBlitColorKey", static_cast<int>(c)); }
  void DrawBorder(std::uint32_t c) override { Log("DrawBorder", static_cast<int>(c)); }
  void DrawText(int tx, int ty, const std::string& text) override { Log("DrawText " + text, tx, ty); }
  void DrawImage(int ix, int iy, const ScriptImageRegion& r, int w, int h, double a, double al,
                 std::uint32_t key) override {
    // The region's y is logged as the frame number. The doubles a and al are truncated, so 0.5 is
    // logged as 0.
    Log("DrawImage image" + std::to_string(r.imageId) + " frame" + std::to_string(r.y), ix, iy, w, h,
        static_cast<int>(a), static_cast<int>(al), static_cast<int>(key));
  }

  int GetFrame() override { return frame; }
  int GetFrameCount() override { return frame_count; }
  void SetFrame(int index) override {
    frame = index;
    Log("SetFrame", index);
  }
  // Only logged. The entity's frame is not changed by this call.
  void Setup(const ScriptImageRegion& r, std::uint32_t c) override {
    Log("Setup image" + std::to_string(r.imageId) + " frame" + std::to_string(r.y), static_cast<int>(c));
  }

  std::uint32_t id, kind;
  std::uint32_t parent = 0;
  std::vector<std::uint32_t> children;
  bool visible = true;
  // Entities start 10 × 10 with 4 frames unless their creation call sets something else.
  int x = 0, y = 0, width = 10, height = 10, z = 0, frame = 0, frame_count = 4;
  double alpha = 1.0, angle = 0.0;
  std::uint32_t back_color = 0;

 private:
  template <typename... Ints>
  void Log(const std::string& what, Ints... values) {
    std::string line = std::to_string(id) + " " + what;
    const char* separator = " ";
    // The leading 0 keeps the array legal when no numbers are passed, and the loop skips it. The
    // first number follows a space and the rest follow commas, so Log("Show") gives "100 Show".
    const int numbers[] = {0, values...};
    for (std::size_t i = 1; i < sizeof numbers / sizeof numbers[0]; ++i)
      line += separator + std::to_string(numbers[i]), separator = ",";
    log_.push_back(line);
  }

  std::vector<std::string>& log_;
};

class FakeEngine : public ScriptEngine {
 public:
  struct Message {
    std::uint32_t code;
    void* data;
    std::int32_t target;
  };

  // Frees the data of any popup message still queued when the engine is destroyed.
  ~FakeEngine() override {
    for (const Message& m : queue)
      if (m.code == EM_SCRIPT_POPUP) std::free(m.data);
  }

  void SendEngineMessage(std::uint32_t code, void* data, std::int32_t target, int mode) override {
    // A popup's text is copied into popups and its buffer released with std::free, so the sender's
    // buffer must come from malloc.
    if (code == EM_SCRIPT_POPUP) {
      popups.push_back(static_cast<char*>(data));
      std::free(data);
      return;
    }
    // kDeliverNow delivers at once. Any other mode waits in the queue until Pump.
    if (mode == kDeliverNow)
      Deliver({code, data, target});
    else
      queue.push_back({code, data, target});
  }
  // The message is queued whatever the mode, which appears only in the log line.
  void PostMessageRecord(const ScriptCompletionMessage& m, int mode) override {
    log.push_back("PostMessageRecord " + std::to_string(m.code) + " mode" + std::to_string(mode));
    queue.push_back({m.code, m.data, m.target});
  }
  // The delay and the awaited flag are only logged. Timers come due all together, and only through
  // FireTimers.
  void PostAfterEvent(int ms, std::uint32_t code, void* data, std::int32_t target, int awaited) override {
    log.push_back("PostAfterEvent " + std::to_string(ms) + " " + std::to_string(code) + " " + std::to_string(target) +
                  " " + std::to_string(awaited));
    timers.push_back({code, data, target});
  }

  int GetViewWidth() override { return 800; }
  int GetViewHeight() override { return 600; }
  int GetLastTime() override { return 12345; }
  void WriteGameLog(const std::string& line) override { log.push_back("WriteGameLog " + line); }
  bool PlayFolderSound(const std::string& name) override {
    log.push_back("PlayFolderSound " + name);
    // A name listed in missing_files makes the call fail, while the call is still logged.
    return !missing_files.count(name);
  }
  void SetResourceDir(const std::string& folder) override { log.push_back("SetResourceDir " + folder); }
  bool PreloadImage(const std::string& file) override {
    log.push_back("PreloadImage " + file);
    return !missing_files.count(file);
  }
  // Images: imageId is the name's position in `images` plus one; the region's y holds
  // the frame index taken modulo the image's frame count.
  ScriptImageRegion GetImageFrameByName(const std::string& name, int frame) override {
    ScriptImageRegion region;
    auto found = images.find(name);
    // An unknown name gives a default region, whose imageId is 0.
    if (found == images.end()) return region;
    region.imageId = static_cast<std::uint32_t>(std::distance(images.begin(), found) + 1);
    // With 4 frames, asking for frame 6 gives y = 2.
    region.y = frame % found->second;
    return region;
  }

  std::uint32_t CreatePlane(int layer, int x, int y, int w, int h, std::uint32_t color, const std::string&) override {
    // With refuse_creation set, creation returns id 0 and no entity is made.
    if (refuse_creation) return 0;
    FakeEntity& e = Add(kKindPlane);
    // The layer is kept as the entity's z. The name argument is ignored.
    e.x = x, e.y = y, e.width = w, e.height = h, e.z = layer, e.back_color = color;
    return e.id;
  }
  std::uint32_t CreateImageEntityEx(int layer, int x, int y, const ScriptImageRegion& region, const std::string&,
                                    std::uint32_t back) override {
    if (refuse_creation) return 0;
    FakeEntity& e = Add(kKindFrameAnimation);
    // The entity starts on the region's frame.
    e.x = x, e.y = y, e.z = layer, e.back_color = back, e.frame = region.y;
    return e.id;
  }
  ScriptEntity* FindEntity(std::uint32_t id) override {
    auto found = entities.find(id);
    // An unknown or deleted id gives null.
    return found == entities.end() ? nullptr : found->second.get();
  }
  void DeleteEntity(std::uint32_t id) override {
    log.push_back("DeleteEntity " + std::to_string(id));
    entities.erase(id);
  }
  void AttachChildEntity(std::uint32_t parent, std::uint32_t child, std::uint32_t flags) override {
    char text[64];
    // Flags are logged in hex, as in "Attach 100 101 0x1".
    std::snprintf(text, sizeof text, "Attach %u %u 0x%X", parent, child, flags);
    log.push_back(text);
    // Entity uses at(), so an unknown id throws std::out_of_range.
    Entity(child).parent = parent;
    Entity(parent).children.push_back(child);
  }
  void DetachChildEntity(std::uint32_t parent, std::uint32_t child) override {
    // Only logged. The parent link and the children list stay as they were.
    log.push_back("Detach " + std::to_string(parent) + " " + std::to_string(child));
  }
  int PlayFrameAnimation(std::uint32_t entity, int mode, int count, int start, int awaited, std::uint32_t code,
                         void* data, std::int32_t target) override {
    log.push_back("PlayFrameAnimation " + std::to_string(entity) + " " + std::to_string(mode) + " " +
                  std::to_string(count) + " " + std::to_string(start) + " " + std::to_string(awaited) + " " +
                  std::to_string(code) + " " + (data ? "data" : "null") + " " + std::to_string(target));
    // Only logged and answered with 1. No animation runs and no completion message is posted.
    return 1;
  }

  FakeEntity& Add(std::uint32_t kind) {
    // Ids count up from 100, and each new entity writes into this engine's log.
    const std::uint32_t id = next_id++;
    entities[id] = std::make_unique<FakeEntity>(id, kind, log);
    return *entities[id];
  }
  FakeEntity& Entity(std::uint32_t id) { return *entities.at(id); }

  // Delivers queued messages, those queued meanwhile included, in order.
  void Pump() {
    // The queue is checked again after every delivery, so messages the host queues while handling
    // one are delivered in the same pump. The message is copied before it is popped.
    while (!queue.empty()) {
      const Message m = queue.front();
      queue.pop_front();
      Deliver(m);
    }
  }
  // Every timed wake-up comes due, then the queue is pumped.
  void FireTimers() {
    std::vector<Message> due;
    // Swapping empties timers first, so wake-ups posted during delivery wait for the next
    // FireTimers.
    due.swap(timers);
    for (const Message& m : due) queue.push_back(m);
    Pump();
  }

  // While host is null, every message goes to delivered_elsewhere.
  ScriptHost* host = nullptr;
  std::deque<Message> queue;
  std::vector<Message> timers;
  std::vector<Message> delivered_elsewhere;  // messages not addressed to the host
  std::vector<std::string> log;
  std::vector<std::string> popups;
  std::map<std::string, int> images;  // name -> frame count
  std::set<std::string> missing_files;
  std::map<std::uint32_t, std::unique_ptr<FakeEntity>> entities;
  std::uint32_t next_id = 100;
  bool refuse_creation = false;

 private:
  void Deliver(const Message& m) {
    // Only a nonzero target equal to the host's control id reaches the host, so a target of 0
    // never does.
    if (host && m.target == host->GetControlId() && m.target != 0)
      host->OnMessage(m.code, m.data);
    else
      delivered_elsewhere.push_back(m);
  }
};
