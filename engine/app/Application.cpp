#include "engine/app/Application.h"

#include <cmath>

#include "engine/app/PictureSummary.h"
#include "engine/app/SdlClipboard.h"
#include "engine/app/SdlInput.h"
#include "engine/audio/OpenAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/DrawingOrder.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/UiServices.h"

namespace engine::app {

namespace {

constexpr double kFrameBudget = 1.0 / 60.0;
// Ambient motion (a breathing glow) is drawn at most this often: smooth
// enough for a slow pulse, a quarter of the frames a full rate would draw.
constexpr double kAmbientFrameSeconds = 1.0 / 15.0;
// Around the ambient nodes' rectangles: antialiased edges and outlines reach
// a little past them.
constexpr float kAmbientMargin = 4.0f;
// Minimised or hidden, nothing is drawn and the world ticks at this pace:
// game time keeps going (a delta is capped well above it), timed calls come
// at most this late, and the processor rests.
constexpr double kPausedFrameBudget = 0.1;

std::string sdlError(const std::string& what) { return what + ": " + SDL_GetError(); }

}  // namespace

Application::Application(AppOptions options) : mOptions(std::move(options)) {
  if (mOptions.display == DisplayMode::Offscreen) mOptions.clock = ClockMode::Manual;
  mWorld = std::make_unique<World>(mOptions.clock);
  if (!openDisplay()) return;
  mText = std::make_unique<render::TextRenderer>();
  mCards =
      std::make_unique<render::CardTextures>(*mRenderer, mOptions.cacheFolder.value_or(render::defaultCacheFolder()));
  mPainter = std::make_unique<ui::Painter>(*mRenderer, *mText);

  mInput = std::make_unique<input::InputSystem>([this] { return render::drawingOrderRoots(*mWorld); });
  mInput->setClipboard(mClipboard.get());
  if (mVideoStarted) {
    SDL_StopTextInput();  // on only while an input field has focus
    mInput->onTextInputWanted([](bool wanted) { wanted ? SDL_StartTextInput() : SDL_StopTextInput(); });
  }
  ui::setInputSystem(mInput.get());
  ui::setClipboard(mClipboard.get());
  ui::setScreenCapture([this] { return captureFrame(); });

  audio::AudioOptions audioOptions;
  audioOptions.forceNull = mOptions.display != DisplayMode::Window;
  audioOptions.clock = &mWorld->clock();
  mAudio = audio::openAudioDevice(audioOptions);
  audio::setDefaultAudioDevice(mAudio.get());
}

Application::~Application() {
  if (ui::inputSystem() == mInput.get()) ui::setInputSystem(nullptr);
  if (ui::clipboard() == mClipboard.get()) ui::setClipboard(nullptr);
  ui::setScreenCapture(nullptr);
  if (mAudio) audio::setDefaultAudioDevice(nullptr);
  // Scenes go first: their components may hold textures, voices and the input focus.
  mWorld.reset();
  mInput.reset();
  mPainter.reset();
  mCards.reset();
  mText.reset();
  mRenderer.reset();
  mAudio.reset();
  if (mWindow != nullptr) SDL_DestroyWindow(mWindow);
  if (mVideoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Application::openDisplay() {
  if (mOptions.display == DisplayMode::Headless) {
    mRenderer = std::make_unique<render::NullRenderer>(mOptions.windowSize);
    mClipboard = std::make_unique<MemoryClipboard>();
    return true;
  }
  const bool software = mOptions.display == DisplayMode::Offscreen || !render::hasGraphicsDevice();
  if (mOptions.display == DisplayMode::Offscreen) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Nobody watches an offscreen window: no screen saver to hold off over D-Bus.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  }
  if (software) {
    // The window's pixels go straight to the display (X11 shared memory),
    // never through a GL texture: the same frames give the same pixels on
    // every machine, and no GL driver loads, with its threads.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  // One pointer: the first finger arrives as the mouse; further fingers are not followed.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    mError = sdlError("cannot start SDL video");
    return false;
  }
  mVideoStarted = true;
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
  mWindow = SDL_CreateWindow(mOptions.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             mOptions.windowSize.width, mOptions.windowSize.height, flags);
  if (mWindow == nullptr) {
    mError = sdlError("cannot open the window");
    return false;
  }
  SDL_SetWindowMinimumSize(mWindow, 320, 180);
  render::SdlRenderer::WindowOptions rendererOptions;
  rendererOptions.software = software;
  mRenderer = render::SdlRenderer::forWindow(*mWindow, rendererOptions);
  if (!mRenderer) {
    mError = sdlError("cannot create the renderer");
    return false;
  }
  mClipboard = std::make_unique<SdlClipboard>();
  return true;
}

Vec2 Application::windowToDesign(Vec2 windowPoint) const {
  if (mWindow == nullptr) return mRenderer->letterbox().toDesign(windowPoint);
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(mWindow, &width, &height);
  const render::PixelSize output = mRenderer->outputSize();
  // High-DPI screens have more pixels than points.
  const float sx = width > 0 ? static_cast<float>(output.width) / static_cast<float>(width) : 1.0f;
  const float sy = height > 0 ? static_cast<float>(output.height) / static_cast<float>(height) : 1.0f;
  return render::fitLetterbox(output).toDesign({windowPoint.x * sx, windowPoint.y * sy});
}

void Application::setPaused(bool paused) {
  if (paused == mPaused) return;
  mPaused = paused;
  if (paused) mInput->cancelPointer();
  mWorld->applicationPause(paused);
  mRedraw = true;
}

void Application::scrollAt(Vec2 designPoint, float amount) {
  Node* hit = mInput->raycast(designPoint);
  if (hit == nullptr) return;
  if (auto* list = hit->getComponentInParent<ui::ScrollList>()) list->scrollBy(amount);
}

void Application::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: mQuit.quit(); break;
    case SDL_APP_WILLENTERBACKGROUND: setPaused(true); break;
    case SDL_APP_DIDENTERFOREGROUND: setPaused(false); break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: setPaused(true); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          setPaused(false);
          mRedraw = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          mInput->releaseAll();  // not a pause: the table stays live behind another window
          break;
        case SDL_WINDOWEVENT_LEAVE: mInput->pointerLeave(); break;
        default:
          mRedraw = true;  // resized, exposed, moved to a screen of another density
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) {
        mInput->pointerDown(windowToDesign({static_cast<float>(event.button.x), static_cast<float>(event.button.y)}));
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) {
        mInput->pointerUp(windowToDesign({static_cast<float>(event.button.x), static_cast<float>(event.button.y)}));
      }
      break;
    case SDL_MOUSEMOTION:
      mInput->pointerMove(windowToDesign({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}));
      break;
    case SDL_MOUSEWHEEL: scrollAt(mInput->pointerPosition(), -event.wheel.preciseY * 40.0f); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: mInput->key(keyCodeOf(event.key.keysym.sym), event.type == SDL_KEYDOWN); break;
    case SDL_TEXTINPUT: mInput->textInput(event.text.text); break;
    default: break;
  }
}

