#pragma once
// A shared animation timer that ticks only when a test says so, and wheels shown on a paint root of the
// headless screen that count their events.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "FakeAnimTimer.h"
#include "QuickControlsFixtures.h"
#include "QuickDispMetrics.h"
#include "QuickPopupWindow.h"
#include "Selectors.h"

namespace fixtures {

using TFakeAnimTimer = testing_support::TFakeAnimTimer;

// Counts the events of a wheel.
struct TEventCounter {
  void Changed(TObject*) { ++Changes; }
  void Released(TObject*) { ++Releases; }
  void Attach(TCustomSelector* S) {
    S->OnChange = TNotifyEvent::Bind<&TEventCounter::Changed>(this);
    S->OnRelease = TNotifyEvent::Bind<&TEventCounter::Released>(this);
  }
  int Changes = 0, Releases = 0;
};

// Wheels on a shown paint root, with the fake timer as the shared animation timer.
class SelectorTest : public PaintRootTest {
 protected:
  void SetUp() override {
    PaintRootTest::SetUp();
    ASSERT_TRUE(sys::IsWindowVisible(Root->Handle())) << "the wheels' parent window exists and shows";
    UseSharedAnimTimer(&Timer);
    SetAnimTickInterval(16);
    SetSmoothingFactor(128);
    SetAnimationLevel(2);
  }
  void TearDown() override {
    EndChosenItemFades();  // the timer that would end them goes
    PaintRootTest::TearDown();
    UseSharedAnimTimer(nullptr);
  }
  template <typename T = TBaseVectorWheel>
  T* Shown(int32_t Min = 0, int32_t Max = 100) {
    auto* W = new T(&Owner);
    W->SetBounds(10, 10, 80, 20);
    W->SetParent(Root);
    W->SetMin(Min);
    W->SetMax(Max);
    Events.Attach(W);
    return W;
  }
  TFakeAnimTimer Timer;
  TEventCounter Events;
};

}  // namespace fixtures
