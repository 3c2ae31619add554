#pragma once
// One line per event on standard error: time, level, source, text. Session
// tokens and other secrets are never passed here.
#include <string_view>

namespace server::log {

enum class Level { Info, Warning, Error };

void setMinimumLevel(Level level);
void write(Level level, std::string_view source, std::string_view text);

inline void info(std::string_view source, std::string_view text) { write(Level::Info, source, text); }
inline void warning(std::string_view source, std::string_view text) { write(Level::Warning, source, text); }
inline void error(std::string_view source, std::string_view text) { write(Level::Error, source, text); }

}  // namespace server::log