void Application::drawIfChanged() {
  // Nobody sees a minimised or hidden window; showing it again redraws.
  if (mPaused) return;
  PictureSummary picture = summarizePicture(*mWorld);
  const double now = mWorld->time().time();
  const bool steadyChanged = mRedraw || picture.steady != mLastPicture.steady;
  const bool ambientDue =
      picture.ambient != mLastPicture.ambient && now - mLastDrawTime + kTimeEpsilon >= kAmbientFrameSeconds;
  if (!steadyChanged && !ambientDue) return;
  // Ambient motion alone changes the picture only where the ambient nodes
  // were and are now.
  const std::optional<render::RectF> region =
      steadyChanged ? std::nullopt : unite(mLastPicture.ambientBounds, picture.ambientBounds);
  mLastPicture = std::move(picture);
  mLastDrawTime = now;
  mRedraw = false;
  if (steadyChanged) mRegionFramesExact = true;  // a new picture: its region frames may come out exact
  if (region && mRegionFrames && mRegionFramesExact && drawRegion(region->expanded(kAmbientMargin))) return;
  mPainter->paintFrame(*mWorld, mOptions.background);
}

bool Application::drawRegion(const render::RectF& designRegion) {
  if (!mRenderer->beginRegionFrame(mOptions.background, designRegion)) return false;
  mPainter->draw(*mWorld);
  if (!mRenderer->regionFrameExact()) {
    // The whole frame drawn next covers this one before it is shown; until
    // the picture changes otherwise, its region frames would not be exact
    // either.
    mRegionFramesExact = false;
    return false;
  }
  mRenderer->endFrame();
  return true;
}

