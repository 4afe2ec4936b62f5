// The vector slider: its geometry and the mapping between pointer and value as tables, the stepping zones,
// automatic sizing and scaling, the editor's two sliders and every other style as pictures, and bad input
// painted into a guarded bitmap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AllTools.h"
#include "FormReader.h"
#include "GuardedBitmap.h"
#include "Input.h"
#include "ReferenceImage.h"
#include "SelectorFixtures.h"
#include "VectorSlider.h"

namespace {

using fixtures::PaintAt;

// PanelColor and PanelPixel are one colour in two layouts: the TColor 0x4D483F has blue in its
// high byte, the opaque pixel 0xFF3F484D has red there.
constexpr TColor PanelColor = 5064767;
constexpr uint32_t PanelPixel = 0xFF3F484D;

class VectorSliderTest : public fixtures::SelectorTest {
 protected:
  // A plain slider with its options emptied before it is sized, so a case has only the options it
  // sets itself. Properties not named here keep their defaults. The fixture's Owner owns it.
  TVectorSlider* Slider(int W, int H, TTrackBarOrientation O, int32_t Min = 0, int32_t Max = 100) {
    auto* S = new TVectorSlider(&Owner);
    S->SetOrientation(O);
    S->SetOptions({});
    S->SetMin(Min);
    S->SetMax(Max);
    S->SetBounds(0, 0, W, H);
    return S;
  }
  // The editor's properties shared by both sliders.
  static void Editor(TVectorSlider* S) {
    S->SetOrientation(trHorizontal);
    S->SetFillColor(clRed);
    S->SetFillPressedColor(4227327);
    S->SetHandleColor(3815216);
    S->SetHandlePressedColor(4867904);
    S->SetRailSize(2);
    S->SetRailPressedSize(4);
    S->SetRailOutline(1.0f);
    S->SetHandleSize(23);
    S->SetHandleSizeAspect(2.0f);
    S->SetHandlePinch(0.3f);
    S->SetHandleMiddle(0.5f);
    S->SetHandleBorder(0.05f);
    S->SetHandleCornerSize(0.1f);
    S->SetHandleCornerAspect(1.0f);
    S->SetRulerPan(1.0f);
    S->SetShadowSize(0.2f);
    S->SetPauseStepStyle(VSPS_Ruler);
    S->SetRailStyle(VSR_Gauge);
    S->SetHandleStyle(VSH_ChromeKnob);
    S->SetPointerStyle(VSP_ColorLine);
    S->SetFXWhen(FX_OnOver);
  }
  // A centred slider whose numbers come out whole: 119 wide less the handle of 23 leaves a travel
  // of 96 pixels for the 24 steps from -12 to 12, which is 4 pixels a step. Many expected values
  // below rest on this. Tests of geometry alone pass no parent.
  TVectorSlider* Offset(TWinControl* Parent = nullptr) {
    auto* S = new TVectorSlider(&Owner);
    if (Parent) S->SetParent(Parent);
    Editor(S);
    S->SetMin(-12);
    S->SetMax(12);
    S->SetDefaultValue(0);
    S->SetOptions({wwCentered, wwPause, wwSmoothing, wwSliderIncMode});
    S->SetMoveSpeed(1);
    S->SetHotSideX(1);
    S->SetRulerBigSteps(2);
    S->SetRulerSmallSteps(12);
    S->SetRulerStyle(VSRU_RulerIn);
    S->SetBounds(177, 271, 119, 26);
    return S;
  }
  TVectorSlider* PitchSlide(TWinControl* Parent = nullptr) {
    auto* S = new TVectorSlider(&Owner);
    if (Parent) S->SetParent(Parent);
    Editor(S);
    S->SetMax(192);
    S->SetDefaultValue(0);
    S->SetOptions({wwAutoSize, wwRulerPauses, wwSmoothing, wwSliderIncMode});
    S->SetMoveSpeed(16);
    S->SetHotSideX(1);
    S->SetVectorOptions({vwReflection, vwSnapRuler, vwSnapHandle, vwFillRail, vwAutoRailColor});
    S->SetRulerBigSteps(4);
    S->SetRulerSmallSteps(0);
    S->SetRulerStyle(VSRU_InterFillIn);
    // 87 less the handle of 23 is a travel of 64, which the 4 big steps divide evenly, so
    // automatic sizing has nothing to correct.
    S->SetBounds(677, 271, 87, 26);
    S->BuildRuler();  // as after loading
    return S;
  }
  // A value shown at once, without smoothing.
  static void Show(TVectorSlider* S, int32_t V) {
    // The order matters: setting the value may start a smoothed move, which is then stopped, and
    // only then is the shown position put on the new value.
    S->SetValue(V);
    S->StopSmoothing();
    S->SetShownPosition(S->NormalizedValue());
  }
};

// --- geometry --------------------------------------------------------------------------------------------

TEST_F(VectorSliderTest, TheGeometryFollowsSizeStylesAndPan) {
  struct TCase {
    const char* Name;
    TTrackBarOrientation O;
    int W, H, HandleSize;
    TVectorSliderHandleStyle Handle;
    TVectorSliderRailStyle Rail;
    float Pan;
    float RailLeft, TravelTop, TravelStart, CrossSize, RulerLeft, RulerRight;
    TRect Outside;
  };
  // The layout is kept in an upright frame for both orientations. A horizontal slider is turned:
  // its frame y runs from the right edge to the left, so in the first case the travel starts at
  // 119 - 12 = 107 for Min and ends at 11 for Max. For the carved slot, 15 % of the width 40 is 6,
  // which moves the ends from 11 and 108 to 17 and 102.
  const TCase Cases[] = {
      // 23 keeps its odd length: before 11, after 12.
      {"horizontal knob", trHorizontal, 119, 26, 23, VSH_ChromeKnob, VSR_Gauge, 0, 12, 11, 107, 23, 0, 26,
       Rect(0, 0, 119, 30)},
      // The pan of 8 is held back by the knob at the edge: the rail moves by Round(1.5) = 2 towards the bottom.
      {"editor pan", trHorizontal, 119, 26, 23, VSH_ChromeKnob, VSR_Gauge, 1, 14, 11, 107, 23, 0, 0,
       Rect(0, 0, 119, 32)},
      // A rectangular cap is HandleSize x aspect across, its low bit from the frame's right edge (30: even).
      {"vertical cap", trVertical, 30, 100, 23, VSH_Classic, VSR_Line, 0, 14, 11, 88, 14, 0, 30, Rect(0, 0, 30, 103)},
      // A carved slot keeps 15 % of the cross at both ends of the travel.
      {"carved", trVertical, 40, 120, 23, VSH_Flat, VSR_Carved, 0, 19, 17, 102, 14, 0, 40, Rect(0, 0, 40, 123)},
      // Half way to the left: Pan -7.5 moves the rail by Round(-7.5) = -8 and the left ruler limit by 8.
      {"half pan left", trVertical, 40, 120, 23, VSH_ChromeKnob, VSR_Line, -0.5f, 11, 11, 108, 23, 8, 40,
       Rect(0, 0, 40, 125)},
  };
  for (const TCase& C : Cases) {
    TVectorSlider* S = Slider(C.W, C.H, C.O);
    S->SetHandleStyle(C.Handle);
    S->SetRailStyle(C.Rail);
    S->SetHandleSize(C.HandleSize);
    S->SetRulerPan(C.Pan);
    const TVectorSliderLayout& L = S->Layout();
    EXPECT_EQ(L.RailLeft, C.RailLeft) << C.Name;
    // No case sets the rail size, so the rail has its default width of 2.
    EXPECT_EQ(L.RailRight, C.RailLeft + 2) << C.Name;
    EXPECT_EQ(L.TravelTop, C.TravelTop) << C.Name;
    EXPECT_EQ(L.TravelStart, C.TravelStart) << C.Name;
    // The length is negative, since the travel runs from Min at the larger coordinate up to Max:
    // 11 - 107 = -96.
    EXPECT_EQ(L.TravelLength, C.TravelTop - C.TravelStart) << C.Name;
    EXPECT_EQ(L.CrossSize, C.CrossSize) << C.Name;
    EXPECT_EQ(L.RulerLeft, C.RulerLeft) << C.Name;
    EXPECT_EQ(L.RulerRight, C.RulerRight) << C.Name;
    EXPECT_TRUE(sys::EqualRect(&L.OutsideRect, &C.Outside))
        << C.Name << ": " << L.OutsideRect.left << "," << L.OutsideRect.top << "," << L.OutsideRect.right << ","
        << L.OutsideRect.bottom;
    delete S;
  }
}

TEST_F(VectorSliderTest, TheOffsetSlidersHandleMovesFourPixelsAStep) {
  TVectorSlider* S = Offset();
  for (int32_t V = -12; V <= 12; ++V) {
    S->SetValue(V);
    const TFloatRect R = S->HandleRect(S->NormalizedValue());
    // At -12 the handle covers 0 to 23 with its centre at 11.5, hence the -0.5. At 0 it is 12 + 48
    // - 0.5 = 59.5, and at 12 the handle ends at 107.5 + 11.5 = 119, the right edge.
    EXPECT_EQ((R.Left + R.Right) / 2, 12 + 4 * (V + 12) - 0.5) << V;
    EXPECT_EQ(R.Right - R.Left, 23) << V;
  }
}

TEST_F(VectorSliderTest, PauseMarksReachBeyondTheRulersSide) {
  struct TCase {
    TVectorSliderPauseStepStyle Style;
    float Pan;
    TRect Outside;
  };
  // With the pan at 1 the marks reach above the slider's top edge, the ruler and the dot by 4
  // pixels and the bar by 2. With the pan at -1 the top stays at 0.
  for (const TCase& C : {TCase{VSPS_Ruler, 1, Rect(0, -4, 119, 32)}, TCase{VSPS_Dot, 1, Rect(0, -4, 119, 32)},
                         TCase{VSPS_Bar, 1, Rect(0, -2, 119, 32)}, TCase{VSPS_None, 1, Rect(0, 0, 119, 32)},
                         TCase{VSPS_Ruler, -1, Rect(0, 0, 119, 32)}}) {
    TVectorSlider* S = Offset();
    S->SetRulerPan(C.Pan);
    S->SetPauseStepStyle(C.Style);
    const TRect& R = S->Layout().OutsideRect;
    EXPECT_TRUE(sys::EqualRect(&R, &C.Outside)) << int(C.Style) << " " << C.Pan << ": " << R.top << "," << R.bottom;
    delete S;
  }
}

// --- position and value --------------------------------------------------------------------------------

TEST_F(VectorSliderTest, APointMapsToTheValueUnderIt) {
  struct TCase {
    TTrackBarOrientation O;
    int X, Y;
    int32_t V;
  };
  TVectorSlider* H = Offset();
  TVectorSlider* V = Slider(30, 123, trVertical, 0, 100);  // travel 100 px from 111 (Min) to 11 (Max)
  V->SetHandleSize(23);
  // On the horizontal slider the centre is X 60. X 63 is 3 of 4 pixels further, 0.75 of a step,
  // and rounds to 1. On the vertical one a pixel is one value, so y 60 gives 51. Points beyond the
  // ends are held at the nearest end.
  const TCase Cases[] = {{trHorizontal, 12, 5, -12}, {trHorizontal, 108, 5, 12},  {trHorizontal, 60, 5, 0},
                         {trHorizontal, 63, 5, 1},   {trHorizontal, -50, 5, -12}, {trHorizontal, 500, 5, 12},
                         {trVertical, 5, 111, 0},    {trVertical, 5, 11, 100},    {trVertical, 5, 61, 50},
                         {trVertical, 5, 60, 51},    {trVertical, 5, -9, 100},    {trVertical, 5, 900, 0}};
  for (const TCase& C : Cases) {
    // -99 lies outside both ranges, so a call that did not write the value would be noticed.
    int32_t Value = -99;
    EXPECT_EQ((C.O == trHorizontal ? H : V)->GetValueAtPoint(C.X, C.Y, Value), 3);
    EXPECT_EQ(Value, C.V) << C.X << "," << C.Y;
  }
}

TEST_F(VectorSliderTest, TheRailBesideTheHandleStepsTowardsThePointer) {
  TVectorSlider* S = Offset();
  S->SetValue(0);  // the handle centre at X 59.5, over frame y 59
  struct TCase {
    int X;
    int32_t Side;
  };
  // Right of the handle steps up, faster beyond the travel's end; left steps down; over it nothing.
  for (const TCase& C : {TCase{100, 1}, TCase{115, 9}, TCase{30, -1}, TCase{5, -6}, TCase{60, 0}, TCase{74, 0},
                         TCase{75, 1}, TCase{43, 0}, TCase{42, -1}}) {
    EXPECT_EQ(S->GetHotSide(C.X), C.Side) << C.X;
  }
  // While a press steps, the value under the pointer is where it stops, and only the centre is neutral.
  S->DragState = 2;
  EXPECT_EQ(S->GetHotSide(100), 1);
  // Asking for the side also stores the stopping value: (100 - 12) / 4 = 22 steps above -12 is 10.
  EXPECT_EQ(S->DragStartValue, 10);
  EXPECT_EQ(S->GetHotSide(62), 1);
  EXPECT_EQ(S->GetHotSide(60), 1);
  EXPECT_EQ(S->GetHotSide(59), 0);
  EXPECT_EQ(S->GetHotSide(58), -1);
  // Ends the press, so that the last check differs from the first case of the table only in the
  // options.
  S->DragState = 0;
  S->SetOptions({wwCentered});
  EXPECT_EQ(S->GetHotSide(100), 0) << "without wwSliderIncMode the base zones stand";
}

struct TMoveRecorder {
  void Moved(TObject*, TShiftState, int X, int Y) { Points.push_back({X, Y}); }
  std::vector<TPoint> Points;
};

TEST_F(VectorSliderTest, AStepMovesThePointerZonesWithTheHandle) {
  TVectorSlider* S = Offset(Root);
  S->SetBounds(10, 20, 119, 26);
  TMoveRecorder Moves;
  S->OnMouseMove = TMouseMoveEvent::Bind<&TMoveRecorder::Moved>(&Moves);
  // The cursor is placed before the step and then stands still. The move event must come from the
  // step itself, because the handle has shifted under a resting pointer.
  sys::SetCursorPos(110, 30);
  S->HotSide = 1;
  int32_t Interval = 60;
  S->RepeatStep(Interval);
  EXPECT_EQ(S->Value(), 1);
  // An ASSERT, because the lines below read the first element.
  ASSERT_EQ(Moves.Points.size(), 1u);
  // The event carries the cursor in the slider's own coordinates: 110 - 10 across and 30 - 20
  // down.
  EXPECT_EQ(Moves.Points[0].x, 100);
  EXPECT_EQ(Moves.Points[0].y, 10);
}

// --- sizing and scaling ----------------------------------------------------------------------------------

TEST_F(VectorSliderTest, AutoSizePutsTheRulerTicksOnWholePixels) {
  struct TCase {
    TTrackBarOrientation O;
    int Travel, NewTravel, Shift;
  };
  // The travel becomes a multiple of the 4 big steps, with halves going to the even count: 170 / 4
  // = 42.5 gives 42 * 4 = 168, 171 / 4 = 42.75 gives 172 and 174 / 4 = 43.5 gives 176. The slider
  // moves by half the difference to stay centred, 1 for 170 and -1 for 174; the half pixel for 171
  // is dropped.
  for (const TCase& C :
       {TCase{trVertical, 170, 168, 1}, TCase{trHorizontal, 170, 168, 1}, TCase{trVertical, 168, 168, 0},
        TCase{trHorizontal, 171, 172, 0}, TCase{trVertical, 174, 176, -1}}) {
    const bool H = C.O == trHorizontal;
    // The 31 added to the travel is the length of the handle set below, so the travel starts out
    // at exactly the case's number.
    TVectorSlider* S = Slider(H ? C.Travel + 31 : 30, H ? 30 : C.Travel + 31, C.O);
    S->SetBounds(50, 60, S->Width(), S->Height());
    S->SetHandleSize(31);
    S->SetRulerSmallSteps(0);
    S->SetRulerBigSteps(4);
    S->SetOptions({wwAutoSize});
    // With the handle, the ruler and wwAutoSize all in place, this call fits the size to the
    // ticks.
    S->BuildRuler();
    EXPECT_EQ(H ? S->Width() : S->Height(), C.NewTravel + 31) << C.Travel;
    EXPECT_EQ(H ? S->Left() : S->Top(), (H ? 50 : 60) + C.Shift) << C.Travel;
    EXPECT_EQ(-S->Layout().TravelLength, C.NewTravel) << C.Travel;
    delete S;
  }
}

TEST_F(VectorSliderTest, ScalingKeepsTheHandlesParityAndTheCrossSizes) {
  TDispMetrics OneAndHalf;
  SetPPI(OneAndHalf, 144);
  TVectorSlider* S = Offset();
  ApplyDispMetrics(S, &OneAndHalf);
  S->ScaleBy(144, 96);
  // 23 * 1.5 is 34.5; the result has to stay odd like 23 and comes out as 33.
  EXPECT_EQ(S->HandleSize(), 33);
  EXPECT_EQ(S->RailSize(), 2) << "3 takes back the even low bit of 2";
  EXPECT_EQ(S->RailPressedSize(), 6);
  EXPECT_EQ(S->Height(), 38) << "39 is set back to the even parity of 26";
  // The width itself is not pinned down; what must hold is that the travel still fills it except
  // for the scaled handle.
  EXPECT_EQ(S->Layout().TravelStart - S->Layout().TravelTop, S->Width() - 33);
}

TEST_F(VectorSliderTest, TheRailTakesItsColourFromTheParent) {
  Root->SetColor(PanelColor);
  TVectorSlider* S = PitchSlide(Root);
  // The message is sent by hand, so the test does not depend on when the parent would send it.
  S->Perform(CM_PARENTCOLORCHANGED, 0, 0);
  // Luma of 0x4D483F is 70: 8/256 of it takes 2 from each channel.
  EXPECT_EQ(S->RailColor(), 0x4B463D);
  TVectorSlider* Fixed = Offset(Root);
  // Offset does not set vwAutoRailColor as PitchSlide does, so a colour chosen for its rail must
  // survive the same message.
  Fixed->SetRailColor(clBlue);
  Fixed->Perform(CM_PARENTCOLORCHANGED, 0, 0);
  EXPECT_EQ(Fixed->RailColor(), clBlue);
}

TEST_F(VectorSliderTest, AMovingHandleInvalidatesOnlyTheStripItSweeps) {
  TVectorSlider* S = Offset(Root);
  S->SetBounds(10, 10, 119, 26);
  S->SetOptions({wwInvalidateHandle});
  Show(S, 0);
  // Clears what creating and showing the slider left waiting, so that only the strip of the next
  // move can be found.
  Settle();
  // One step of the 24, or 4 pixels: the handle goes from 48..71 to 52..75, and the strip must
  // cover both places, 48 to 75.
  S->SetShownPosition(S->ShownPosition() + 1.0 / 24);
  // The local has the name of the fixture's method, which is why the method is called through
  // this.
  const std::vector<TRect> Waiting = this->Waiting();
  ASSERT_EQ(Waiting.size(), 1u);
  EXPECT_EQ(Waiting[0].left, 10 + 48);
  EXPECT_EQ(Waiting[0].right, 10 + 75);
  Settle();
  // 0.001 of the travel of 96 is about a tenth of a pixel.
  S->SetShownPosition(S->ShownPosition() + 0.001);
  EXPECT_TRUE(this->Waiting().empty()) << "a handle that stays on its pixel redraws nothing";
}

// --- pictures --------------------------------------------------------------------------------------------

// Each slider on the panel's colour: at several values at rest, lit half way as a press begins, and fully
// highlighted; the offset slider's highlight leaves the fill red while it rests on its pause at 0.
void PaintSheet(TDIB& Sheet, const std::vector<TVectorSlider*>& Sliders) {
  Sheet.FillRect(Sheet.BoundsRect(), PanelPixel, 256);
  for (TVectorSlider* S : Sliders) PaintAt(*S, Sheet);
}

TEST_F(VectorSliderTest, TheEditorsSlidersMatchTheirPictures) {
  for (int Scale = 0; Scale < 2; ++Scale) {
    TDispMetrics Metrics;
    SetPPI(Metrics, Scale ? 144 : 96);
    Root->SetColor(PanelColor);
    struct TState {
      bool Pitch;
      int32_t Value;
      int Light;  // 0 at rest, 1 half lit and pressed, 2 highlighted
    };
    const TState States[] = {{false, 0, 0},  {false, -3, 0}, {false, 12, 0}, {false, -3, 1},
                             {false, -3, 2}, {false, 0, 2},  {true, 0, 0},   {true, 100, 0},
                             {true, 192, 0}, {true, 100, 1}, {true, 100, 2}, {true, 48, 2}};
    std::vector<TVectorSlider*> Sliders;
    const int RowHeight = Scale ? 54 : 38, ColumnWidth = Scale ? 190 : 130;
    // The states fill two columns of six, from the top down. State 7 at 100 % goes to column 1,
    // row 1, which is left 6 + 130 = 136 and top 8 + 38 = 46.
    for (size_t I = 0; I < std::size(States); ++I) {
      const TState& St = States[I];
      TVectorSlider* S = St.Pitch ? PitchSlide(Root) : Offset(Root);
      S->Perform(CM_PARENTCOLORCHANGED, 0, 0);
      ApplyDispMetrics(S, &Metrics);
      if (Scale) S->ScaleBy(144, 96);
      // Placed only after scaling, so the cell positions are not scaled a second time; the size
      // keeps what ScaleBy made of it.
      S->SetBounds(6 + static_cast<int>(I / 6) * ColumnWidth, 8 + static_cast<int>(I % 6) * RowHeight, S->Width(),
                   S->Height());
      Show(S, St.Value);
      if (St.Light == 2) {  // at once, without the fade
        // At level 0 the highlight is complete as soon as LightFX returns. Level 2 is set again at
        // once, because the half-lit states need the fade.
        SetAnimationLevel(0);
        S->LightFX(true);
        SetAnimationLevel(2);
      } else if (St.Light == 1) {
        S->LightFX(true);
        S->SetPressed(true);
      }
      Sliders.push_back(S);
    }
    // A single tick after all sliders exist, so each half-lit one has faded for the same time.
    Timer.Tick(1, 50);  // the half-lit ones rise to 1 - 0.01^(50 / 300), about 0.54
    TDIB Sheet(2 * ColumnWidth + 6, 6 * RowHeight + 8, 32, true);
    PaintSheet(Sheet, Sliders);
    EXPECT_TRUE(testing_support::MatchesReference(Scale ? "editor-sliders-150" : "editor-sliders-100",
                                                  Sheet.PixelPtr(0, 0), Sheet.Width(), Sheet.Height(), Sheet.Stride,
                                                  1));
    // Deleted inside the loop, while Metrics, which was handed to them by address, still lives,
    // and before the next scale puts its own sliders on Root.
    for (TVectorSlider* S : Sliders) delete S;
  }
}

// The knob keeps its drawn layers while its look stays; whatever changed since, the slider shows what a
// slider painted afresh in that state shows.
TEST_F(VectorSliderTest, AKnobPaintedAgainAfterAChangeMatchesOnePaintedAfresh) {
  struct TCase {
    const char* Change;
    // A plain function pointer, so the lambdas below cannot capture anything. That lets the same
    // change be applied to two different sliders.
    void (*Apply)(TVectorSlider&);
  };
  const TCase Cases[] = {
      {"a drag step", [](TVectorSlider& S) { Show(&S, 3); }},
      {"the handle colour", [](TVectorSlider& S) { S.SetHandleColor(0x30A0C0); }},
      {"the rail colour", [](TVectorSlider& S) { S.SetRailColor(0x605040); }},
      {"the highlight", [](TVectorSlider& S) {
         SetAnimationLevel(0);
         S.LightFX(true);
         SetAnimationLevel(2);
       }},
      {"the knob style", [](TVectorSlider& S) { S.SetHandleStyle(VSH_SoftBumpKnob); }},
  };
  const auto Picture = [](TVectorSlider& S) {
    TDIB Sheet(140, 40, 32, true);
    Sheet.FillRect(Sheet.BoundsRect(), PanelPixel, 256);
    PaintAt(S, Sheet);
    // Copies the whole sheet in one run, which needs its rows to follow one another in memory from
    // row 0 on.
    return std::vector<uint8_t>(Sheet.PixelPtr(0, 0), Sheet.PixelPtr(0, 0) + Sheet.Stride * 40);
  };
  const auto Placed = [this] {
    TVectorSlider* S = Offset(Root);
    S->SetBounds(8, 6, S->Width(), S->Height());
    Show(S, -3);
    return S;
  };
  for (const TCase& C : Cases) {
    TVectorSlider* Kept = Placed();
    // This picture is thrown away. It is painted so that the slider has its drawn layers from
    // before the change; without it Kept would be as fresh as Fresh and the test would prove
    // nothing.
    Picture(*Kept);
    C.Apply(*Kept);
    TVectorSlider* Fresh = Placed();
    // The same change, but on a slider that has not been painted yet.
    C.Apply(*Fresh);
    EXPECT_EQ(Picture(*Kept), Picture(*Fresh)) << C.Change;
    delete Kept;
    delete Fresh;
  }
}

// Every handle style upright, every rail, ruler and pause style across, and every pointer on a cap and a knob.
TEST_F(VectorSliderTest, EveryOtherStyleMatchesItsPicture) {
  TDIB Sheet(600, 420, 32, true);
  std::vector<TVectorSlider*> All;
  // Makes a slider from 0 to 8 that shows 6 and has its pause at the default value 4, and adds it
  // to the sheet. The loops below then change only what their column is about.
  const auto Make = [&](TTrackBarOrientation O, int X, int Y, int W, int H) {
    TVectorSlider* S = Slider(W, H, O, 0, 8);
    S->SetLeft(X);
    S->SetTop(Y);
    S->SetRailColor(0x202020);
    S->SetFillColor(0x3080F0);
    S->SetFillPressedColor(0x40C0FF);
    S->SetHandleColor(0x909090);
    S->SetOptions({wwPause});
    S->SetDefaultValue(4);
    S->SetRulerBigSteps(2);
    S->SetRulerSmallSteps(4);
    S->SetHandleSize(19);
    Show(S, 6);
    All.push_back(S);
    return S;
  };
  // The loops count through the enumerators, so they rely on consecutive values and on the named
  // first and last ones. A style added after the last one would not be drawn.
  for (int H = VSH_None; H <= VSH_PointUp; ++H) {
    TVectorSlider* S = Make(trVertical, 8 + H * 52, 8, 44, 120);
    S->SetHandleStyle(static_cast<TVectorSliderHandleStyle>(H));
    S->SetHandleSizeAspect(1.6f);
    S->SetHandlePinch(0.2f);
    S->SetHandleBorder(0.1f);
    S->SetHandleCornerSize(0.2f);
    // Every second style is drawn off centre, so the sheet shows the handles with and without a
    // pan.
    if (H % 2) S->SetRulerPan(0.6f);
  }
  for (int R = VSR_None; R <= VSR_GaugeDarkCenterAlt; ++R) {
    TVectorSlider* S = Make(trHorizontal, 8, 150 + R * 36, 140, 28);
    S->SetRailStyle(static_cast<TVectorSliderRailStyle>(R));
    S->SetHandleStyle(VSH_ChromeKnob2);
    S->SetRailSize(4);
  }
  for (int U = VSRU_None; U <= VSRU_InterFill; ++U) {
    TVectorSlider* S = Make(trHorizontal, 160, 150 + U * 36, 140, 28);
    S->SetRulerStyle(static_cast<TVectorSliderRulerStyle>(U));
    S->SetHandleStyle(VSH_SoftBumpKnob);
    S->SetVectorOptions({vwSnapRuler, vwSnapHandle, vwFillRail, vwFillRuler});
    S->SetRulerPan(U % 2 ? 1.0f : 0.0f);
  }
  for (int P = VSPS_InRuler; P <= VSPS_HorseShoe; ++P) {
    TVectorSlider* S = Make(trHorizontal, 312, 150 + P * 36, 140, 28);
    S->SetPauseStepStyle(static_cast<TVectorSliderPauseStepStyle>(P));
    S->SetHandleStyle(VSH_SimpleEqKnob);
    S->SetRulerPan(-1.0f);
    // Replaces the 6 from Make: the handle now rests on the pause at 4.
    Show(S, 4);
  }
  for (int P = VSP_None; P <= VSP_ColorDots; ++P) {
    TVectorSlider* S = Make(trVertical, 462 + (P % 3) * 44, 150 + (P / 3) * 52, 40, 48);
    S->SetPointerStyle(static_cast<TVectorSliderPointerStyle>(P));
    // Odd pointer styles get the cap and even ones the knob.
    S->SetHandleStyle(P % 2 ? VSH_Classic : VSH_ChromeKnob);
    S->SetHandleSizeAspect(1.8f);
    S->SetVectorOptions({vwReflection, vwSnapRuler, vwSnapHandle, vwFillRail});
    S->SetRulerStyle(VSRU_None);
  }
  PaintSheet(Sheet, All);
  EXPECT_TRUE(testing_support::MatchesReference("slider-styles", Sheet.PixelPtr(0, 0), Sheet.Width(), Sheet.Height(),
                                                Sheet.Stride, 1));
  for (TVectorSlider* S : All) delete S;
}

// Paints S alone on the panel's colour and returns the bitmap's pixels.
std::vector<uint32_t> PixelsOf(TVectorSlider* S) {
  // Leaves a margin of 10 pixels on each side, so a shadow or a mark that reaches beyond the
  // slider's bounds is compared too.
  TDIB Sheet(S->Width() + 20, S->Height() + 20, 32, true);
  const int X = S->Left(), Y = S->Top();
  S->SetLeft(10);
  S->SetTop(10);
  PaintSheet(Sheet, {S});
  // Puts the slider back, so that a caller can paint it several times without its position
  // changing.
  S->SetLeft(X);
  S->SetTop(Y);
  std::vector<uint32_t> Out;
  for (int Row = 0; Row < Sheet.Height(); ++Row)
    for (int Col = 0; Col < Sheet.Width(); ++Col)
      Out.push_back(*reinterpret_cast<const uint32_t*>(Sheet.PixelPtr(Col, Row)));
  return Out;
}

TEST_F(VectorSliderTest, AnEmptyRangeDrawsEverythingButTheHandle) {
  for (TVectorSlider* S : {Offset(), PitchSlide()}) {
    S->SetMin(5);
    S->SetMax(5);
    // With Min equal to Max the picture must not change when the handle style is taken away, which
    // shows that no handle was drawn.
    const std::vector<uint32_t> Empty = PixelsOf(S);
    S->SetHandleStyle(VSH_None);
    EXPECT_EQ(PixelsOf(S), Empty);
    S->SetHandleStyle(VSH_ChromeKnob);
    // A counter-check: one step of range is enough to bring the handle back, so the equality above
    // does not come from a handle that never shows.
    S->SetMax(6);
    EXPECT_NE(PixelsOf(S), Empty);
  }
}

TEST_F(VectorSliderTest, OnlyAVerticalSliderReflectsItsFillBesideTheHandle) {
  for (TTrackBarOrientation O : {trVertical, trHorizontal}) {
    TVectorSlider* S = Slider(O == trVertical ? 30 : 120, O == trVertical ? 120 : 30, O);
    S->SetFillColor(clRed);
    S->SetHandleStyle(VSH_Classic);
    Show(S, 50);
    const std::vector<uint32_t> Plain = PixelsOf(S);
    // The horizontal slider gets the same four options and must not change at all, so the other
    // three do not alter this picture there. What changes upright is put down to vwReflection.
    S->SetVectorOptions({vwReflection, vwSnapRuler, vwSnapHandle, vwFillRail});
    EXPECT_EQ(PixelsOf(S) != Plain, O == trVertical) << int(O);
  }
}

struct TGreenFill {
  // The parameters come by reference, and what the handler writes into them is what the paint then
  // uses.
  void Adjust(TObject*, TParams_VectorSlider& P) {
    P.FillColor = clLime;
    P.FillStart = 40;
    ++Calls;
  }
  int Calls = 0;
};

TEST_F(VectorSliderTest, TheOwnerMayChangeTheFillBeforeEachPaint) {
  TVectorSlider* S = Offset();
  Show(S, 12);  // the fill runs from the middle (frame y 59) to the right end
  // This local hides the fixture's Owner, which Offset has already used for the slider.
  TGreenFill Owner;
  S->OnAdjustParams = TOnAdjustParams_VectorSlider::Bind<&TGreenFill::Adjust>(&Owner);
  const std::vector<uint32_t> Pixels = PixelsOf(S);
  // PixelsOf returns the pixels row by row, each row as wide as the slider plus 20. Row 15 of the
  // slider lies on the rail, which with the pan at 1 covers rows 14 and 15.
  const int Stride = S->Width() + 20, RailRow = 10 + 15;
  // Exactly one call for one paint; showing the value beforehand must not ask the owner.
  EXPECT_EQ(Owner.Calls, 1);
  // Frame y 45 (control X 73) lay outside the fill until the owner moved its start to 40.
  EXPECT_EQ(Pixels[static_cast<size_t>(RailRow * Stride + 10 + 73)], 0xFF00FF00u);
}

// --- bad input -------------------------------------------------------------------------------------------

TEST_F(VectorSliderTest, BadPropertiesNeitherDivideByZeroNorDrawOutsideTheSlider) {
  struct TCase {
    const char* Name;
    void (*Apply)(TVectorSlider&);
  };
  const TCase Cases[] = {
      {"Min above Max",
       [](TVectorSlider& S) {
         // Raising Min first still leaves a proper range of 50 to 100; it is SetMax that turns it
         // round, to 50 and 10.
         S.SetMin(50);
         S.SetMax(10);
       }},
      {"Min equal to Max",
       [](TVectorSlider& S) {
         S.SetMin(7);
         S.SetMax(7);
       }},
      {"zero size", [](TVectorSlider& S) { S.SetBounds(S.Left(), S.Top(), 0, 0); }},
      {"negative size", [](TVectorSlider& S) { S.SetBounds(S.Left(), S.Top(), -20, -5); }},
      {"no ruler",
       [](TVectorSlider& S) {
         // With both counts at 0 there is no interval to divide the travel by.
         S.SetRulerBigSteps(0);
         S.SetRulerSmallSteps(0);
       }},
      {"huge ruler",
       [](TVectorSlider& S) {
         // 1 << 30 fits into an int32_t, but doubling it already overflows, and one tick per step
         // would be far too many to build.
         S.SetRulerBigSteps(1 << 30);
         S.SetRulerSmallSteps(1 << 30);
       }},
      {"huge handle",
       [](TVectorSlider& S) {
         // The product of the two is beyond any integer, so the handle's size has to be limited
         // before it is turned into pixels.
         S.SetHandleSize(1 << 30);
         S.SetHandleSizeAspect(1e30f);
       }},
      {"negative handle",
       [](TVectorSlider& S) {
         S.SetHandleSize(-40);
         S.SetHandleSizeAspect(-3);
       }},
      {"huge rail",
       [](TVectorSlider& S) {
         S.SetRailSize(1 << 30);
         S.SetRailPressedSize(-7);
         S.SetRailOutline(1e9f);
       }},
      {"not a number",
       [](TVectorSlider& S) {
         // Every ordered comparison with NAN is false, so a limit written as a simple comparison
         // can let it through. INFINITY does compare, but it cannot be converted to an integer.
         S.SetRulerPan(NAN);
         S.SetShadowSize(INFINITY);
         S.SetRailOutline(NAN);
       }},
      {"huge shapes",
       [](TVectorSlider& S) {
         // These values are finite but far outside an int's range, where a direct conversion from
         // float is undefined.
         S.SetShadowSize(1e20f);
         S.SetHandleCornerSize(-1e20f);
         S.SetHandlePinch(1e20f);
         S.SetHandleBorder(1e20f);
         S.SetHandleMiddle(-1e20f);
         S.SetRulerPan(-1e20f);
       }},
      {"speeds and divisors of 0",
       [](TVectorSlider& S) {
         // Three properties at 0 together; the highlight, the pointer zones and the paint below
         // must all cope with them.
         S.SetMoveSpeed(0);
         S.SetSlowMotionDiv(0);
         S.SetHotSideX(0);
       }},
  };
  for (const TCase& C : Cases) {
    // Each bad input meets every handle style. The orientation and the rail, ruler and pause
    // styles change along with it through the remainders, which mixes them without a loop for
    // each.
    for (int Style = VSH_None; Style <= VSH_PointUp; ++Style) {
      testing_support::TGuardedBitmap Guarded(80, 60, 32);
      TDIB& B = Guarded.Bitmap();
      B.FillRect(B.BoundsRect(), PanelPixel, 256);
      TVectorSlider* S = Slider(40, 24, Style % 2 ? trHorizontal : trVertical, 0, 100);
      // Leaves 20 pixels free at the sides and 18 above and below, so stray drawing shows in the
      // bitmap before it reaches the guards.
      S->SetBounds(20, 18, 40, 24);
      S->SetOptions({wwAutoSize, wwCentered, wwRulerPauses});
      S->SetHandleStyle(static_cast<TVectorSliderHandleStyle>(Style));
      S->SetRailStyle(static_cast<TVectorSliderRailStyle>(Style % 7));
      S->SetRulerStyle(static_cast<TVectorSliderRulerStyle>(Style % 6));
      S->SetPauseStepStyle(static_cast<TVectorSliderPauseStepStyle>(Style % 6));
      // Applied last, so the bad values act on a slider that is already sized and styled and has
      // automatic sizing on.
      C.Apply(*S);
      // 60 lies outside the range in some cases, such as 7 to 7, so the value has to be brought in
      // as well.
      S->SetValue(60);
      S->LightFX(true);
      for (int X : {-100, 0, 30, 1000}) {
        int32_t V = 0;
        S->GetValueAtPoint(X, X, V);
        // Min may be above Max here, so the two are ordered before the value is compared with
        // them.
        EXPECT_TRUE(V >= std::min(S->Min(), S->Max()) && V <= std::max(S->Min(), S->Max())) << C.Name;
        // The result does not matter; the call only has to return for points far outside as well.
        S->GetHotSide(X);
      }
      TRect Outside;
      // Asked for after the bad values are in place: this is the area the slider itself claims,
      // and the loop below holds it to that.
      S->GetRect_Outside(Outside);
      PaintAt(*S, B);
      // The guards show writes outside the bitmap's memory; the loop over the pixels then finds
      // drawing that stayed inside it but left the claimed area.
      EXPECT_TRUE(Guarded.GuardsIntact()) << C.Name << " style " << Style;
      for (int Y = 0; Y < B.Height(); ++Y) {
        for (int X = 0; X < B.Width(); ++X) {
          // Outside is in the slider's coordinates, so the sheet's pixel is moved by the slider's
          // corner before the test.
          const TPoint P = {X - S->Left(), Y - S->Top()};
          if (PointInRect(Outside, P)) continue;
          // An ASSERT stops at the first stray pixel instead of reporting thousands. The slider is
          // then not deleted here, but it still belongs to Owner.
          ASSERT_EQ(*reinterpret_cast<const uint32_t*>(B.PixelPtr(X, Y)), PanelPixel)
              << C.Name << " style " << Style << " drew at " << X << "," << Y;
        }
      }
      delete S;
    }
  }
}

// --- streaming -------------------------------------------------------------------------------------------

TEST_F(VectorSliderTest, TheEditorsOffsetSliderReadsFromItsResource) {
  // Registered before the text is read, as the text names the class. The component exists already,
  // and reading only fills in its properties.
  RegisterVectorSliderClasses();
  TComponent Form(nullptr);
  auto* S = new TVectorSlider(&Form);
  ReadComponent(
      u"object OffsetSlider: TVectorSlider\n Left = 177\n Top = 271\n Width = 119\n Height = 26\n Min = -12\n"
      u" Max = 12\n DefaultValue = 0\n Options = [wwCentered, wwPause, wwSmoothing, wwSliderIncMode]\n"
      u" Orientation = trHorizontal\n FillColor = clRed\n FillPressedColor = 4227327\n HandleColor = 3815216\n"
      u" HandlePressedColor = 4867904\n RailPressedSize = 4\n RailOutline = 1.0\n"
      u" HandleSize = 23\n HandleSizeAspect = 2.0\n RulerPan = 1.0\n"
      u" PauseStepStyle = VSPS_Ruler\n RulerStyle = VSRU_RulerIn\n RailStyle = VSR_Gauge\n"
      u" HandleStyle = VSH_ChromeKnob\n PointerStyle = VSP_ColorLine\n FXWhen = FX_OnOver\n"
      u" RulerBigSteps = 2\n RulerSmallSteps = 12\nend",
      S, u"OffsetSlider");
  EXPECT_EQ(S->Orientation(), trHorizontal);
  EXPECT_EQ(S->FillColor(), clRed);
  EXPECT_EQ(S->HandlePressedColor(), 4867904);
  EXPECT_EQ(S->RailPressedSize(), 4);
  EXPECT_EQ(S->HandleSize(), 23);
  EXPECT_EQ(S->HandleSizeAspect(), 2.0f);
  EXPECT_EQ(S->RulerPan(), 1.0f);
  EXPECT_EQ(S->PauseStepStyle(), VSPS_Ruler);
  EXPECT_EQ(S->RulerStyle(), VSRU_RulerIn);
  EXPECT_EQ(S->RailStyle(), VSR_Gauge);
  EXPECT_EQ(S->HandleStyle(), VSH_ChromeKnob);
  EXPECT_EQ(S->PointerStyle(), VSP_ColorLine);
  EXPECT_EQ(S->FXWhen(), FX_OnOver);
  // 2 big steps of 12 small ones are 24 intervals, which have 25 ticks.
  EXPECT_EQ(S->RulerSteps().size(), 25u);
  // wwPause makes the default value 0 the one pause.
  EXPECT_EQ(S->Pauses(), (std::vector<int32_t>{0}));
  // 119 less the 12 pixels that the handle of 23 takes on that side.
  EXPECT_EQ(S->Layout().TravelStart, 107);
  EXPECT_EQ(S->Layout().RailLeft, 14) << "laid out after loading, with the pan";
}

}  // namespace
