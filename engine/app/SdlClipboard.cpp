#include "engine/app/SdlClipboard.h"

#include <SDL.h>

namespace engine::app {

std::string SdlClipboard::text() const {
  char* text = SDL_GetClipboardText();  // "" rather than null on failure, freed either way
  if (text == nullptr) return {};
  std::string copy = text;
  SDL_free(text);
  return copy;
}

void SdlClipboard::setText(std::string text) { SDL_SetClipboardText(text.c_str()); }

}  // namespace engine::app
