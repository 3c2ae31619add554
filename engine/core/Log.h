#pragma once

#include <string_view>

// Two channels. The game's own log can be switched off, as the game does at
// start. Warnings about data faults (a corrupt store, a broken configuration or
// table) always reach standard error: they are never silenced.

namespace engine::log {

void setEnabled(bool enabled);
bool enabled();

void message(std::string_view text);
void warning(std::string_view text);

}  // namespace engine::log
