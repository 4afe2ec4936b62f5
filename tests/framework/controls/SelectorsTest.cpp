// The value model of the value controls: clamping, events, resets, the smoothed shown position, pauses,
// ruler steps, endless ranges, the highlight animation and streaming.
#include "Selectors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Clock.h"
#include "FormReader.h"
#include "FormWriter.h"
#include "SelectorFixtures.h"

using namespace fixtures;

namespace {

// Together these bounds span 4294967295, which does not fit in 32 signed bits, so cases built on
// them catch a length or distance computed in int32_t.
constexpr int32_t IntMin = std::numeric_limits<int32_t>::min(), IntMax = std::numeric_limits<int32_t>::max();

TEST_F(SelectorTest, ValuesAreClampedToTheRangeAndMinWinsOverALowerMax) {
  struct TCase {
    int32_t Min, Max, Written, Expected;
  };
  for (const TCase& C : {TCase{0, 100, 150, 100}, TCase{0, 100, -5, 0}, TCase{-12, 12, 7, 7},
                         TCase{10, 0, 5, 10}, TCase{10, 0, -3, 10}, TCase{IntMin, IntMax, IntMax, IntMax},
                         TCase{5, 5, IntMin, 5}}) {
    TCustomSelector S(nullptr);
    S.SetMin(C.Min);
    S.SetMax(C.Max);
    S.SetValue(C.Written);
    EXPECT_EQ(S.Value(), C.Expected) << C.Min << ".." << C.Max << " <- " << C.Written;
  }
}

// Three conditions must meet for an event: the change comes through ChangeValue with true, and the
// value after clamping differs from the old one. So 500 fires as 100, and the following 100 stays
// silent.
TEST_F(SelectorTest, OnlyAUserChangeOfTheValueFiresOnChange) {
  TBaseVectorWheel* W = Shown();
  W->SetValue(40);
  W->ChangeValue(40, true);
  EXPECT_EQ(Events.Changes, 0) << "written by code, then the same value again";
  W->ChangeValue(41, true);
  W->ChangeValue(500, true);
  W->ChangeValue(100, true);
  EXPECT_EQ(Events.Changes, 2) << "41, then 100 (500 clamped); 100 again is no change";
  EXPECT_EQ(Events.Releases, 0);
}

// A release reports that a reset took place, a change that it moved the value. With the value
// already at its default of 30 there is a release without a change, while a default of 500 is
// clamped to 100 and gives both.
TEST_F(SelectorTest, AResetRestoresTheDefaultAndReleasesOnlyWithADefault) {
  struct TCase {
    int32_t Default, Start, Value;
    int Changes, Releases;
  };
  for (const TCase& C : {TCase{TCustomSelector::NoDefault, 30, 30, 0, 0}, TCase{0, 30, 0, 1, 1},
                         TCase{30, 30, 30, 0, 1}, TCase{500, 30, 100, 1, 1}}) {
    TBaseVectorWheel* W = Shown();
    W->SetValue(C.Start);
    W->SetDefaultValue(C.Default);
    // Clearing just before the reset keeps whatever the setup or an earlier case counted out of
    // the expected numbers.
    Events = {};
    Events.Attach(W);
    W->ResetToDefault();
    EXPECT_EQ(W->Value(), C.Value) << C.Default;
    EXPECT_EQ(Events.Changes, C.Changes) << C.Default;
    EXPECT_EQ(Events.Releases, C.Releases) << C.Default;
  }
}

// NormFactor divides by Max - Min, WheelNormFactor on an endless range by the number of values.
// For 0..9 that is 1/9 against 1/10. A single endless value gives 0 and 1, since there is one
// value but no distance; an inverted range gives 0 for both instead of a negative factor.
TEST_F(SelectorTest, NormalisationFactorsAreZeroForEmptyOrInvertedRanges) {
  struct TCase {
    int32_t Min, Max;
    bool Endless;
    double Norm, WheelNorm;
  };
  for (const TCase& C : {TCase{0, 100, false, 0.01, 0.01}, TCase{0, 9, true, 1.0 / 9, 0.1},
                         TCase{5, 5, false, 0, 0}, TCase{5, 5, true, 0, 1}, TCase{10, 0, false, 0, 0},
                         TCase{10, 0, true, 0, 0}, TCase{IntMin, IntMax, false, 1 / 4294967295.0, 1 / 4294967295.0}}) {
    TBaseVectorWheel* W = Shown(C.Min, C.Max);
    if (C.Endless) W->SetOptions({wwEndless});
    EXPECT_DOUBLE_EQ(W->NormFactor(), C.Norm) << C.Min << ".." << C.Max;
    EXPECT_DOUBLE_EQ(W->WheelNormFactor(), C.WheelNorm) << C.Min << ".." << C.Max;
    // On an inverted range this write ends at Min, and with a factor of 0 the shown position still
    // has to be a number within 0..1.
    W->SetValue(C.Max);
    EXPECT_GE(W->ShownPosition(), 0);
    EXPECT_LE(W->ShownPosition(), 1);
  }
}

TEST_F(SelectorTest, AnEndlessRangeTakesValuesModuloItsLength) {
  struct TCase {
    int32_t Min, Max;
    // The written value is 64 bits wide, so a sum beyond int32_t can be wrapped without being cut
    // first: 2^40 is 1099511627776, which ends in 6.
    int64_t Written;
    int32_t Expected;
  };
  for (const TCase& C : {TCase{0, 9, 10, 0}, TCase{0, 9, -1, 9}, TCase{0, 9, 25, 5}, TCase{-5, 4, 5, -5},
                         TCase{0, 9, int64_t{1} << 40, 6}, TCase{10, 0, 3, 10}, TCase{0, 0, 7, 0}}) {
    TBaseVectorWheel* W = Shown(C.Min, C.Max);
    W->SetOptions({wwEndless});
    W->ChangeValueWrapped(C.Written, true, true);
    EXPECT_EQ(W->Value(), C.Expected) << C.Min << ".." << C.Max << " <- " << C.Written;
  }
}

// --- the shown position ---

TEST_F(SelectorTest, ASmoothedValueApproachesItsPositionOnTheTimerAndEndsExactlyThere) {
  // The value changes at once while the shown position trails behind it, moved by timer ticks
  // alone.
  TBaseVectorWheel* W = Shown();
  W->SetOptions({wwSmoothing});
  W->SetValue(100);
  ASSERT_TRUE(W->Smoothing());
  EXPECT_EQ(W->ShownPosition(), 0);
  Timer.Tick(0);
  EXPECT_EQ(W->ShownPosition(), 0) << "no frame due";
  Timer.Tick(2);
  // Each frame leaves this share of the remaining distance, so two frames leave its square. The
  // result depends on the number of frames passed to Tick, not on the number of calls.
  const double Left = 1 - SmoothingCoeff;
  EXPECT_NEAR(W->ShownPosition(), 1 - Left * Left, 1e-12) << "one share of the distance per frame";
  // The cap ends the loop if smoothing fails to settle, so the test then fails on its expectations
  // instead of hanging.
  int Ticks = 0;
  while (W->Smoothing() && Ticks < 1000) Timer.Tick(), ++Ticks;
  // An exact comparison is intended: shares of a distance alone would only come near 1, so the
  // last step has to set the target itself and then take the wheel off the timer.
  EXPECT_EQ(W->ShownPosition(), 1);
  EXPECT_FALSE(Timer.HasObject(W));
  // 128 * 1.07421875 ms to 1 %: 0.0005 of the way is left after about 2.2 times that.
  EXPECT_NEAR(Ticks * 16, 128 * 1.07421875 * std::log(0.0005) / std::log(0.01), 32);
}

// Each case removes one condition that smoothing needs. The shown position must then follow the
// value immediately, because no tick would come to move it later.
TEST_F(SelectorTest, TheShownPositionJumpsWhenSmoothingCannotRun) {
  struct TCase {
    const char* Why;
    bool Smoothing;
    int32_t Factor;
    bool Visible, Timer, Masked;
  };
  for (const TCase& C : {TCase{"option off", false, 128, true, true, false},
                         TCase{"factor 0", true, 0, true, true, false},
                         TCase{"hidden", true, 128, false, true, false},
                         TCase{"no timer", true, 128, true, false, false},
                         TCase{"smoothing masked", true, 128, true, true, true}}) {
    // The factor and the timer are set in every pass, as the factor 0 and the missing timer of
    // earlier cases would otherwise carry over and hide the condition under test.
    SetSmoothingFactor(C.Factor);
    UseSharedAnimTimer(C.Timer ? &Timer : nullptr);
    TBaseVectorWheel* W = Shown();
    W->SetVisible(C.Visible);
    W->SetOptions(C.Smoothing ? TWheelOptions{wwSmoothing} : TWheelOptions{});
    // The last argument permits smoothing for this one change. Passing false makes the position
    // jump while wwSmoothing stays in the options, which the last check of the loop confirms.
    W->ChangeValueWrapped(25, false, !C.Masked);
    EXPECT_EQ(W->ShownPosition(), 0.25) << C.Why;
    EXPECT_FALSE(W->Smoothing()) << C.Why;
    EXPECT_TRUE(W->Options().Contains(wwSmoothing) == C.Smoothing) << C.Why;
  }
  EXPECT_TRUE(Timer.Steps.empty());
}

// The range has 100 values, so 95 shows at 0.95 and 5 at 0.05. Forward across the wrap that is
// 0.1, backward 0.9. The first frame therefore adds a share of 0.1 and folds the sum back below 1.
TEST_F(SelectorTest, AnEndlessRangeSmoothsTheShortWayRound) {
  TBaseVectorWheel* W = Shown(0, 99);
  W->SetOptions({wwEndless});
  W->SetValue(95);
  // Smoothing is switched on after 95 is written, so that the position already stands at 0.95 when
  // the movement to 5 starts.
  W->SetOptions({wwEndless, wwSmoothing});
  W->SetValue(5);
  Timer.Tick();
  const double P = W->ShownPosition();
  EXPECT_TRUE(P > 0.95 || P < 0.05) << P;
  EXPECT_NEAR(P, std::fmod(0.95 + 0.1 * SmoothingCoeff, 1.0), 1e-9);
  // Stopping early finishes the movement: the position goes to the value's own place and the timer
  // entry is removed.
  W->StopSmoothing();
  EXPECT_EQ(W->ShownPosition(), 0.05);
  EXPECT_TRUE(Timer.Steps.empty());
}

// Reading adds wwSmoothing by itself once the range exceeds 32, even though the text says Options
// = []. The cases 32 and 33 sit on both sides of that limit.
TEST_F(SelectorTest, AWheelReadWithALargeRangeSmoothsEvenWithoutTheOption) {
  RegisterSelectorClasses();
  struct TCase {
    int32_t Max;
    bool Smooths;
  };
  for (const TCase& C : {TCase{32, false}, TCase{33, true}}) {
    TComponent Form(nullptr);
    auto* W = new TBaseVectorWheel(&Form);
    ReadComponent(u"object W: TBaseVectorWheel\n Max = " + std::u16string(C.Max == 32 ? u"32" : u"33") +
                      u"\n Value = 20\n Options = []\nend",
                  W, u"Wheel");
    EXPECT_EQ(W->Options().Contains(wwSmoothing), C.Smooths) << C.Max;
    EXPECT_DOUBLE_EQ(W->ShownPosition(), 20.0 / C.Max) << "brought up to date once read";
    delete W;
  }
}

// --- pauses, ruler steps and drags ---

TEST_F(SelectorTest, ThePauseOptionMakesTheDefaultTheOnlyPause) {
  TBaseVectorWheel* W = Shown(-12, 12);
  W->SetDefaultValue(3);
  // A default value alone makes no pause; wwPause has to be set as well, and from then on the
  // pause follows later changes of the default.
  EXPECT_TRUE(W->Pauses().empty());
  W->SetOptions({wwPause});
  EXPECT_EQ(W->Pauses(), std::vector<int32_t>{3});
  W->SetDefaultValue(0);
  EXPECT_EQ(W->Pauses(), std::vector<int32_t>{0});
  W->SetRulerBigSteps(2);
  EXPECT_EQ(W->Pauses(), std::vector<int32_t>{0}) << "without ruler pauses the ruler leaves them alone";
}

// Small divides each big step, so 8 big steps of 4 give 8 * 4 + 1 = 33 ticks, 9 of them big.
// Without big steps the small ones divide the whole range, and negative counts act as 0. The table
// stops at 65536 steps, hence 65537 ticks for huge settings.
TEST_F(SelectorTest, TheRulerHasASmallAndBigTickTable) {
  struct TCase {
    int32_t Big, Small;
    size_t Ticks;
    int BigTicks;
  };
  for (const TCase& C : {TCase{8, 4, 33, 9}, TCase{4, 0, 5, 5}, TCase{0, 3, 4, 0}, TCase{0, 0, 0, 0},
                         TCase{-5, -5, 0, 0}, TCase{1, 1, 2, 2}, TCase{IntMax, IntMax, 65537, 2},
                         TCase{IntMax, 1, 65537, 65537}}) {
    TBaseVectorWheel* W = Shown();
    W->SetRulerSmallSteps(C.Small);
    W->SetRulerBigSteps(C.Big);
    const auto& Steps = W->RulerSteps();
    ASSERT_EQ(Steps.size(), C.Ticks) << C.Big << " x " << C.Small;
    int BigTicks = 0;
    // The sign of Size tells the two kinds apart: big ticks carry a negative size.
    for (const TRulerStep& S : Steps) BigTicks += S.Size < 0;
    EXPECT_EQ(BigTicks, C.BigTicks) << C.Big << " x " << C.Small;
    // With no steps set the table is empty, and front() or back() on it would be undefined.
    if (!Steps.empty()) {
      EXPECT_EQ(Steps.front().Position, 0);
      EXPECT_EQ(Steps.back().Position, 1);
    }
  }
}

// Ticks are rounded to values. In 0..10 with 3 big steps they fall on 3.33 and 6.67, giving 3 and
// 7; with 2 small steps in each, 1.67, 5 and 8.33 add 2, 5 and 8. The ends are left out, except
// that an endless range includes its start: 0..7 has 8 values, so 4 steps give 0, 2, 4 and 6.
TEST_F(SelectorTest, RulerPausesLieStrictlyInsideTheRangeAtTheTicksValues) {
  struct TCase {
    TWheelOptions Options;
    int32_t Min, Max, Big, Small;
    std::vector<int32_t> Pauses;
  };
  for (const TCase& C : {TCase{{wwRulerPauses}, 0, 192, 4, 0, {48, 96, 144}},
                         TCase{{wwRulerPauses}, 0, 10, 3, 2, {3, 7}},
                         TCase{{wwRulerPauses_Small}, 0, 10, 3, 2, {2, 3, 5, 7, 8}},
                         TCase{{wwRulerPauses, wwEndless}, 0, 7, 4, 1, {0, 2, 4, 6}},
                         TCase{{wwRulerPauses}, 5, 5, 4, 1, {}}, TCase{{wwRulerPauses}, 9, 0, 4, 1, {}}}) {
    TBaseVectorWheel* W = Shown(C.Min, C.Max);
    W->SetOptions(C.Options);
    W->SetRulerSmallSteps(C.Small);
    W->SetRulerBigSteps(C.Big);
    EXPECT_EQ(W->Pauses(), C.Pauses) << C.Min << ".." << C.Max << " " << C.Big << " x " << C.Small;
  }
  TBaseVectorWheel* W = Shown(0, 10);
  W->SetOptions({wwRulerPauses});
  W->SetRulerSmallSteps(1);
  W->SetRulerBigSteps(3);
  // The first big tick lies at 10 / 3 = 3.33 and stands for the value 3, so it is drawn at 3 / 10.
  EXPECT_FLOAT_EQ(W->RulerSteps()[1].Position, 0.3f) << "the tick snaps to the value it stands for";
}

// Drags as the pointer input makes them: unit motion along the drag axis.
struct TDrag {
  double Pixels;
  int32_t Value;
};

// From -1, 16 pixels are 64 units and reach 0. The next 19 + 1 pixels use up the 80 units of the
// pause. Then 7 pixels make 28 units, under the half step of 32, and 9 more complete 64 units and
// reach 1. The pause's width lies on the upper side, so downwards 9 pixels, or 36 units, already
// round to -1.
TEST_F(SelectorTest, APauseHoldsADragForItsWidthAndIsLeftAtOnceDownwards) {
  TBaseVectorWheel* W = Shown(-12, 12);
  W->SetMoveSpeed(1);
  W->SetSlowMotionDiv(4);
  W->SetPauses({0});
  W->SetValue(-1);
  W->BeginValueDrag();
  // One pixel of normal motion is 4 units, a value step 64 units, the pause 80 units (20 pixels).
  for (const TDrag& D : {TDrag{16, 0}, TDrag{19, 0}, TDrag{1, 0}, TDrag{7, 0}, TDrag{9, 1}}) {
    W->DragBy({}, D.Pixels);
    EXPECT_EQ(W->Value(), D.Value) << "after " << D.Pixels;
  }
  // The value is placed on the pause before the drag begins, because the beginning of the drag
  // determines whether it started on one.
  W->SetValue(0);
  W->BeginValueDrag();
  EXPECT_TRUE(W->StartedOnPause);
  W->DragBy({}, -9);
  EXPECT_EQ(W->Value(), -1) << "just over half a step down leaves the pause";
}

TEST_F(SelectorTest, SlowMotionIsFinerAndAPreciseDragIgnoresPauses) {
  TBaseVectorWheel* W = Shown(-12, 12);
  W->SetMoveSpeed(1);
  W->SetPauses({0});
  W->SetValue(-1);
  // Precise is set before the drag starts, so the pause at 0 has no hold on any part of it.
  W->Precise = true;
  W->BeginValueDrag();
  W->DragBy({ssCtrl}, 31);
  EXPECT_EQ(W->Value(), -1) << "31 slow pixels are just under half a step";
  // Movement too small to change the value is kept between calls: 31 + 33 slow pixels make the 64
  // units of one step.
  W->DragBy({ssCtrl}, 33);
  EXPECT_EQ(W->Value(), 0);
  W->DragBy({}, 16);
  EXPECT_EQ(W->Value(), 1) << "no pause held the drag";
}

// At speed 16 one pixel is one value, and the range has 10. From 5, -6 gives -1 and wraps to 9;
// -1000000 is a multiple of 10 and stays at 9; -31 gives -22, which wraps to 8.
TEST_F(SelectorTest, AnEndlessDragKeepsWrappingBothWays) {
  TBaseVectorWheel* W = Shown(0, 9);
  W->SetOptions({wwEndless});
  W->SetMoveSpeed(16);
  W->SetValue(8);
  W->BeginValueDrag();
  for (const TDrag& D : {TDrag{1, 9}, TDrag{1, 0}, TDrag{25, 5}, TDrag{-6, 9}, TDrag{-1e6, 9}, TDrag{-31, 8}}) {
    W->DragBy({}, D.Pixels);
    EXPECT_EQ(W->Value(), D.Value) << "after " << D.Pixels;
  }
}

// The settings cover an inverted range, a divisor of 0 or below, the full 32-bit span, and
// movements that are huge, infinite or not a number. Each runs bounded and endless, and the value
// must end inside the range.
TEST_F(SelectorTest, AbsurdDragSettingsNeitherDivideByZeroNorHang) {
  struct TCase {
    int32_t Min, Max, MoveSpeed, SlowMotionDiv;
    double Delta;
  };
  for (const TCase& C : {TCase{10, 0, 32, 0, 5}, TCase{IntMin, IntMax, IntMax, 1000, 1e300},
                         TCase{0, 9, -32, -4, 3}, TCase{0, 9, 32, 4, NAN}, TCase{0, 9, 32, 4, INFINITY}}) {
    for (bool Endless : {false, true}) {
      TBaseVectorWheel* W = Shown(C.Min, C.Max);
      W->SetOptions(Endless ? TWheelOptions{wwEndless} : TWheelOptions{});
      W->SetMoveSpeed(C.MoveSpeed);
      W->SetSlowMotionDiv(C.SlowMotionDiv);
      W->SetPauses({C.Min, C.Max});
      W->BeginValueDrag();
      W->DragBy({}, C.Delta);
      W->WheelStep(8);
      int32_t Interval = 30;
      // IntMin has no positive counterpart in int32_t, so a distance taken by plain negation would
      // overflow here. However far the pointer is, the repeat interval must not drop below 1.
      W->HotSide = IntMin;
      W->RepeatStep(Interval);
      EXPECT_GE(Interval, 1);
      EXPECT_GE(W->SlowMotionDiv(), 1);
      EXPECT_LE(W->SlowMotionDiv(), 256);
      // The bounds are sorted first because std::clamp requires its lower bound not to exceed the
      // upper one, which the 10..0 case would break.
      EXPECT_EQ(W->Value(), std::clamp(W->Value(), std::min(C.Min, C.Max), std::max(C.Min, C.Max)));
    }
  }
}

// --- wheel and hot-side steps ---

TEST_F(SelectorTest, WheelStepsMoveBySpeedAndStopAtTheFirstPauseCrossed) {
  struct TCase {
    int32_t MoveSpeed, Start, Amount;
    std::vector<int32_t> Pauses;
    int32_t Expected;
  };
  // A step is MoveSpeed * Amount / 16, but at least one value: 32 * 8 / 16 moves 50 to 66, while 1
  // * 8 / 16 still moves by 1. Going up from 50, the pause at 55 stops the step before 60 is
  // considered; going down, 45 does. A pause at the starting value does not hold it.
  for (const TCase& C : {TCase{1, 50, 8, {}, 51}, TCase{1, 50, -4, {}, 49}, TCase{1, 50, 16, {}, 51},
                         TCase{32, 50, 8, {}, 66}, TCase{32, 50, 4, {}, 58}, TCase{32, 50, 16, {}, 82},
                         TCase{32, 50, 8, {55, 60}, 55}, TCase{32, 50, -8, {20, 40, 45}, 45},
                         TCase{32, 50, 8, {50}, 66}, TCase{32, 90, 8, {}, 100}}) {
    TBaseVectorWheel* W = Shown();
    W->SetMoveSpeed(C.MoveSpeed);
    W->SetPauses(C.Pauses);
    W->SetValue(C.Start);
    W->WheelStep(C.Amount);
    EXPECT_EQ(W->Value(), C.Expected) << C.MoveSpeed << " " << C.Start << " " << C.Amount;
  }
  TBaseVectorWheel* W = Shown(0, 9);
  W->SetOptions({wwEndless});
  W->SetMoveSpeed(1);
  W->SetValue(9);
  W->WheelStep(8);
  EXPECT_EQ(W->Value(), 0);
}

// The search looks strictly past the current value, so from 60 the pause at 60 is not found again.
// A bounded range then goes to its end, an endless one to the pause at the other end of the list.
// An endless range without pauses has nowhere to go and keeps its value.
TEST_F(SelectorTest, SteppingToAPauseRunsOffTheListToTheEndsOrRoundIt) {
  struct TCase {
    bool Endless;
    std::vector<int32_t> Pauses;
    int32_t Start, Direction, Expected;
  };
  for (const TCase& C : {TCase{false, {}, 50, 1, 100}, TCase{false, {}, 50, -1, 0},
                         TCase{false, {20, 60}, 50, 1, 60}, TCase{false, {20, 60}, 50, -1, 20},
                         TCase{false, {20, 60}, 60, 1, 100}, TCase{true, {20, 60}, 60, 1, 20},
                         TCase{true, {20, 60}, 20, -1, 60}, TCase{true, {}, 50, 1, 50}}) {
    TBaseVectorWheel* W = Shown();
    if (C.Endless) W->SetOptions({wwEndless});
    W->SetPauses(C.Pauses);
    W->SetValue(C.Start);
    W->StepToPause(C.Direction);
    EXPECT_EQ(W->Value(), C.Expected) << C.Start << " " << C.Direction;
  }
}

TEST_F(SelectorTest, HotSideStepsRepeatSlowlyOnSmallRangesAndStopAtTheValueUnderThePointer) {
  struct TCase {
    int32_t Max, First, Period;
  };
  for (const TCase& C : {TCase{32, 240, 60}, TCase{33, 30, 30}, TCase{IntMax, 30, 30}}) {
    TBaseVectorWheel* W = Shown(0, C.Max);
    // The argument selects the delay before the first repeat; with 0 it is the period afterwards.
    // Up to a range of 32 these differ, so a short press moves a small range by one step.
    EXPECT_EQ(W->GetRepeatInterval(1), C.First) << C.Max;
    EXPECT_EQ(W->GetRepeatInterval(0), C.Period) << C.Max;
  }
  TBaseVectorWheel* W = Shown();
  W->SetValue(10);
  W->HotSide = 1;
  // DragStartValue serves as the limit here. The first step goes from 10 to 12, the second is cut
  // at 13 instead of reaching 14, and the third changes nothing.
  W->DragStartValue = 13;
  int32_t Interval = 30;
  for (int32_t Expected : {12, 13, 13}) {
    W->RepeatStep(Interval);
    EXPECT_EQ(W->Value(), Expected);
  }
  EXPECT_EQ(Interval, 30);
  W->HotSide = 33;  // one 32-pixel stretch past the edge halves the interval
  W->RepeatStep(Interval);
  EXPECT_EQ(Interval, 15);
}

// Unpressed, the side is measured from the edge: 7 - 0 = 7 and 7 - 19 = -12. Pressed, it is
// measured from the zone: 20 - 19 = 1. The lower end mirrors this with the sign reversed, so 59
// answers to 0 and 40 to 19. A coordinate of IntMin must saturate at IntMax rather than overflow.
TEST_F(SelectorTest, IncModeZonesLieAtTheEndsOfAVerticalDragAxis) {
  TBaseVectorWheel* W = Shown();
  W->SetBounds(10, 10, 20, 60);
  W->SetOptions({wwIncMode});
  struct TCase {
    int32_t Coordinate;
    bool Pressed;
    int32_t Side;
  };
  // Zone 20 and edge 7 pixels from each end.
  for (const TCase& C : {TCase{0, false, 7}, TCase{19, false, -12}, TCase{19, true, 1}, TCase{30, false, 0},
                         TCase{59, false, -7}, TCase{40, true, -1}, TCase{IntMin, false, IntMax}}) {
    W->SetPressed(C.Pressed);
    EXPECT_EQ(W->GetHotSide(C.Coordinate), C.Side) << C.Coordinate;
  }
  W->SetOrientation(trHorizontal);
  EXPECT_EQ(W->GetHotSide(0), 0) << "a horizontal drag axis has no base zones";
}

// The client rectangle grows by the hot side on all four edges and so starts at negative
// coordinates. Scaling by 3/2 takes 2 to 3 and rounds 1.5 up to 2.
TEST_F(SelectorTest, HotSidesWidenTheHitRectangleAndScaleWithTheControl) {
  TBaseVectorWheel* W = Shown();
  W->SetHotSideX(2);
  W->SetHotSideY(1);
  EXPECT_EQ(W->ClientRect(), Rect(-2, -1, 82, 21));
  W->ScaleBy(3, 2);
  EXPECT_EQ(W->HotSideX(), 3);
  EXPECT_EQ(W->HotSideY(), 2);
  EXPECT_EQ(W->ClientRect(), Rect(-3, -2, W->Width() + 3, W->Height() + 2));
}

TEST_F(SelectorTest, ADelayedChangeReleasesOnceTheDragRests) {
  // With a manual clock the delay passes by advancing it, without waiting. The release is
  // delivered through the message queue, which therefore has to be emptied before the counts are
  // checked.
  sys::SetManualClock(true);
  TBaseVectorWheel* W = Shown();
  W->SetOptions({wwDelayedChange});
  W->BeginValueDrag();
  W->DragBy({}, 1);
  sys::AdvanceClock(200 * 1000);
  sys::MSG Message;
  while (sys::PeekMessage(&Message, nullptr, 0, 0, sys::PM_REMOVE)) sys::DispatchMessage(&Message);
  // The clock setting outlasts the wheel, so real time is restored for whatever runs next.
  sys::SetManualClock(false);
  EXPECT_EQ(Events.Changes, 1);
  EXPECT_EQ(Events.Releases, 1);
}

// --- the highlight ---

TEST_F(SelectorTest, TheHighlightRisesInAboutThreeHundredAndFallsInAboutNineHundredMilliseconds) {
  TBaseVectorWheel* W = Shown();
  W->LightFX(true);
  EXPECT_EQ(W->FXLevel(), 0) << "the first step runs at once, before time has passed";
  Timer.Tick(1, 30);
  // One hundredth of the way is left after 300 ms, so after 30 ms it is 0.01 to the power 30 /
  // 300, about 0.63, and the level is about 0.37.
  EXPECT_NEAR(W->FXLevel(), 1 - std::pow(0.01, 0.1), 1e-6);
  int Ms = 30;
  while (Timer.HasObject(W)) Timer.Tick(1, 10), Ms += 10;
  EXPECT_EQ(W->FXLevel(), 1);
  // The formula gives about 497 ms, which ticks of 10 ms round up to 500. The fall takes three
  // times as long, about 1490 ms, and ends on the tick at 1500.
  EXPECT_EQ(Ms, 500) << "1/2048 of the way left: 300 ms * log(2048) / log(100)";
  Timer.Elapsed = 0;  // the step that runs at once sees the last tick's time
  W->LightFX(false);
  Ms = 0;
  while (Timer.HasObject(W)) Timer.Tick(1, 10), Ms += 10;
  EXPECT_EQ(W->FXLevel(), 0);
  EXPECT_EQ(Ms, 1500);
}

TEST_F(SelectorTest, TheHighlightJumpsWithoutFancyAnimationsOrTimerAndNeverLightsWhenShownDisabled) {
  SetAnimationLevel(0);
  TBaseVectorWheel* W = Shown();
  W->LightFX(true);
  EXPECT_EQ(W->FXLevel(), 1);
  SetAnimationLevel(2);
  UseSharedAnimTimer(nullptr);
  W->LightFX(false);
  EXPECT_EQ(W->FXLevel(), 0);
  // The timer is put back so that wwShowDisabled is the sole reason left for the highlight to stay
  // dark.
  UseSharedAnimTimer(&Timer);
  W->SetOptions({wwShowDisabled});
  W->LightFX(true);
  EXPECT_FALSE(W->FXLit());
  EXPECT_TRUE(Timer.Steps.empty());
}

// A press lights the highlight if FXWhen says so or if the blink option asks for it, but
// FX_OnDemand overrules the blink. FXLit tells the direction the highlight is heading, so it can
// be checked without a tick.
TEST_F(SelectorTest, PressingLightsAsFXWhenAndFXBlinkSay) {
  struct TCase {
    TFXWhen When;
    TFXBlink Blink;
    bool Lit;
  };
  for (const TCase& C : {TCase{FX_OnPress, FX_NoBlink, true}, TCase{FX_OnOver, FX_NoBlink, false},
                         TCase{FX_OnOver, FX_BlinkOnPress, true}, TCase{FX_OnDemand, FX_BlinkOnPress, false}}) {
    TBaseVectorWheel* W = Shown();
    W->SetFXWhen(C.When);
    W->SetFXBlink(C.Blink);
    W->SetPressed(true);
    EXPECT_EQ(W->FXLit(), C.Lit) << C.When << " " << C.Blink;
    W->SetPressed(false);
    EXPECT_FALSE(W->FXLit());
  }
}

TEST_F(SelectorTest, AHoveredBlinkingHighlightPulsesUntilThePointerLeaves) {
  TBaseVectorWheel* W = Shown();
  W->SetFXWhen(FX_OnOver);
  W->SetFXBlink(FX_BlinkOnOver);
  W->Perform(CM_MOUSEENTER, 0, reinterpret_cast<sys::LPARAM>(W));
  ASSERT_TRUE(W->MouseInside());
  int Turns = 0;
  bool Lit = W->FXLit();
  // This covers 6.4 seconds. A full rise and fall takes about 2 seconds at the speeds timed above,
  // which leaves ample room for the four turns.
  for (int I = 0; I < 400; ++I) {
    Timer.Tick(1, 16);
    Turns += W->FXLit() != Lit;
    Lit = W->FXLit();
  }
  EXPECT_GE(Turns, 4) << "it turned back at the top and the bottom";
  W->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<sys::LPARAM>(W));
  // After the pointer leaves, the highlight must run down to 0 and release the timer instead of
  // turning upwards again.
  for (int I = 0; I < 400 && Timer.HasObject(W); ++I) Timer.Tick(1, 16);
  EXPECT_EQ(W->FXLevel(), 0);
  EXPECT_FALSE(Timer.HasObject(W));
}

