#pragma once
// A shared animation timer that ticks only when a test says so: it keeps the registered steps in a list.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "QuickFontCacheAbi.h"

namespace testing_support {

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
  size_t StepsOf(const void* Object) const {
    return static_cast<size_t>(
        std::count_if(Steps.begin(), Steps.end(), [Object](const TAnimStep& S) { return S.Object == Object; }));
  }
  bool HasObject(const void* Object) const { return StepsOf(Object) != 0; }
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

}  // namespace testing_support
