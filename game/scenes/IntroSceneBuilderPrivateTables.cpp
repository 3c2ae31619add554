// Play with Friends: the window that creates a private table or goes on to
// join one, and the join window where the friend's four-digit code is typed.
#include "engine/ui/InputField.h"
#include "scenes/IntroSceneBuilder.h"
#include "scenes/UiKit.h"

namespace scenes::intro {

using engine::render::HorizontalAlign;
using game::UIWindows;

namespace {

// Accepts the ten ASCII digits alone. Digits of other scripts, signs and spaces are refused, which
// keeps the code in one plain form.
bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

void buildPlayWithFriendsWindow(IntroParts& parts) {
  Node& box =
      addWindow(parts, "PlayWithFriendsWindow", UIWindows::PlayWithFrndsWindow, {760, 420}, LKeys::PLAYWITHFRNDS);
  localizedLabel(box, "Message", {60, 100, 640, 120}, LKeys::PVTROOMMSG, 27.0f, colors::cream, HorizontalAlign::Center,
                 false);
  auto& ex = parts.ex;
  styledButton(box, "CreateRoom", {60, 270, 300, 84}, "Primary", LKeys::CREATEROOM, "", 28.0f,
               [&ex] { ex.onCreatePrivateRoom(); });
  styledButton(box, "JoinRoom", {400, 270, 300, 84}, "Secondary", LKeys::JOINROOM, "", 28.0f,
               [&ex] { ex.onJoinPrivateRoom(); });
}

// The window is registered as GameModeSelWindow, so it has to be opened under that id despite its
// node name.
void buildJoinTableWindow(IntroParts& parts) {
  Node& box = addWindow(parts, "JoinTableWindow", UIWindows::GameModeSelWindow, {760, 420}, LKeys::JOINROOM);
  localizedLabel(box, "Message", {60, 96, 640, 60}, LKeys::ENTERCODEMSG, 27.0f, colors::cream, HorizontalAlign::Center,
                 false);
  auto& field = inputField(box, "CodeField", {230, 170, 300, 72}, LKeys::ENTERCODEHINT);
  // The length comes from the controller's class, so field and controller cannot disagree on it.
  // It is an upper limit: a shorter code can still be submitted.
  field.setCharacterLimit(game::frontend::IntroSceneEx::kRoomCodeLength);
  field.setCharacterFilter(isDigit);
  auto& ex = parts.ex;
  // Enter and the Join button share this handler. It passes the field itself, which is why the
  // text delivered by onSubmit is ignored; the field must live as long as both handlers.
  auto join = [&ex, &field] { ex.LoadGameSceneEx(field); };
  field.onSubmit.subscribe([join](const std::string&) { join(); });
  styledButton(box, "Join", {230, 282, 300, 84}, "Primary", LKeys::JOIN, "", 30.0f, join);
}

}  // namespace

void buildPrivateTableWindows(IntroParts& parts) {
  buildPlayWithFriendsWindow(parts);
  buildJoinTableWindow(parts);
}

}  // namespace scenes::intro