TEST_F(SelectorTest, AnExplicitBlinkDimsOnceLit) {
  TBaseVectorWheel* W = Shown();
  W->LightFX(true, true);
  for (int I = 0; I < 100 && W->FXLit(); ++I) Timer.Tick(1, 16);
  EXPECT_FALSE(W->FXLit());
  // The turn comes within 1/64 of full brightness, not at exactly 1. The loop stops on the tick
  // that turned it, before the level has had time to fall.
  EXPECT_GE(W->FXLevel(), 0.984375);
}

TEST_F(SelectorTest, ADestroyedWheelLeavesTheTimer) {
  TBaseVectorWheel* W = Shown();
  W->SetOptions({wwSmoothing});
  W->SetValue(50);
  W->LightFX(true);
  // Smoothing and highlight hold separate timer entries for the same wheel. Both must go in the
  // destructor, or the next tick would call into a destroyed object.
  ASSERT_EQ(Timer.Steps.size(), 2u);
  delete W;
  EXPECT_TRUE(Timer.Steps.empty());
}

// --- streaming ---

TEST_F(SelectorTest, AWheelStreamsItsPropertiesWithTheirDefaults) {
  RegisterSelectorClasses();
  TComponent Form(nullptr);
  auto* W = new TBaseVectorWheel(&Form);
  W->SetName(u"Pitch");
  W->SetBounds(1, 2, 87, 26);
  W->SetMax(192);
  W->SetDefaultValue(0);
  W->SetValue(100);
  W->SetOptions({wwAutoSize, wwRulerPauses, wwSmoothing, wwSliderIncMode});
  W->SetMoveSpeed(16);
  W->SetHotSideX(1);
  W->SetVectorOptions({vwReflection, vwAutoRailColor});
  W->SetRulerBigSteps(4);
  W->SetRulerSmallSteps(0);
  W->SetRailColor(clRed);
  const std::u16string Text = WriteComponent(W);
  for (const char16_t* Expected :
       {u"Max = 192", u"Value = 100", u"DefaultValue = 0", u"SlowMotionDiv = 4", u"MoveSpeed = 16",
        u"Options = [wwAutoSize, wwRulerPauses, wwSmoothing, wwSliderIncMode]", u"HotSideX = 1",
        u"VectorOptions = [vwReflection, vwAutoRailColor]", u"RulerBigSteps = 4", u"RulerSmallSteps = 0"})
    EXPECT_NE(Text.find(Expected), std::u16string::npos) << std::string(Text.begin(), Text.end());
  // Properties still at their defaults are left out. RailColor was written, yet its line must be
  // missing while vwAutoRailColor is set.
  for (const char16_t* Absent : {u"Min =", u"RailColor = clRed", u"HighVisibility", u"MouseButton", u"HotSideY"})
    EXPECT_EQ(Text.find(Absent), std::u16string::npos) << std::string(Text.begin(), Text.end());
  TComponent Other(nullptr);
  auto* Copy = new TBaseVectorWheel(&Other);
  ReadComponent(Text, Copy, u"Pitch");
  // Writing the copy again compares all streamed properties at once, including those not listed
  // above.
  EXPECT_EQ(WriteComponent(Copy), Text);
  // The pauses have no line of their own in the text checked above; they follow from the range and
  // the ruler, 192 / 4 = 48 apart.
  EXPECT_EQ(Copy->Pauses(), (std::vector<int32_t>{48, 96, 144}));
}

TEST_F(SelectorTest, AStreamedValueBeyondTheRangeIsClamped) {
  RegisterSelectorClasses();
  struct TCase {
    const char16_t* Text;
    int32_t Value;
  };
  for (const TCase& C : {TCase{u"Max = 192\n Value = 500", 192}, TCase{u"Min = -12\n Max = 12\n Value = -99", -12},
                         TCase{u"Value = 70000\n Max = 192", 65536}, TCase{u"SlowMotionDiv = 0", 0}}) {
    TComponent Form(nullptr);
    auto* W = new TBaseVectorWheel(&Form);
    ReadComponent(std::u16string(u"object W: TBaseVectorWheel\n ") + C.Text + u"\nend", W, u"Wheel");
    EXPECT_EQ(W->Value(), C.Value) << std::string(C.Text, C.Text + 20);
    EXPECT_GE(W->SlowMotionDiv(), 1);
    delete W;
  }
}

}  // namespace
