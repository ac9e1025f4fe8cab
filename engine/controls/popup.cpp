/*
 * Builds and shows the engine's message box. ShowPopup fills a PopupRequest, makes a plane on
 * layer 4, hands the request to the scene's PopupBuilder and then fades the plane in.
 * BuildDefaultPopup is the stock builder: it draws the text on the plane, gives the plane a drag
 * control and adds buttons through AddButton and CreatePopupButton. The plane is reached by its
 * entity id and is looked up again after the build.
 */
#include "engine/controls/popup.h"

#include <cstdlib>
#include <memory>
#include <cstring>
#include <string>

#include "engine/controls/advanced_button.h"
#include "engine/entity.h"
#include "engine/game_log.h"

namespace engine {

namespace {
constexpr int kPopupLayer = 4;
constexpr std::uint32_t kPopupGreen = 105 | (192 << 8) | (63 << 16);
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kDragReaction = EM_REACT_BASE;  // slot 10 gets code 45: move by dx, dy
// Owned, rotate, show, alpha, commit, z and move.
constexpr std::uint32_t kPopupButtonLink = 0x1802F;
}  // namespace

// A duration of 999 ms or less fades by 0.1 a step and one above 10000 ms by 0.01. Between them
// the step is 100 / duration, so 2000 ms gives -0.05 and the alpha falls from 1 to 0 in 20 steps.
double PopupFadeOutStep(std::int32_t duration) {
  if (duration <= 999) return -0.1;
  if (duration <= 10000) return -100.0 / duration;
  return -0.01;
}

PopupButton* CreatePopupButton(ControlHost& host, std::uint32_t code, std::uint32_t target, std::int32_t x,
                               std::int32_t y, std::int32_t width, std::int32_t height, int shown) {
  // The button is attached to the kernel before Create runs, and it is returned whatever Create
  // does.
  auto* button = new PopupButton(host);
  host.Kernel().AttachObject(button);
  button->Create(target, code, nullptr, x, y, width, height, shown);
  return button;
}

namespace {
std::uint32_t AddButton(ControlHost& host, Entity& plane, const char* label, std::uint32_t code, std::uint32_t target,
                        std::int32_t x, std::int32_t y) {
  const std::int32_t font = host.FontSize();
  // Each button is three font sizes wide and two high, so a font size of 12 gives 36 by 24.
  PopupButton* button = CreatePopupButton(host, code, target, x, y, 3 * font, 2 * font, 1);
  button->SetBackColor(kWhite, 0);
  button->SetBorderColor(0, 0);
  button->FitText(label, 0, 0, 1, 0);
  button->SetAutoClose(1);
  Entity* entity = host.Kernel().FindEntity(button->PlaneId());
  // Without the button's plane entity, nothing is raised or linked and 0 is returned.
  if (!entity) return 0;
  entity->SetZ(plane.GetZ() + 1);
  entity->Commit();
  return host.Kernel().AttachChildById(plane.GetId(), entity->GetId(), kPopupButtonLink);
}
}  // namespace

int BuildDefaultPopup(ControlHost& host, PopupRequest& request) {
  GameKernel& kernel = host.Kernel();
  Entity* plane = kernel.FindEntity(request.planeId);
  PlanePort* port = host.PlaneOf(request.planeId);
  if (!plane || !port) return 0;
  // The z is random, from 10000 to 19999, and the buttons take this z plus one.
  plane->SetZ(std::rand() % 10000 + 10000);
  port->Clear();
  port->AttachRenderer(true);
  port->FitToText(request.text);
  const std::int32_t font = host.FontSize();
  // This adds room for the button row, two font sizes more. Mode 8 without mode 1 still grows the
  // buffer here but returns before any button is added.
  if (request.mode & (POPUP_BUTTONS | POPUP_TWO_BUTTONS))
    port->ResizeBuffer(port->BufferWidth(), port->BufferHeight() + 2 * font);
  const std::int32_t width = port->BufferWidth();
  plane->SetSize(width, port->BufferHeight() + font);
  port->SetBackColor(kPopupGreen);
  port->SetTextColor(kWhite);
  port->DrawText(0, 0, request.text);
  port->DrawBorder(0);
  plane->Commit();
  // The control is bound to the plane, and its slot 10 moves the plane by the drag. Without it the
  // popup still shows but cannot be dragged.
  if (ControlRecord* drag = kernel.CreateControl(plane->GetId(), kControlBindFlags))
    drag->SetEventOffset(10, kDragReaction, 0, nullptr);
  if (!(request.mode & POPUP_BUTTONS)) return 0;
  // The button row sits one font size above the plane's bottom edge.
  const std::int32_t y = plane->GetBottom() - font;
  if (request.mode & POPUP_TWO_BUTTONS) {
    const std::int32_t left = plane->GetLeft();
    // The two buttons go at one and two thirds of the width from the left edge: with left 100 and
    // width 300 they start at 200 and 300.
    AddButton(host, *plane, "确定", request.firstCode, request.target, left + width / 3, y);
    return static_cast<int>(
        AddButton(host, *plane, "取消", request.secondCode, request.target, left + 2 * width / 3, y));
  }
  return static_cast<int>(AddButton(host, *plane, "确定", request.firstCode, request.target, plane->GetX(), y));
}

std::uint32_t ShowPopup(ControlHost& host, PopupBuilder& builder, const char* text, std::int32_t mode,
                        std::int32_t duration, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                        std::uint32_t firstCode, std::uint32_t secondCode, std::uint32_t target) {
  // The builder gets only a reference, and the request is freed right after the build.
  auto request = std::make_unique<PopupRequest>();
  request->mode = mode;
  // Null text becomes empty, and CutGbk keeps at most 1024 bytes. The array's extra zero byte
  // terminates the copy.
  const std::string cut = CutGbk(text ? text : "", kPopupTextBytes);
  std::memcpy(request->text, cut.data(), cut.size());
  request->firstCode = firstCode;
  request->secondCode = secondCode;
  request->target = target;
  request->width = width;
  request->height = height;
  request->duration = duration;
  // kPopupCentred in either coordinate is replaced by half the view's size on that axis.
  if (x == kPopupCentred) x = host.ViewWidth() / 2;
  if (y == kPopupCentred) y = host.ViewHeight() / 2;
  Entity* plane = host.CreatePlane(kPopupLayer, x, y, width, height, kNoColor, "");
  if (!plane) return 0;
  const std::uint32_t planeId = plane->GetId();
  request->planeId = planeId;
  builder.BuildPopup(*request);
  request.reset();
  // The plane is found again by id rather than through the pointer taken before the build. If it
  // is gone, 0 is returned.
  if (!(plane = host.Kernel().FindEntity(planeId))) return 0;
  plane->SetAlpha(0.1);
  host.ShowEntity(plane, true);
  const double fadeOut = PopupFadeOutStep(duration);
  // Modes other than 0 fade in, then create the fade-out and hand it to PauseApply, so the popup
  // stays until a button or the scene removes it.
  if (mode != 0) {
    host.FadeEntity(plane, 0.1, 1.0, 0, 0, nullptr, false, 0);
    host.PauseApply(host.FadeEntity(plane, fadeOut, 0.0, 0, 0, nullptr, false, 0), 0);
  } else {
    // In mode 0 both fades share one new event id, and only the fade-out passes true.
    const std::uint32_t together = host.NewEventId();
    host.FadeEntity(plane, 0.1, 1.0, together, 0, nullptr, false, 0);
    host.FadeEntity(plane, fadeOut, 0.0, together, 0, nullptr, true, 0);
  }
  return planeId;
}

}  // namespace engine
