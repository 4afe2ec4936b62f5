#pragma once
// A shared animation timer that ticks only when a test says so, and wheels shown on a paint root of the
// headless screen that count their events.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "QuickControlsFixtures.h"
#include "QuickDispMetrics.h"
#include "Selectors.h"

namespace fixtures {

class TFakeAnimTimer : public TSharedAnimTimer {
 public:
  void STDCALL Unused0() override {}
  int32_t STDCALL FramesDue() override { return Frames; }
  int32_t STDCALL ElapsedMs() override { return Elapsed; }
  void STDCALL Unused3() override {}
  void STDCALL SetTickInterval(int32_t) override {}
  void STDCALL ReleaseTimer() override {}
  void STDCALL Unused6() override {}
  void STDCALL Unused7() override {}
  int32_t STDCALL AddStep(TAnimStep Step) override {
    if (Has(Step)) return 2;
    Steps.push_back(Step);
    return 1;
  }
  sys::BOOL STDCALL RemoveStep(TAnimStep Step) override {
    const auto Size = Steps.size();
    std::erase(Steps, Step);
    return Steps.size() != Size;
  }
  sys::BOOL STDCALL RemoveObject(void* Object) override {
    return std::erase_if(Steps, [Object](const TAnimStep& S) { return S.Object == Object; }) != 0;
  }
  bool Has(const TAnimStep& Step) const { return std::find(Steps.begin(), Steps.end(), Step) != Steps.end(); }
  bool HasObject(const void* Object) const {
    return std::any_of(Steps.begin(), Steps.end(), [Object](const TAnimStep& S) { return S.Object == Object; });
  }
  // One tick: the steps registered now, each unless an earlier one removed it.
  void Tick(int32_t AFrames = 1, int32_t AElapsed = 16) {
    Frames = AFrames;
    Elapsed = AElapsed;
    const std::vector<TAnimStep> Now = Steps;
    for (const TAnimStep& Step : Now)
      if (Has(Step)) Step.Code(Step.Object);
  }
  std::vector<TAnimStep> Steps;
  int32_t Frames = 0, Elapsed = 0;
};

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
