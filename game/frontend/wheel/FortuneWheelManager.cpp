/*
 * Drives the wheel from update(): a turn fixes the winning sector and takes its cost or stores the
 * free-turn moment at once, advanceSpin turns the angle toward that sector, stopSpin grants the
 * coins, and a settling delay makes the wheel ready again. Init must come first, because the wheel
 * starts out not ready and refuses turns. The ports hold the real balance; _currentCoinsAmount is
 * a copy taken in Init and changed alongside it, and the labels count from that copy.
 */
#include "frontend/wheel/FortuneWheelManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "frontend/wheel/WheelMath.h"

namespace game::wheel {
namespace {

// "+300" or "-300" (built by append: GCC 12 warns falsely on "-" + text).
std::string signedAmount(char sign, int amount) {
  std::string text(1, sign);
  text.append(std::to_string(amount));
  return text;
}

}  // namespace

FortuneWheelManager::FortuneWheelManager(WheelDefinition definition, WheelPorts ports, const engine::WallClock& clock,
                                         engine::Random& random)
    : Sectors(std::move(definition.Sectors)),
      TurnCost(definition.TurnCost),
      TimerMaxHours(definition.TimerMaxHours),
      TimerMaxMinutes(definition.TimerMaxMinutes),
      TimerMaxSeconds(definition.TimerMaxSeconds),
      IsPaidTurnEnabled(definition.IsPaidTurnEnabled),
      IsFreeTurnEnabled(definition.IsFreeTurnEnabled),
      mPorts(std::move(ports)),
      mClock(clock),
      mRandom(random) {}

void FortuneWheelManager::Init() {
  _isReady = true;
  _currentCoinsAmount = mPorts.coins();
  _previousCoinsAmount = _currentCoinsAmount;
  mBalanceLabel = _currentCoinsAmount;
  if (!IsFreeTurnEnabled) return;
  SetNextFreeTime();
  // The first free turn comes one wait after the wheel is first opened.
  if (!mPorts.readLastFreeTurn()) mPorts.writeLastFreeTurn(ticksText(mClock.now()));
}

engine::WallClock::TimePoint::duration FortuneWheelManager::freeTurnWait() const {
  return std::chrono::hours(TimerMaxHours) + std::chrono::minutes(TimerMaxMinutes) +
         std::chrono::seconds(TimerMaxSeconds);
}

// Counts the wait from the stored moment, or from now when nothing readable is stored. It also
// clears the available flag, which refreshCountdown sets again on a later update while the panel
// is shown.
void FortuneWheelManager::SetNextFreeTime() {
  mCountdown = countdownFor(freeTurnWait());
  std::optional<engine::WallClock::TimePoint> last;
  if (const std::optional<std::string> stored = mPorts.readLastFreeTurn()) last = momentFromTicks(*stored);
  _nextFreeTurnTime = last.value_or(mClock.now()) + freeTurnWait();
  _isFreeTurnAvailable = false;
}

bool FortuneWheelManager::freeSpinIsReady() {
  SetNextFreeTime();
  return mClock.now() >= _nextFreeTurnTime;
}

void FortuneWheelManager::update(double deltaTime) {
  if (IsFreeTurnEnabled) refreshCountdown();
  if (_isStarted) advanceSpin(deltaTime);
  // This runs after advanceSpin, so the frame that stops the spin already counts toward settling.
  if (mSettleLeft) {
    *mSettleLeft -= deltaTime;
    if (*mSettleLeft <= engine::kTimeEpsilon) {
      mSettleLeft.reset();
      _isReady = true;
    }
  }
  advanceLabels(deltaTime);
}

ButtonState FortuneWheelManager::buttons() const {
  if (_isFreeTurnAvailable) return {WheelButton::FreeTurn, true};
  if (!IsPaidTurnEnabled) return {WheelButton::FreeTurn, false};
  // Settling is not reflected here: a click during it reaches TurnWheel, which refuses, and the
  // outcome is Nothing.
  return {WheelButton::PaidTurn, !_isStarted && mPorts.coins() >= TurnCost};
}

void FortuneWheelManager::refreshCountdown() {
  // Once a free turn is available the countdown stays as it is until SetNextFreeTime starts a new
  // wait.
  if (!mShown || _isFreeTurnAvailable) return;
  mCountdown = countdownFor(_nextFreeTurnTime - mClock.now());
  // Parts of a second are cut off, so 0.9 seconds left already counts as due, and so does a moment
  // in the past.
  if (mCountdown.due()) _isFreeTurnAvailable = true;
}

TurnOutcome FortuneWheelManager::TurnWheelButtonClick() {
  if (_isFreeTurnAvailable) return TurnWheelForFree() ? TurnOutcome::FreeSpin : TurnOutcome::Nothing;
  if (!IsPaidTurnEnabled) return TurnOutcome::Nothing;
  // Checked before readiness, so a click without enough coins gives NotEnoughCoins even while the
  // wheel spins.
  if (mPorts.coins() < TurnCost) return TurnOutcome::NotEnoughCoins;
  return TurnWheelForCoins() ? TurnOutcome::PaidSpin : TurnOutcome::Nothing;
}

bool FortuneWheelManager::TurnWheelForFree() { return TurnWheel(true); }

bool FortuneWheelManager::TurnWheelForCoins() {
  if (mPorts.coins() < TurnCost) return false;
  return TurnWheel(false);
}

bool FortuneWheelManager::TurnWheel(bool isFree) {
  // A refusal comes before any change, so a click during a spin or settling costs nothing.
  if (!_isReady || Sectors.empty()) return false;
  _currentLerpRotationTime = 0.0;
  const int count = static_cast<int>(Sectors.size());
  mFinalSector = sectorForNumber(Sectors, drawNumber(mRandom, totalWeight(Sectors)));
  // With 12 sectors, index 2 gives 30 * 3 + 1800 = 1890 degrees.
  _finalAngle = static_cast<float>(spinTargetAngle(mFinalSector, count));
  _isStarted = true;
  _isReady = false;
  _previousCoinsAmount = _currentCoinsAmount;
  if (isFree) {
    // Written first, because SetNextFreeTime reads the stored moment back to start the new wait.
    mPorts.writeLastFreeTurn(ticksText(mClock.now()));
    SetNextFreeTime();
    return true;
  }
  // The copy and the profile change together; countBalance then runs the label down from the
  // amount saved above.
  _currentCoinsAmount -= TurnCost;
  mPorts.subtractCoins(TurnCost);
  mDeltaText = signedAmount('-', TurnCost);
  mDeltaHideLeft = kDeltaLabelSeconds;
  countBalance();
  return true;
}

void FortuneWheelManager::advanceSpin(double deltaTime) {
  _currentLerpRotationTime += deltaTime;
  if (_currentLerpRotationTime <= kSpinSeconds && mAngle != _finalAngle) {
    mAngle = spinAngle(_startAngle, _finalAngle, _currentLerpRotationTime);
    return;
  }
  stopSpin();
}

void FortuneWheelManager::stopSpin() {
  _currentLerpRotationTime = kSpinSeconds;
  // The last frame may fall just short of the end; rest exactly on the sector.
  mAngle = _finalAngle;
  _isStarted = false;
  // Whole turns are dropped for the next start: 1890 becomes 90.
  _startAngle = std::fmod(_finalAngle, 360.0f);
  RewardCoins(Sectors[static_cast<std::size_t>(mFinalSector)].RewardValue);
  if (onSpinStopped) onSpinStopped(mFinalSector);
  mSettleLeft = kSettleSeconds;
}

void FortuneWheelManager::RewardCoins(int awardCoins) {
  // Counting starts from the number on show: after a 300 turn from 1000 the label stands at 700,
  // and a reward of 200 takes it to 900.
  _previousCoinsAmount = mBalanceLabel;
  _currentCoinsAmount += awardCoins;
  mDeltaText = signedAmount('+', awardCoins);
  // A gain has no hide timer, so its text stays until another change replaces it, and a timer left
  // from a cost cannot remove it.
  mDeltaHideLeft.reset();
  countBalance();
  mPorts.addCoins(awardCoins);
}

void FortuneWheelManager::countBalance() { mBalanceCountElapsed = 0.0; }

void FortuneWheelManager::advanceLabels(double deltaTime) {
  if (mDeltaHideLeft) {
    *mDeltaHideLeft -= deltaTime;
    if (*mDeltaHideLeft <= engine::kTimeEpsilon) {
      mDeltaHideLeft.reset();
      mDeltaText.reset();
    }
  }
  if (!mBalanceCountElapsed) return;
  *mBalanceCountElapsed += deltaTime;
  if (*mBalanceCountElapsed >= kBalanceCountSeconds - engine::kTimeEpsilon) {
    mBalanceCountElapsed.reset();
    _previousCoinsAmount = _currentCoinsAmount;
    mBalanceLabel = _currentCoinsAmount;
    return;
  }
  // The factor 2 brings the label to the balance in half the time, and it rests there for the
  // remainder. From 1000 to 700, the label reads 850 after 0.125 seconds and 700 from 0.25 on.
  const double fraction = std::min(1.0, 2.0 * *mBalanceCountElapsed / kBalanceCountSeconds);
  mBalanceLabel = _previousCoinsAmount + static_cast<int>((_currentCoinsAmount - _previousCoinsAmount) * fraction);
}

}  // namespace game::wheel
