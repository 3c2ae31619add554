#pragma once
// Pictures of players for the social windows (friends, invitations, the
// player's own): downloads through the social network's client, kept by
// PictureDownloads, and the network's picture address of an id.
#include <functional>
#include <string>

#include "engine/render/Texture.h"

namespace scenes {

using PictureFetch = std::function<void(const std::string& url, std::function<void(engine::render::TexturePtr)>)>;

// Null when the program has no renderer (headless runs without pictures).
PictureFetch socialPictureFetch();
// The social network's picture of `socialId` at side x side pixels; "" while
// the network's address is not known.
std::string socialPictureURL(const std::string& socialId, int side = 100);

}  // namespace scenes
