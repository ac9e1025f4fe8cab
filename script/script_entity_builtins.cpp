// The entity group: scripts move, turn, scale, show and hide entities, read their
// geometry, link them as parent and child, draw into planes and switch and play the
// frames of image entities. The first argument is always the entity id.
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>

#include "script/script_builtin_call.h"
#include "script/script_builtin_words.h"

namespace bw = builtin_words;

namespace {

// A verb or field with its argument count, acting from argument index `at` on.
template <typename Target>
struct Verb {
  const char* name;
  // The number of arguments the verb takes after its own word.
  long args;
  // apply reads those arguments starting at index at, the one just after the verb.
  void (*apply)(Target& target, const BuiltinCall& call, long at);
};

template <typename Target, std::size_t N>
const Verb<Target>* FindVerb(const Verb<Target> (&table)[N], const std::string& word) {
  // A linear search that answers the first entry with that name, or null.
  for (const Verb<Target>& verb : table)
    if (word == verb.name) return &verb;
  return nullptr;
}

using EntityVerb = Verb<ScriptEntity>;
// One call may chain verbs. For example, the arguments id, the position word, 10, 20 and the show
// word run MoveTo(10, 20), then Show, then a single Commit.
constexpr EntityVerb kEntityVerbs[] = {
    {bw::kPosition, 2, [](ScriptEntity& e, const BuiltinCall& c, long i) { e.MoveTo(c.Int(i), c.Int(i + 1)); }},
    {bw::kOffset, 2, [](ScriptEntity& e, const BuiltinCall& c, long i) { e.MoveBy(c.Int(i), c.Int(i + 1)); }},
    {bw::kShow, 0, [](ScriptEntity& e, const BuiltinCall&, long) { e.Show(); }},
    {bw::kHide, 0, [](ScriptEntity& e, const BuiltinCall&, long) { e.Hide(); }},
    {bw::kAlpha, 1, [](ScriptEntity& e, const BuiltinCall& c, long i) { e.SetAlpha(c.Double(i)); }},
    {bw::kLayer, 1, [](ScriptEntity& e, const BuiltinCall& c, long i) { e.SetZ(c.Int(i)); }},
    {bw::kLayerBy, 1, [](ScriptEntity& e, const BuiltinCall& c, long i) { e.ChangeZ(c.Int(i)); }},
    {bw::kAngle, 1, [](ScriptEntity& e, const BuiltinCall& c, long i) { e.RotateTo(c.Double(i)); }},
    {bw::kRotate, 1, [](ScriptEntity& e, const BuiltinCall& c, long i) { e.RotateBy(c.Double(i)); }},
    {bw::kRotateAround, 3,
     [](ScriptEntity& e, const BuiltinCall& c, long i) { e.RotateAround(c.Int(i), c.Int(i + 1), c.Double(i + 2)); }},
    {bw::kSize, 2, [](ScriptEntity& e, const BuiltinCall& c, long i) { e.SetSize(c.Int(i), c.Int(i + 1)); }},
    {bw::kScale, 2, [](ScriptEntity& e, const BuiltinCall& c, long i) { e.ResizeBy(c.Int(i), c.Int(i + 1)); }},
};

// "删除" ends the verbs: the entity is gone, nothing after it is read and nothing is
// committed.
int OperateEntity(const BuiltinCall& call, ScriptEntity& entity) {
  // Verbs start at index 1, after the id, and each step moves past the verb and its arguments.
  // Verbs applied before a bad word or a short argument list stay applied, but Commit is not
  // called.
  for (long at = 1; at < call.Count();) {
    if (call.Text(at) == bw::kDelete) {
      call.engine.DeleteEntity(call.Id(0));
      return SR_CONTINUE;
    }
    const EntityVerb* verb = FindVerb(kEntityVerbs, call.Text(at));
    if (!verb) return call.Error(CE_BAD_ARGS);
    if (at + 1 + verb->args > call.Count()) return call.Error(CE_TOO_FEW_ARGS);
    verb->apply(entity, call, at + 1);
    at += 1 + verb->args;
  }
  entity.Commit();
  return SR_CONTINUE;
}

std::string Fraction(double value) {
  char text[64];
  // "%f" gives six decimals; for example, 0.5 becomes "0.500000".
  std::snprintf(text, sizeof text, "%f", value);
  return text;
}

// The appended part of one plain field; false for a word that is no field.
bool ReadField(ScriptEntity& e, const std::string& field, std::string& out) {
  if (field == bw::kPosition)
    out += std::to_string(e.GetX()) + "," + std::to_string(e.GetY());
  else if (field == bw::kLeft)
    out += std::to_string(e.GetLeft());
  else if (field == bw::kRight)
    out += std::to_string(e.GetRight());
  else if (field == bw::kTop)
    out += std::to_string(e.GetTop());
  else if (field == bw::kBottom)
    out += std::to_string(e.GetBottom());
  else if (field == bw::kWidth)
    out += std::to_string(e.GetWidth());
  else if (field == bw::kHeight)
    out += std::to_string(e.GetHeight());
  else if (field == bw::kShow)
    out += e.IsVisible() ? "TRUE" : "FALSE";
  else if (field == bw::kAlpha)
    out += Fraction(e.GetAlpha());
  else if (field == bw::kLayer)
    out += std::to_string(e.GetZ());
  else if (field == bw::kAngle)
    out += Fraction(e.GetAngle());
  else if (field == bw::kParent)
    out += std::to_string(e.GetParentId());
  else if (field == bw::kKind)
    out += std::to_string(e.GetKind());
  else
    return false;
  return true;
}

// The fields' values joined with "," replace the arguments, as texts.
int ReadEntity(const BuiltinCall& call, ScriptEntity& entity) {
  std::string result;
  // A "," goes before every field after the first. For example, position then width of an entity
  // centred at (5, 7) and 30 wide give "5,7,30", which becomes three entries.
  for (long at = 1; at < call.Count(); ++at) {
    const std::string field = call.Text(at);
    if (!result.empty()) result += ",";
    if (field == bw::kChild) {
      // The child word takes the next argument as the child's index. A missing index fails with
      // too few arguments, and an index with no child (id 0) fails.
      if (++at >= call.Count()) return call.Error(CE_TOO_FEW_ARGS);
      const std::uint32_t child = entity.GetChildId(call.Int(at));
      if (child == 0) return call.Error(CE_FAILED);
      result += std::to_string(child);
    } else if (!ReadField(entity, field, result)) {
      return call.Error(CE_BAD_ARGS);
    }
  }
  // All fields are read before the stack is touched, so a failing field leaves the arguments in
  // place.
  call.context.ClearStack();
  call.context.PushList(result.c_str());
  return SR_CONTINUE;
}

struct LinkOption {
  const char* name;
  std::uint32_t flags;
};
// The flags used when the call names only the two ids.
constexpr std::uint32_t kStandardLink = 0x1802E;
// Named options are OR'ed together; once any option is given, the standard set applies only when
// it is itself named.
constexpr LinkOption kLinkOptions[] = {
    {bw::kLinkPosition, 0x18002}, {bw::kAlpha, 0x8},  {bw::kShow, 0x4},    {bw::kScale, 0x40},
    {bw::kRefresh, 0x20},         {bw::kDelete, 0x1}, {bw::kAll, 0x1C06F}, {bw::kStandard, kStandardLink},
    {bw::kRememberShow, 0x1000},
};

// Whether `ancestor` is `entity` or lies on its chain of parents (bounded, so that a
// broken chain cannot loop).
bool IsSelfOrAncestor(ScriptEngine& engine, std::uint32_t ancestor, std::uint32_t entity) {
  // Walks parents starting from entity, and an entity that cannot be found ends the chain as 0. A
  // chain still going after 4096 steps counts as a match.
  for (int steps = 0; entity != 0 && steps < 4096; ++steps) {
    if (entity == ancestor) return true;
    ScriptEntity* found = engine.FindEntity(entity);
    entity = found ? found->GetParentId() : 0;
  }
  return entity != 0;
}

int BindEntity(const BuiltinCall& call) {
  const std::uint32_t parent = call.Id(0);
  const std::uint32_t child = call.Id(1);
  // Both ids must name existing entities before any option is read.
  if (!call.engine.FindEntity(parent) || !call.engine.FindEntity(child)) return call.Error(CE_FAILED);
  std::uint32_t flags = call.Count() == 2 ? kStandardLink : 0;
  for (long at = 2; at < call.Count(); ++at) {
    const std::string word = call.Text(at);
    const LinkOption* option = nullptr;
    for (const LinkOption& o : kLinkOptions)
      if (word == o.name) option = &o;
    if (!option) return call.Error(CE_BAD_ARGS);
    flags |= option->flags;
  }
  // A child that is the parent or one of its ancestors would close a cycle.
  if (IsSelfOrAncestor(call.engine, child, parent)) return call.Error(CE_BAD_ARGS);
  call.engine.AttachChildEntity(parent, child, flags);
  return SR_CONTINUE;
}

int Unbind(const BuiltinCall& call) {
  const std::uint32_t parent = call.Id(0);
  // A zero parent fails; every further argument is detached from it without being looked up.
  if (parent == 0) return call.Error(CE_FAILED);
  for (long at = 1; at < call.Count(); ++at) call.engine.DetachChildEntity(parent, call.Id(at));
  return SR_CONTINUE;
}

// The named image's frame; false (reported) for a negative frame or a missing image.
bool ImageFrame(const BuiltinCall& call, const std::string& name, int frame, ScriptImageRegion& region, int& failure) {
  // failure is written only when the answer is false, so callers preset it.
  if (frame < 0) {
    failure = call.Error(CE_BAD_ARGS);
    return false;
  }
  region = call.engine.GetImageFrameByName(name, frame);
  if (region.imageId == 0) failure = call.Error(CE_FAILED);
  return region.imageId != 0;
}

// A plane needs both kind 4096 and a non-null AsPlane.
ScriptPlane* PlaneOf(ScriptEntity& entity) { return entity.GetKind() == kKindPlane ? entity.AsPlane() : nullptr; }

int Paste(const BuiltinCall& call, ScriptEntity& entity) {
  ScriptPlane* plane = PlaneOf(entity);
  if (!plane) return call.Error(CE_FAILED);
  // Arguments are id, image name, frame, x, y, width and height. Each group counts only when
  // complete, so with four arguments the frame is read but x and y stay 0.
  const long n = call.Count();
  const int frame = n >= 3 ? call.Int(2) : 0;
  const int x = n >= 5 ? call.Int(3) : 0, y = n >= 5 ? call.Int(4) : 0;
  const int width = n >= 7 ? call.Int(5) : 0, height = n >= 7 ? call.Int(6) : 0;
  ScriptImageRegion region;
  int failure = SR_ERROR;
  if (!ImageFrame(call, call.Text(1), frame, region, failure)) return failure;
  // Missing width and height are passed to DrawImage as 0.
  plane->DrawImage(x, y, region, width, height, 0.0, 1.0, kScriptColorKey);
  return SR_CONTINUE;
}

// A frame index wrapped into 0..count-1, negative indices counting back from the end.
int WrapFrame(long long index, int count) {
  // A count below 1 answers frame 0. Example: index -1 with count 5 gives ((-1 % 5) + 5) % 5 = 4.
  if (count < 1) return 0;
  return static_cast<int>(((index % count) + count) % count);
}

int PlayMode(const std::string& word, int& count) {
  if (word == bw::kTime) return 2;
  if (word == bw::kFrames) return 1;
  if (word == bw::kRounds) return 0;
  // Any other word selects mode 0 with count -1, replacing the given count, which the engine loops
  // endlessly.
  count = -1;
  return 0;
}

int OperateImage(const BuiltinCall& call, ScriptEntity& entity) {
  ScriptFrameAnimation* frames = entity.GetKind() == kKindFrameAnimation ? entity.AsFrameAnimation() : nullptr;
  if (!frames) return call.Error(CE_FAILED);
  const std::string verb = call.Text(1);
  const long n = call.Count();
  if (verb == bw::kNextFrame) {
    // Steps by argument 2, or by 1 without it. The long long sum keeps the addition from
    // overflowing int before wrapping; for example, frame 4 of 5 plus 1 becomes 0.
    frames->SetFrame(
        WrapFrame(static_cast<long long>(frames->GetFrame()) + (n >= 3 ? call.Int(2) : 1), frames->GetFrameCount()));
  } else if (verb == bw::kJumpFrame) {
    // An absolute frame; without argument 2 it jumps to 1, not 0.
    frames->SetFrame(WrapFrame(n >= 3 ? call.Int(2) : 1, frames->GetFrameCount()));
  } else if (verb == bw::kLoad) {
    if (n < 3) return call.Error(CE_TOO_FEW_ARGS);
    ScriptImageRegion region;
    int failure = SR_ERROR;
    if (!ImageFrame(call, call.Text(2), n >= 4 ? call.Int(3) : 0, region, failure)) return failure;
    frames->Setup(region, kScriptColorKey);
    entity.Commit();
  } else if (verb == bw::kBackColor) {
    if (n < 3) return call.Error(CE_TOO_FEW_ARGS);
    frames->SetBackColor(call.Color(2));
    entity.Commit();
  } else if (verb == bw::kPlay) {
    // Without both a mode word and a count, the animation loops endlessly in mode 0. count is read
    // before PlayMode may overwrite it.
    int count = n >= 4 ? call.Int(3) : -1;
    const int mode = n >= 4 ? PlayMode(call.Text(2), count) : 0;
    call.engine.PlayFrameAnimation(call.Id(0), mode, count, 0, 0, 0, nullptr, 0);
  } else {
    return SR_NOT_HANDLED;  // the next group, the hook or a script may know it
  }
  return SR_CONTINUE;
}

// Plane verbs report their own failures through the flag, so that RunVerbs stops there.
struct PlaneTarget {
  ScriptPlane& plane;
  int failure = SR_CONTINUE;
};
using PlaneVerb = Verb<PlaneTarget>;
constexpr PlaneVerb kPlaneVerbs[] = {
    {bw::kSize, 2,
     [](PlaneTarget& t, const BuiltinCall& c, long i) {
       // The size is checked by IsPlaneSize first; a rejected size sets the failure and leaves the
       // buffer as it is.
       if (IsPlaneSize(c.Int(i), c.Int(i + 1)))
         t.plane.ResizeBuffer(c.Int(i), c.Int(i + 1));
       else
         t.failure = c.Error(CE_BAD_ARGS);
     }},
    {bw::kGroundColor, 1, [](PlaneTarget& t, const BuiltinCall& c, long i) { t.plane.SetBackColor(c.Color(i)); }},
    {bw::kBackColor, 1, [](PlaneTarget& t, const BuiltinCall& c, long i) { t.plane.SetBlitColorKey(c.Color(i)); }},
    {bw::kBorderColor, 1, [](PlaneTarget& t, const BuiltinCall& c, long i) { t.plane.DrawBorder(c.Color(i)); }},
    {bw::kText, 3,
     [](PlaneTarget& t, const BuiltinCall& c, long i) { t.plane.DrawText(c.Int(i), c.Int(i + 1), c.Text(i + 2)); }},
    {bw::kPaste, 4,
     [](PlaneTarget& t, const BuiltinCall& c, long i) {
       ScriptImageRegion region;
       // The arguments are x, y, image name and frame; ImageFrame writes any failure straight into
       // the target's failure field.
       if (ImageFrame(c, c.Text(i + 2), c.Int(i + 3), region, t.failure))
         t.plane.DrawImage(c.Int(i), c.Int(i + 1), region, 0, 0, 0.0, 1.0, kScriptColorKey);
     }},
};

int OperatePlane(const BuiltinCall& call, ScriptEntity& entity) {
  ScriptPlane* plane = PlaneOf(entity);
  if (!plane) return call.Error(CE_FAILED);
  PlaneTarget target{*plane};
  // Verbs run in order and the first failure stops the rest. Earlier drawing stays, and no Commit
  // is made here.
  for (long at = 1; at < call.Count();) {
    const PlaneVerb* verb = FindVerb(kPlaneVerbs, call.Text(at));
    if (!verb) return call.Error(CE_BAD_ARGS);
    if (at + 1 + verb->args > call.Count()) return call.Error(CE_TOO_FEW_ARGS);
    verb->apply(target, call, at + 1);
    if (target.failure != SR_CONTINUE) return target.failure;
    at += 1 + verb->args;
  }
  return SR_CONTINUE;
}

using EntityFunction = int (*)(const BuiltinCall& call, ScriptEntity& entity);
// Each table entry sets exactly one of the two functions; the other is null.
struct EntityBuiltin {
  const char* name;
  EntityFunction on_entity;  // looks the entity up first
  BuiltinFunction on_ids;    // works on the ids themselves
};
constexpr EntityBuiltin kEntityBuiltins[] = {
    {bw::kOperateEntity, OperateEntity, nullptr},
    {bw::kReadEntity, ReadEntity, nullptr},
    {bw::kBindEntity, nullptr, BindEntity},
    {bw::kUnbind, nullptr, Unbind},
    {bw::kPaste, Paste, nullptr},
    {bw::kOperateImage, OperateImage, nullptr},
    {bw::kOperatePlane, OperatePlane, nullptr},
};

}  // namespace

int ScriptHost::CallEntityBuiltin(ScriptContext& context) {
  const BuiltinCall call{*this, engine_, context};
  const std::string name = context.GetCallName().Str();
  for (const EntityBuiltin& builtin : kEntityBuiltins) {
    if (name != builtin.name) continue;
    // A matched name needs at least an id and one more argument.
    if (call.Count() < 2) return call.Error(CE_TOO_FEW_ARGS);
    // Id-based built-ins run before any lookup; the others fail when argument 0 names no entity.
    if (builtin.on_ids) return builtin.on_ids(call);
    ScriptEntity* entity = engine_.FindEntity(call.Id(0));
    if (!entity) return call.Error(CE_FAILED);
    return builtin.on_entity(call, *entity);
  }
  // A name that no entry matches is left to the next group, the hook or the scripts.
  return SR_NOT_HANDLED;
}
