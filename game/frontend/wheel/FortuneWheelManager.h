#pragma once
// The reward wheel's behaviour, without its looks. The daily-reward window
// owns one, calls update() every frame while open, and draws what it reads:
// the wheel's angle, the two buttons, the countdown and the coin labels.
//
//   FortuneWheelManager wheel(loadWheelDefinition(defaultWheelFile()), ports, wallClock, random);
//   wheel.Init(); wheel.ShowPanel();
//   // each frame: wheel.update(time.deltaTimePrecise());
//   // spin button: if (wheel.TurnWheelButtonClick() == TurnOutcome::NotEnoughCoins) show the dialog
//
// States: ready → spinning (kSpinSeconds) → settling (kSettleSeconds) → ready.
// The free turn is due TimerMax* after the stored moment of the last one, so
// the wait survives restarts.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "frontend/wheel/FortuneWheelSector.h"
#include "frontend/wheel/FreeTurnTicks.h"

namespace game::wheel {

// What the wheel needs from the player's profile and the local store.
struct WheelPorts {
  std::function<int()> coins = [] { return 0; };
  std::function<void(int)> addCoins = [](int) {};
  std::function<void(int)> subtractCoins = [](int) {};
  // The stored LAST_FREE_TURN_TIME_NAME value, if any.
  std::function<std::optional<std::string>()> readLastFreeTurn = [] { return std::nullopt; };
  std::function<void(const std::string& ticks)> writeLastFreeTurn = [](const std::string&) {};
};

enum class TurnOutcome { FreeSpin, PaidSpin, NotEnoughCoins, Nothing };
enum class WheelButton { FreeTurn, PaidTurn };

struct ButtonState {
  WheelButton shown = WheelButton::FreeTurn;
  bool clickable = false;  // the enabled look goes with it
};

class FortuneWheelManager {
 public:
  static constexpr double kSettleSeconds = 2.0;
  static constexpr double kDeltaLabelSeconds = 1.5;
  static constexpr double kBalanceCountSeconds = 0.5;

  FortuneWheelManager(WheelDefinition definition, WheelPorts ports, const engine::WallClock& clock,
                      engine::Random& random);

  std::vector<FortuneWheelSector> Sectors;
  int TurnCost;
  int TimerMaxHours, TimerMaxMinutes, TimerMaxSeconds;
  bool IsPaidTurnEnabled, IsFreeTurnEnabled;
  // Raised when a spin stops, after the sector's coins were granted.
  std::function<void(int sectorIndex)> onSpinStopped;

  void Init();
  void ShowPanel() { mShown = true; }
  void ClosePanel() { mShown = false; }
  void update(double deltaTime);

  TurnOutcome TurnWheelButtonClick();
  bool TurnWheelForFree();
  // Refused without TurnCost coins.
  bool TurnWheelForCoins();
  void RewardCoins(int awardCoins);
  bool freeSpinIsReady();

  // --- what the window shows
  float wheelAngle() const { return mAngle; }
  bool isSpinning() const { return _isStarted; }
  bool isReady() const { return _isReady; }
  bool isFreeTurnAvailable() const { return _isFreeTurnAvailable; }
  ButtonState buttons() const;
  // Shown only with free turns; due() means the READY text.
  bool countdownShown() const { return IsFreeTurnEnabled; }
  const Countdown& countdown() const { return mCountdown; }
  // The balance label, counting toward the balance after a change.
  int balanceLabel() const { return mBalanceLabel; }
  int currentCoinsAmount() const { return _currentCoinsAmount; }
  // "+n" or "-n" while shown.
  const std::optional<std::string>& deltaCoinsText() const { return mDeltaText; }
  // The sector the current or last spin ends on; -1 before the first.
  int finalSectorIndex() const { return mFinalSector; }

 private:
  void SetNextFreeTime();
  bool TurnWheel(bool isFree);
  void refreshCountdown();
  void advanceSpin(double deltaTime);
  void stopSpin();
  void advanceLabels(double deltaTime);
  void countBalance();
  engine::WallClock::TimePoint::duration freeTurnWait() const;

  WheelPorts mPorts;
  const engine::WallClock& mClock;
  engine::Random& mRandom;

  bool mShown = false;
  bool _isStarted = false;
  bool _isReady = false;
  bool _isFreeTurnAvailable = false;
  float mAngle = 0.0f;
  float _startAngle = 0.0f;
  float _finalAngle = 0.0f;
  double _currentLerpRotationTime = 0.0;
  int mFinalSector = -1;
  std::optional<double> mSettleLeft;

  int _currentCoinsAmount = 1000;
  int _previousCoinsAmount = 0;
  int mBalanceLabel = 0;
  std::optional<double> mBalanceCountElapsed;
  std::optional<std::string> mDeltaText;
  std::optional<double> mDeltaHideLeft;

  engine::WallClock::TimePoint _nextFreeTurnTime;
  Countdown mCountdown;
};

}  // namespace game::wheel
