#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/app/AppOptions.h"
#include "engine/app/PictureSummary.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/ApplicationQuit.h"
#include "engine/platform/Clipboard.h"
#include "engine/render/CardTextures.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/Painter.h"

// The main loop. Owns the world, the window and renderer, input, audio and
// the clipboard, and runs frames: events in, one world tick, and a drawing
// only when the picture changed (or the window needs it), capped at 60 a
// second on the real clock. Ambient motion (Node::setAmbient) alone is drawn
// at 15 frames a second. Between frames the loop sleeps until the next frame
// is due or an event arrives.
//
//   Application app{parseArguments(argc, argv).options};
//   if (!app.ok()) return fail(app.error());
//   app.world().scenes().registerScene("Intro", buildIntro);
//   app.world().scenes().load("Intro");
//   return app.run();
//
// Headless runs draw into the null renderer and play into the null audio
// device; offscreen runs draw with the software renderer into SDL's offscreen
// driver on the manual clock, so the same frames give the same pixels.
// Minimising or hiding the window delivers application pause true, showing it
// again false; losing focus only releases held keys. While paused nothing is
// drawn, and on the real clock the world ticks ten times a second.
//
// On a machine without a graphics device the window gets SDL's software
// renderer rather than OpenGL, which there would be Mesa's rasteriser on the
// processor: a thread per core, and tens of megabytes, to draw what the
// software renderer draws on one thread (the same pixels as the offscreen
// screenshots). SDL_RENDER_DRIVER still picks a driver by name.

namespace engine::app {

class Application {
 public:
  explicit Application(AppOptions options);
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  ~Application();

  // False when the window or renderer could not be made; error() says why.
  bool ok() const { return mRenderer != nullptr; }
  const std::string& error() const { return mError; }
  const AppOptions& options() const { return mOptions; }

  World& world() { return *mWorld; }
  render::Renderer& renderer() { return *mRenderer; }
  render::TextRenderer& text() { return *mText; }
  render::CardTextures& cards() { return *mCards; }
  input::InputSystem& input() { return *mInput; }
  audio::AudioDevice& audio() { return *mAudio; }
  Clipboard& clipboard() { return *mClipboard; }
  QuitFlag& quitFlag() { return mQuit; }

  // Frames until quit is asked for, the window is closed or the screenshot is
  // written. Returns the process exit code.
  int run();
  // One frame: events, a world tick, a drawing if needed.
  void frame();
  // Manual clock only: this much game time in frames of 1/60 s.
  void advance(double seconds);

  // Draws now and writes what the output shows; false when it could not.
  bool saveScreenshot(const std::filesystem::path& file);
  // The frame as it would be drawn now; null when the renderer keeps no pixels.
  render::SurfacePtr captureFrame();
  // The next frame is drawn even if nothing changed.
  void requestRedraw() { mRedraw = true; }
  // On by default: ambient motion alone is drawn over its region only, where
  // the renderer allows. Off, every frame is drawn whole; a run can be held
  // against such a run.
  void setRegionFrames(bool enabled) { mRegionFrames = enabled; }
  std::uint64_t framesDrawn() const { return mRenderer ? mRenderer->framesDrawn() : 0; }
  bool isPaused() const { return mPaused; }

  // One SDL event, as the loop gets it; public so tests can feed events.
  void handleEvent(const SDL_Event& event);
  // The design-space point under a window position in points.
  Vec2 windowToDesign(Vec2 windowPoint) const;

 private:
  bool openDisplay();
  void drawIfChanged();
  // False when the renderer could not draw the region exactly.
  bool drawRegion(const render::RectF& designRegion);
  void setPaused(bool paused);
  void scrollAt(Vec2 designPoint, float amount);
  void waitForNextFrame(std::uint64_t frameStart);

  AppOptions mOptions;
  std::string mError;
  bool mVideoStarted = false;
  SDL_Window* mWindow = nullptr;
  std::unique_ptr<World> mWorld;
  std::unique_ptr<render::Renderer> mRenderer;
  std::unique_ptr<render::TextRenderer> mText;
  std::unique_ptr<render::CardTextures> mCards;
  std::unique_ptr<ui::Painter> mPainter;
  std::unique_ptr<input::InputSystem> mInput;
  std::unique_ptr<audio::AudioDevice> mAudio;
  std::unique_ptr<Clipboard> mClipboard;
  QuitFlag mQuit;
  PictureSummary mLastPicture;
  double mLastDrawTime = 0.0;  // game time of the last frame drawn
  bool mRegionFrames = true;
  bool mRegionFramesExact = true;
  bool mRedraw = true;
  bool mPaused = false;
  bool mScreenshotDone = false;
  int mExitCode = 0;
};

}  // namespace engine::app
