// Reading a form resource of 200 components; the counter gives the time per component.
#include <benchmark/benchmark.h>

#include "FormReader.h"
#include "TypeInfo.h"

namespace {

// The component type named in the resource text. Its getters and setters are what the registered
// properties read and write through.
class TBenchControl : public TComponent {
 public:
  using TComponent::TComponent;
  int GetLeft() const { return Left; }
  void SetLeft(int Value) { Left = Value; }
  const std::u16string& GetCaption() const { return Caption; }
  void SetCaption(const std::u16string& Value) { Caption = Value; }
  TBenchControl* GetBuddy() const { return Buddy; }
  void SetBuddy(TBenchControl* Value) { Buddy = Value; }

  int Left = 0;
  std::u16string Caption;
  TBenchControl* Buddy = nullptr;
};

class TBenchRoot : public TComponent {
 public:
  using TComponent::TComponent;
};

constexpr int ComponentCount = 200;

std::u16string Resource() {
  std::u16string Text = u"object BenchForm: TBenchRoot\n";
  for (int I = 0; I < ComponentCount; ++I) {
    std::string N = std::to_string(I);
    // Widening char by char is enough because the digits are ASCII.
    std::u16string Name = u"Control" + std::u16string(N.begin(), N.end());
    // In the text #39 stands for a quote character, so component 7 gets the caption Label
    // 'Control7', which makes the reader join quoted and numbered pieces. Each Buddy names
    // Control0, the first object, and Control0 thus names itself.
    Text += u"  object " + Name + u": TBenchControl\n    Left = " + std::u16string(N.begin(), N.end()) +
            u"\n    Caption = 'Label '#39'" + Name + u"'#39\n    Buddy = Control0\n    Tag = 7\n  end\n";
  }
  return Text + u"end\n";
}

void ReadForm(benchmark::State& State) {
  // The classes are registered before the first read, since the text refers to them by name only.
  RegisterClass<TBenchControl, TComponent>(
      u"TBenchControl", {IntegerProperty(u"Left", &TBenchControl::GetLeft, &TBenchControl::SetLeft, 0),
                         StringProperty(u"Caption", &TBenchControl::GetCaption, &TBenchControl::SetCaption),
                         ComponentProperty(u"Buddy", &TBenchControl::GetBuddy, &TBenchControl::SetBuddy)});
  RegisterClass<TBenchRoot, TComponent>(u"TBenchRoot");
  const std::u16string Text = Resource();
  for (auto _ : State) {
    // A new root for each read; its destruction at the end of the body is timed too.
    TBenchRoot Root(nullptr);
    ReadComponent(Text, &Root, u"BenchForm");
    benchmark::DoNotOptimize(Root.ComponentCount());
  }
  // An inverted rate is time per item: 1000 iterations in 2 s are 200,000 components, shown as 10
  // microseconds.
  State.counters["per component"] =
      benchmark::Counter(static_cast<double>(State.iterations()) * ComponentCount,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ReadForm)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
