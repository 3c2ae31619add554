/*
 * Joins the picture downloader to the social client: the fetcher handed out shares ownership of
 * its downloader, so the downloader lives as long as any copy of the fetcher.
 */
#include "scenes/SocialPictures.h"

#include <memory>

#include "scenes/PictureDownloads.h"
#include "scenes/SceneServices.h"
#include "services/FacebookManager.h"

namespace scenes {

PictureFetch socialPictureFetch() {
  SceneServices* s = services();
  if (s == nullptr || s->renderer == nullptr) return nullptr;
  // An empty cache folder stays empty; joined with "pictures" it would turn into a relative path.
  auto downloads = std::make_shared<PictureDownloads>(
      *s->renderer, s->cacheFolder.empty() ? s->cacheFolder : s->cacheFolder / "pictures",
      [](const std::string& url, std::function<void(bool, const std::string&)> done) {
        // Looked up at each download, not once; with no client the caller is told of failure
        // straight away.
        game::FacebookManager* social = game::FacebookManager::instance;
        if (social == nullptr || social->client() == nullptr) return done(false, "");
        social->client()->downloadPicture(url, std::move(done));
      });
  return [downloads](const std::string& url, std::function<void(engine::render::TexturePtr)> done) {
    downloads->fetch(url, std::move(done));
  };
}

std::string socialPictureURL(const std::string& socialId, int side) {
  const game::FacebookManager* social = game::FacebookManager::instance;
  return social ? social->pictureAddress(socialId, side) : std::string();
}

}  // namespace scenes