void Application::frame() {
  if (mVideoStarted) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handleEvent(event);
  }
  mInput->update();
  mWorld->tick();
  const bool shotDue =
      mOptions.screenshotFile && !mScreenshotDone && mWorld->time().time() + kTimeEpsilon >= mOptions.screenshotAfter;
  // The shot follows a whole frame of the same moment, as it does when every
  // frame is drawn: the renderer keeps a mesh it sees again as a picture, so
  // what the shot shows does not depend on which frames were skipped.
  if (shotDue) mRedraw = true;
  drawIfChanged();
  if (shotDue) {
    mScreenshotDone = true;
    if (!saveScreenshot(*mOptions.screenshotFile)) mExitCode = 1;
    mQuit.quit();
  }
}

void Application::advance(double seconds) {
  ManualClock* clock = mWorld->manualClock();
  if (clock == nullptr) throw std::logic_error("Application::advance needs the manual clock");
  const auto frames = static_cast<std::uint64_t>(std::llround(seconds / kFrameSeconds));
  for (std::uint64_t i = 0; i < frames && !mQuit.requested(); ++i) {
    clock->advanceBy(kFrameSeconds);
    if (ManualWallClock* wall = mWorld->manualWallClock()) {
      wall->advanceBy(std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::duration<double>(kFrameSeconds)));
    }
    frame();
  }
}

void Application::waitForNextFrame(std::uint64_t frameStart) {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const double budget = mPaused ? kPausedFrameBudget : kFrameBudget;
  const double left = budget - static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / frequency;
  // Rounded up: a wait rounded down to 0 ms would return at once and turn
  // the last millisecond of every frame into a busy loop.
  const int milliseconds = static_cast<int>(std::ceil(left * 1000.0));
  if (milliseconds <= 0) return;
  // The thread sleeps in the wait; an event (input, the window shown again)
  // ends it early and is answered at once.
  if (mVideoStarted) {
    SDL_WaitEventTimeout(nullptr, milliseconds);
  } else {
    SDL_Delay(static_cast<Uint32>(milliseconds));
  }
}

int Application::run() {
  if (!ok()) return 1;
  while (!mQuit.requested()) {
    if (mWorld->manualClock() != nullptr) {
      advance(kFrameSeconds);
      continue;
    }
    const std::uint64_t start = SDL_GetPerformanceCounter();
    frame();
    waitForNextFrame(start);
  }
  mWorld->applicationQuit();
  return mExitCode;
}

render::SurfacePtr Application::captureFrame() {
  mRenderer->beginFrame(mOptions.background);
  mPainter->draw(*mWorld);
  render::SurfacePtr pixels = mRenderer->readPixels();
  mRenderer->endFrame();
  mLastPicture = summarizePicture(*mWorld);
  mLastDrawTime = mWorld->time().time();
  return pixels;
}

bool Application::saveScreenshot(const std::filesystem::path& file) {
  render::SurfacePtr pixels = captureFrame();
  if (!pixels) {
    log::warning("this renderer keeps no pixels to write to " + file.string());
    return false;
  }
  return render::savePng(*pixels, file);
}

}  // namespace engine::app
