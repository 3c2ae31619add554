#pragma once

#include <string>

// The deck drawn by our own hand when no card package is installed: white
// rounded cards with index letters and suit symbols in two colours, and a
// patterned blue back. An SVG document with the usual element ids
// ("club_1" … "spade_king", "back"), so it renders like any installed deck.

namespace engine::render {

std::string plainDeckDocument();

}  // namespace engine::render
