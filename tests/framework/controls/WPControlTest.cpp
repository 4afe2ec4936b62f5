// The editor's panel and forms: the wallpaper and colour background, the frame, the panel moving between
// a foreign window and its form, keys reaching the host, the wheel acting under the pointer, and the
// form's frame zones, limits and streaming.
#include "WPControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FormReader.h"
#include "FormWriter.h"
#include "Headless.h"
#include "Input.h"
#include "QuickControlsFixtures.h"
#include "Resources.h"

using namespace fixtures;

namespace {

// A 10 x 10 wallpaper whose pixel tells where it came from: red = column, green = row.
std::unique_ptr<TDIB> Numbered(int Width = 10, int Height = 10) {
  auto Bitmap = std::make_unique<TDIB>(Width, Height, 32, true);
  // The coordinates sit in 8-bit channels, so a column or row must stay below 256 to be told
  // apart. The largest wallpaper here is 120 x 60.
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) Bitmap->PutPixel(X, Y, 0xFF000000u | uint32_t(X) << 16 | uint32_t(Y) << 8);
  return Bitmap;
}

uint32_t At(const TDIB& Bitmap, int X, int Y) { return Bitmap.GetPixel(Bitmap, X, Y); }

// Must keep the same formula as Numbered, since the tests compare drawn pixels with this value.
// Column 2 of row 1 gives 0xFF020100.
uint32_t SourceOf(int X, int Y) { return 0xFF000000u | uint32_t(X) << 16 | uint32_t(Y) << 8; }

// Which source column each target column shows, written out by hand (-1: left as it was).
struct TTilingCase {
  const char* What;
  // Widths of the edge strips that keep their size, in the order left, top, right, bottom.
  TRect Border;
  TPoint Origin;
  int Width;
  // Needs at least Width entries, because the test indexes it for each target column without a
  // bounds check.
  std::vector<int> Columns;
};

// The numbered 10 x 10 wallpaper and a tiling record for it.
class WallpaperTiling : public ::testing::Test {
 protected:
  void SetUp() override {
    Bitmap.Assign(Numbered().get());
    // The record holds a pointer to the fixture's own bitmap, so both live for the whole test.
    // GoogleTest builds a new fixture per test, so a border or origin set in one does not leak
    // into the next.
    Tiling.Bitmap = &Bitmap;
  }
  // A target of Width x Height holding blue, the wallpaper tiled over it within Clip.
  std::unique_ptr<TDIB> Tile(int Width, int Height, TRect Clip) {
    auto Target = std::make_unique<TDIB>(Width, Height, 32, true);
    Target->FillRect(Rect(0, 0, Width, Height), Blue, 256);
    // The clip is set after the fill, so blue covers the whole target and a blue pixel later means
    // that the tiling did not touch it.
    Target->SetClipRect(Clip, 1);
    TileWallpaper(Tiling, *Target, Width, Height);
    return Target;
  }
  TDIBmp Bitmap;
  TWallpaperTiling Tiling;
};

TEST_F(WallpaperTiling, CornersKeepTheirSizeAndTheMiddleRepeats) {
  const TTilingCase Cases[] = {
      {"no border: the whole bitmap repeats, cut at 25", {0, 0, 0, 0}, {0, 0}, 25,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4}},
      {"2 left, 3 right: columns 2..6 repeat between the edges", {2, 0, 3, 0}, {0, 0}, 16,
       {0, 1, 2, 3, 4, 5, 6, 2, 3, 4, 5, 6, 2, 7, 8, 9}},
      {"narrower than the bitmap: the right edge still ends it", {2, 0, 3, 0}, {0, 0}, 6, {0, 1, 2, 7, 8, 9}},
      {"an origin 3 to the left: the first band starts inside the bitmap", {2, 0, 3, 0}, {-3, 0}, 9,
       {3, 4, 5, 6, 2, 3, 7, 8, 9}},
      {"margins wider than the bitmap: nothing repeats, the edges end it", {6, 0, 6, 0}, {0, 0}, 13,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1, -1, -1}},
  };
  // In the second case the edges take 2 + 3 of the 16 columns, and the 11 between them are filled
  // from the band 2..6 as 5 + 5 + 1. With the origin at -3 the target starts at source column 3,
  // runs to 6, goes back to 2, and still ends with 7, 8, 9.
  for (const TTilingCase& C : Cases) {
    SCOPED_TRACE(C.What);
    Tiling.Border = C.Border;
    Tiling.Origin = C.Origin;
    const auto Target = Tile(C.Width, 10, Rect(0, 0, C.Width, 10));
    for (int X = 0; X < C.Width; ++X) {
      const int Column = C.Columns[static_cast<size_t>(X)];
      // The target is as high as the bitmap and the cases have no top or bottom strip, so target
      // row and source row are equal. The first and last row stand for the rest.
      for (int Y : {0, 9}) EXPECT_EQ(At(*Target, X, Y), Column < 0 ? Blue : SourceOf(Column, Y)) << X << "," << Y;
    }
  }
}

TEST_F(WallpaperTiling, RowsFollowTheSameRuleAndStopAtTheClip) {
  Tiling.Border = Rect(0, 1, 0, 2);
  // The bottom strip belongs at rows 12 and 13, measured from the height of 14 and not from the
  // clip. Were it placed by the clip, rows 10 and 11 would show source rows 8 and 9 instead of 3
  // and 4.
  const auto Target = Tile(10, 14, Rect(0, 0, 10, 12));
  const int Rows[] = {0, 1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4};  // the last two would be the bottom strip, 8 and 9
  for (int Y = 0; Y < 12; ++Y) EXPECT_EQ(At(*Target, 4, Y), SourceOf(4, Rows[Y])) << Y;
  EXPECT_EQ(At(*Target, 4, 12), Blue) << "below the clip nothing is drawn";
}

// The background alone, painted into a bitmap that already holds blue.
TEST(PanelBackground, FillAlphaBlendsTheColourOverWhatLiesBelow) {
  struct TCase {
    // A weight out of 256: at 256 the colour covers what lies below, at 0 it leaves it as it was.
    int32_t FillAlpha;
    uint32_t Expected;
  };
  TComponent Owner(nullptr);
  auto* Panel = new TWPControl(&Owner);
  Panel->SetBounds(0, 0, 8, 8);
  // The platform's colour value has red in the low byte, while the bitmap's pixels have blue
  // there, so this red is 0xFFFF0000 in the bitmap.
  Panel->SetColor(0x000000FF);  // red, as the platform spells it
  // At 128 half of the red and half of the blue remain, about 0x80 each, which gives 0xFF800080.
  for (const TCase& C : {TCase{256, 0xFFFF0000u}, TCase{0, 0xFF0000FFu}, TCase{128, 0xFF800080u}}) {
    TDIB Bitmap(8, 8, 32, false);
    Bitmap.FillRect(Rect(0, 0, 8, 8), 0xFF0000FFu, 256);
    Bitmap.SetClipRect(Rect(2, 2, 6, 6), 1);
    Panel->FillAlpha = C.FillAlpha;
    // The canvas only borrows the bitmap. The pointer is cleared after painting because the panel
    // outlives this loop's local bitmap.
    Panel->QuickCanvas()->DIB = &Bitmap;
    Panel->Paint();
    Panel->QuickCanvas()->DIB = nullptr;
    const uint32_t Got = At(Bitmap, 3, 3);
    // Red, green and blue are compared one at a time with a tolerance of 1 for rounding in the
    // blend. Alpha is left out.
    for (int Shift : {0, 8, 16})
      EXPECT_NEAR(int(Got >> Shift & 0xFF), int(C.Expected >> Shift & 0xFF), 1) << C.FillAlpha << " bit " << Shift;
    EXPECT_EQ(At(Bitmap, 1, 1), 0xFF0000FFu) << "outside the clip rectangle";
  }
}

TEST(PanelBackground, OnPaintReplacesTheBackground) {
  TComponent Owner(nullptr);
  auto* Panel = new TWPControl(&Owner);
  Panel->SetBounds(0, 0, 4, 4);
  // The wallpaper makes a wrongly drawn background visible: pixel 1, 1 would become 0xFF010100
  // instead of staying blue.
  Panel->SetWallPaper(Numbered().get());
  struct TCounter {
    // Draws nothing, so blue left in the bitmap shows that the handler ran in place of the
    // background and not on top of it.
    void Painted(TObject*) { ++Count; }
    int Count = 0;
  } Counter;
  Panel->OnPaint = TNotifyEvent::Bind<&TCounter::Painted>(&Counter);
  TDIB Bitmap(4, 4, 32, false);
  Bitmap.FillRect(Rect(0, 0, 4, 4), 0xFF0000FFu, 256);
  Panel->QuickCanvas()->DIB = &Bitmap;
  Panel->Paint();
  Panel->QuickCanvas()->DIB = nullptr;
  EXPECT_EQ(Counter.Count, 1);
  EXPECT_EQ(At(Bitmap, 1, 1), 0xFF0000FFu);
}

TEST(PanelDefaults, ThePanelAndTheEditorFormStartAsTheEditorNeedsThem) {
  std::unique_ptr<TPluginSupportForm> Form(new TPluginSupportForm(nullptr));
  auto* Panel = new TWPControlForm(Form.get());
  EXPECT_TRUE(Panel->ControlStyle.Contains(csAcceptsControls));
  EXPECT_TRUE(Panel->ControlStyle.Contains(csOpaque));
  EXPECT_TRUE(Panel->ShowHint());
  EXPECT_FALSE(Panel->ParentShowHint());
  EXPECT_TRUE(Panel->Options().Empty());
  EXPECT_EQ(Panel->FillAlpha, 256);
  // The mask tests just these two bits, so the panel may carry other flags. The form's flags below
  // are compared as a whole, and one more flag there fails the test.
  EXPECT_EQ(Panel->QuickFlags() & (qfPaintRoot | qfNoFlicker), qfPaintRoot | qfNoFlicker);
  EXPECT_TRUE(Panel->WallPaper()->Empty());
  EXPECT_EQ(Form->QuickFlags(), 0x0211);
  EXPECT_EQ(Form->BorderStyle(), bsNone);
  EXPECT_EQ(Form->MinMax(), Rect(0, 0, 8192, 8192));
  EXPECT_EQ(Form->SnapBuffer, 8);
  EXPECT_FALSE(Form->Scaled);
  EXPECT_FALSE(Form->ScreenSnap);
  EXPECT_TRUE(Form->Options.Contains(wpPlainBackground) && Form->Options.Contains(wpMovable));
  EXPECT_TRUE(Form->Bordered());
  EXPECT_EQ(Form->Touch().InteractiveGestures(), TInteractiveGestures{igPressAndTap});
  EXPECT_EQ(Form->Touch().InteractiveGestureOptions(), TInteractiveGestureOptions{igoParentPassthrough});
}

// --- the panel in a foreign window ---------------------------------------------------------------------------

// The keys the host's windows hear.
std::vector<sys::WPARAM>& HostKeys() {
  // One list for the whole process, because a window procedure has no fixture to reach. SetUp
  // empties it before each hosted test.
  static std::vector<sys::WPARAM> Keys;
  return Keys;
}

sys::LRESULT STDCALL KeyHostProc(sys::HWND Window, sys::UINT Msg, sys::WPARAM WParam, sys::LPARAM LParam) {
  // Key releases are not recorded, so one press and release adds one entry. The message still goes
  // on to the default handling.
  if (Msg == sys::WM_KEYDOWN) HostKeys().push_back(WParam);
  return sys::DefWindowProc(Window, Msg, WParam, LParam);
}

void Pump() {
  sys::MSG Message;
  // Takes messages for any window of this thread and returns once none is waiting, where
  // GetMessage would block. The tests call it to let injected input and pending painting take
  // effect before they look at the result.
  while (sys::PeekMessage(&Message, nullptr, 0, 0, sys::PM_REMOVE)) {
    sys::TranslateMessage(&Message);
    sys::DispatchMessage(&Message);
  }
}

// Counts the wheel turns it is offered, and takes them.
class TWheelProbe : public TQuickGraphicControl {
 public:
  using TQuickGraphicControl::TQuickGraphicControl;
  bool DoMouseWheel(TShiftState, int, TPoint) override {
    ++Turns;
    // Returning true marks the turn as handled, which keeps the panel's own OnMouseWheel from
    // running.
    return true;
  }
  int Turns = 0;
};

// Two foreign windows side by side on the screen, and the editor form with its panel (red, 120 x 60),
// on which a green control lies at 10, 10.
class HostedPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sys::WNDCLASSEX Class = {};
    Class.cbSize = sizeof Class;
    Class.lpfnWndProc = KeyHostProc;
    Class.lpszClassName = u"EditorHost";
    sys::RegisterClassEx(&Class);  // fails harmlessly after the first test
    for (int I = 0; I < 2; ++I)
      Hosts[I] = sys::CreateWindowEx(0, u"EditorHost", u"", sys::WS_POPUP | sys::WS_VISIBLE, 300 * I, 0, 200, 100,
                                     nullptr, nullptr, nullptr, nullptr);
    Panel->SetParent(Form.get());
    Panel->SetBounds(0, 0, 120, 60);
    Panel->SetColor(0x000000FF);
    Green->SetBounds(10, 10, 20, 20);
    Green->SetParent(Panel);
    HostKeys().clear();
  }
  void TearDown() override {
    // The form goes first, and with it the panel that may still sit in a host. Destroying a host
    // destroys its child windows, so the other order would take the panel's window away from under
    // a live panel.
    Form.reset();
    for (sys::HWND Host : Hosts) sys::DestroyWindow(Host);
    // Clears out messages left by the destruction, so that the next test starts with an empty
    // queue.
    Pump();
  }
  uint32_t HostPixel(sys::HWND Host, int X, int Y) {
    std::vector<uint32_t> Pixels;
    sys::SIZE Size;
    EXPECT_TRUE(sys::CaptureWindow(Host, Pixels, Size));
    // Pixels are stored row by row, Size.cx to a row. The mask drops alpha, so expected values are
    // written as 0xRRGGBB.
    return Pixels[static_cast<size_t>(Y * Size.cx + X)] & 0xFFFFFF;
  }

  sys::HWND Hosts[2] = {};
  // Must be declared before Panel and Green, whose initializers pass it as their owner. The form
  // frees both, which is why they are raw pointers and must not be used after Form.reset().
  std::unique_ptr<TPluginSupportForm> Form{new TPluginSupportForm(nullptr)};
  TWPControlForm* Panel = new TWPControlForm(Form.get());
  // The member hides the colour of the same name, hence the qualified fixtures::Green.
  TCountedControl* Green = new TCountedControl(Form.get(), fixtures::Green);
};

TEST_F(HostedPanelTest, ThePanelMovesBetweenHostAndFormManyTimesKeepingItsWindow) {
  sys::HWND Window = nullptr;
  for (int Round = 0; Round < 40; ++Round) {
    SCOPED_TRACE(Round);
    // Even rounds use the first host and odd rounds the second, so each showing after the first
    // goes to a different window than the last one.
    const sys::HWND Host = Hosts[Round % 2];
    ShowInHostWindow(Panel, Host);
    if (!Window) Window = Panel->Handle();
    // Fatal on purpose, since the checks below go on using Window. A panel that made its window
    // anew would show up here as a changed handle.
    ASSERT_EQ(Panel->Handle(), Window);
    EXPECT_EQ(sys::GetParent(Window), Host);
    EXPECT_TRUE(sys::IsWindowVisible(Window));
    // The panel has to paint before its pixels are captured.
    Pump();
    EXPECT_EQ(HostPixel(Host, 5, 5), 0xFF0000u) << "the panel's colour";
    EXPECT_EQ(HostPixel(Host, 15, 15), 0x00FF00u) << "its control, composed by the panel";
    // x = 150 lies beyond the panel's width of 120 but inside the 200-wide host.
    EXPECT_EQ(HostPixel(Host, 150, 50), 0u) << "the host's own area stays the host's";
    ReturnToForm(Panel, nullptr, Form.get());
    EXPECT_EQ(Panel->Handle(), Window);
    EXPECT_EQ(sys::GetParent(Window), Form->Handle());
    // IsWindowVisible also looks at the parents, so a child of a hidden form counts as not visible
    // whatever its own state is.
    EXPECT_FALSE(sys::IsWindowVisible(Window)) << "parked in the hidden form";
  }
  EXPECT_EQ(Panel->ControlCount(), 1) << "the controls are never made anew";
  EXPECT_EQ(Panel->Controls(0), Green);
  EXPECT_FALSE(Form->Visible());
}

TEST_F(HostedPanelTest, ShowingInNoWindowHidesThePanel) {
  ShowInHostWindow(Panel, Hosts[0]);
  ASSERT_TRUE(Panel->Visible());
  ShowInHostWindow(Panel, nullptr);
  EXPECT_FALSE(Panel->Visible());
  // Unlike ReturnToForm, which keeps the window, showing in no window gives the handle up. The
  // next showing then has to make a new one in the second host.
  EXPECT_FALSE(Panel->HandleAllocated());
  ShowInHostWindow(Panel, Hosts[1]);
  EXPECT_TRUE(Panel->Visible());
  EXPECT_EQ(sys::GetParent(Panel->Handle()), Hosts[1]);
}

TEST_F(HostedPanelTest, KeysNoControlUsesReachTheHostsWindow) {
  struct TEater {
    void KeyDown(TObject*, sys::WORD& Key, TShiftState) {
      // Key is passed by reference, and setting it to 0 marks it as used, which stops it from
      // going on to the host.
      if (Key == sys::VK_F6) Key = 0;
    }
  } Eater;
  Panel->OnKeyDown = TKeyEvent::Bind<&TEater::KeyDown>(&Eater);
  ShowInHostWindow(Panel, Hosts[0]);
  // Injected keys go to the window with the focus, so without this line the panel would not be the
  // first to get them.
  sys::SetFocus(Panel->Handle());
  for (sys::WORD Key : {sys::VK_F5, sys::VK_F6, sys::VK_F7}) {
    sys::InjectKey(Key, true);
    sys::InjectKey(Key, false);
  }
  Pump();
  EXPECT_EQ(HostKeys(), (std::vector<sys::WPARAM>{sys::VK_F5, sys::VK_F7})) << "F6 was used by the panel";
}

TEST_F(HostedPanelTest, TheWheelActsOnTheControlUnderThePointerAndNotWhileTheMouseIsHeld) {
  auto* Under = new TWheelProbe(Form.get());
  Under->SetBounds(40, 10, 20, 20);
  Under->SetParent(Panel);
  auto* Focused = new TWheelProbe(Form.get());
  Focused->SetBounds(70, 10, 20, 20);
  Focused->SetParent(Panel);
  struct TPanelWheel {
    void Turned(TObject*, TShiftState, int, TPoint, bool& Handled) {
      ++Turns;
      Handled = true;
    }
    int Turns = 0;
  } Own;
  Panel->OnMouseWheel = TMouseWheelEvent::Bind<&TPanelWheel::Turned>(&Own);
  ShowInHostWindow(Panel, Hosts[0]);
  Panel->HandleNeeded();  // as the plugin asks for the editor window
  Pump();
  // The point is in screen coordinates. The first host stands at 0, 0 without a border and the
  // panel at its corner, so 45, 15 falls in Under, which spans 40..59 by 10..29.
  sys::InjectMouseWheel(sys::WHEEL_DELTA, false, {45, 15});
  Pump();
  EXPECT_EQ(Under->Turns, 1);
  EXPECT_EQ(Focused->Turns, 0);
  EXPECT_EQ(Own.Turns, 0);
  // 100, 50 is inside the 120 x 60 panel but outside both probes and the green control.
  sys::InjectMouseWheel(-sys::WHEEL_DELTA, false, {100, 50});
  Pump();
  EXPECT_EQ(Own.Turns, 1) << "over the panel itself its own wheel event runs";
  // Capture stands for a held mouse button. The same turn that reached Under before must now reach
  // neither the probe nor the panel's event.
  sys::SetCapture(Panel->Handle());
  sys::InjectMouseWheel(sys::WHEEL_DELTA, false, {45, 15});
  Pump();
  sys::ReleaseCapture();
  EXPECT_EQ(Under->Turns, 1) << "a drag is in progress";
  EXPECT_EQ(Own.Turns, 1);
}

TEST_F(HostedPanelTest, TheFrameShrinksTheClientAreaAndTheWallpaperRunsOnAcrossIt) {
  TDIBmp Wallpaper;
  // As large as the panel, so nothing repeats and each pixel of the panel should show its own
  // coordinates.
  Wallpaper.Assign(Numbered(120, 60).get());
  Panel->SetWallPaper(&Wallpaper);
  Panel->SetWindowBorder(Rect(3, 4, 5, 6));
  ShowInHostWindow(Panel, Hosts[0]);
  // The green control would cover the test point 20, 20, which has to show wallpaper.
  Green->Hide();
  sys::RECT Client;
  sys::GetClientRect(Panel->Handle(), &Client);
  // 120 - 3 - 5 = 112 and 60 - 4 - 6 = 50.
  EXPECT_EQ(Client, Rect(0, 0, 112, 50));
  EXPECT_EQ(Panel->ClientToScreen(Point(0, 0)), Point(3, 4));
  // RDW_FRAME asks for the non-client area as well. Invalidating alone would repaint just the
  // client area and leave the frame out.
  sys::RedrawWindow(Panel->Handle(), nullptr, nullptr, sys::RDW_INVALIDATE | sys::RDW_FRAME);
  Pump();
  // 1, 1 and 2, 30 lie in the frame, 3, 4 is the first client pixel, and 116, 55 is in the frame
  // again, as the client area ends before 115, 54. One formula for all of them shows that the
  // picture does not restart at the client's edge.
  for (const TPoint P : {Point(1, 1), Point(2, 30), Point(3, 4), Point(20, 20), Point(116, 55)})
    EXPECT_EQ(HostPixel(Hosts[0], P.x, P.y), SourceOf(P.x, P.y) & 0xFFFFFF) << P.x << "," << P.y;
}

TEST_F(HostedPanelTest, WithoutWallpaperTheFrameIsABlackLineAroundTheColour) {
  Panel->SetWindowBorder(Rect(4, 4, 4, 4));
  ShowInHostWindow(Panel, Hosts[0]);
  sys::RedrawWindow(Panel->Handle(), nullptr, nullptr, sys::RDW_INVALIDATE | sys::RDW_FRAME);
  Pump();
  // The black line is on the outermost pixels. Column 3 below is the innermost of the frame's four
  // columns and already has the panel's colour.
  EXPECT_EQ(HostPixel(Hosts[0], 0, 30), 0u);
  EXPECT_EQ(HostPixel(Hosts[0], 119, 59), 0u);
  EXPECT_EQ(HostPixel(Hosts[0], 3, 30), 0xFF0000u) << "inside the bevel the colour fills the frame";
  EXPECT_EQ(HostPixel(Hosts[0], 6, 6), 0xFF0000u) << "the client area";
}

// --- the form ----------------------------------------------------------------------------------------------

TEST(WPForm, TheFrameZonesAnswerTheHitTest) {
  struct TCase {
    // Left and top hold the smallest width and height, right and bottom the largest.
    TRect MinMax;
    TPoint At;
    sys::LRESULT Expected;
  };
  // Equal lower and upper limits fix that dimension, and its edges then stop offering to resize:
  // with a fixed width the left edge answers as client, and the corner 1, 1 falls back to HTTOP.
  const TRect Sizable = Rect(10, 10, 500, 500), FixedHeight = Rect(10, 60, 500, 60), FixedWidth = Rect(90, 10, 90, 500);
  using namespace sys;
  // The form is 90 x 60 with a frame of 4. Along the side edges a corner zone is 17 rows high: row
  // 16 is still HTTOPLEFT and 17 is HTLEFT, while at the bottom 43 is the corner and 42 is not.
  const TCase Cases[] = {
      {Sizable, {50, 30}, HTCLIENT},    {Sizable, {50, 1}, HTTOP},         {Sizable, {50, 58}, HTBOTTOM},
      {Sizable, {1, 30}, HTLEFT},       {Sizable, {88, 30}, HTRIGHT},      {Sizable, {5, 1}, HTTOPLEFT},
      {Sizable, {20, 1}, HTTOP},        {Sizable, {85, 58}, HTBOTTOMRIGHT}, {Sizable, {1, 16}, HTTOPLEFT},
      {Sizable, {1, 17}, HTLEFT},       {Sizable, {88, 43}, HTBOTTOMRIGHT}, {Sizable, {88, 42}, HTRIGHT},
      {FixedHeight, {50, 1}, HTCLIENT}, {FixedHeight, {1, 30}, HTLEFT},    {FixedWidth, {1, 30}, HTCLIENT},
      {FixedWidth, {50, 1}, HTTOP},     {FixedWidth, {1, 1}, HTTOP},
  };
  TPluginSupportForm Form(nullptr);
  // Placed away from the screen's origin because the message carries screen coordinates, so an
  // answer that forgot to convert them would fail.
  Form.SetBounds(200, 300, 90, 60);
  Form.SetWindowBorder(Rect(4, 4, 4, 4));
  for (const TCase& C : Cases) {
    Form.DirectMinMax(C.MinMax);
    EXPECT_EQ(sys::SendMessage(Form.Handle(), WM_NCHITTEST, 0, MAKELPARAM(200 + C.At.x, 300 + C.At.y)), C.Expected)
        << C.At.x << "," << C.At.y << " with limits " << C.MinMax.left << "-" << C.MinMax.right;
  }
  Form.SetBordered(false);
  // The limits of the last case are still set, under which this same point answered HTTOP. Just
  // the frame being out of force changes the answer.
  EXPECT_EQ(sys::SendMessage(Form.Handle(), WM_NCHITTEST, 0, MAKELPARAM(201, 301)), HTCLIENT);
}

TEST(WPForm, TheFrameInForceShrinksTheClientAreaAndErasingIsLeftToPainting) {
  TPluginSupportForm Form(nullptr);
  Form.SetBounds(0, 0, 100, 80);
  Form.SetWindowBorder(Rect(2, 3, 4, 5));
  sys::RECT Client;
  sys::GetClientRect(Form.Handle(), &Client);
  // 100 - 2 - 4 = 94 and 80 - 3 - 5 = 72. GetFrameClientRect gives the same area in window
  // coordinates, so it starts at 2, 3 and not at 0, 0.
  EXPECT_EQ(Client, Rect(0, 0, 94, 72));
  EXPECT_EQ(Form.GetFrameClientRect(), Rect(2, 3, 96, 75));
  Form.SetBordered(false);
  sys::GetClientRect(Form.Handle(), &Client);
  EXPECT_EQ(Client, Rect(0, 0, 100, 80)) << "no frame while it is not in force";
  // A nonzero answer tells the system that the background is dealt with, so it is not erased
  // before painting.
  EXPECT_EQ(sys::SendMessage(Form.Handle(), sys::WM_ERASEBKGND, 0, 0), 1);
}

TEST(WPForm, LimitsClampTheMaximumAndSizesSnapToTheSteps) {
  TPluginSupportForm Form(nullptr);
  Form.SetMinMax(Rect(100, 50, 10000, 300));
  EXPECT_EQ(Form.MinMax(), Rect(100, 50, 8192, 300));
  EXPECT_EQ(Form.CaptionSize(), Point(100, 50));
  Form.DirectMinMax(Rect(100, 50, 400, 300));
  EXPECT_EQ(Form.MinMax(), Rect(100, 50, 400, 300));
  // Steps count from the minimum, not from zero, and round down: 133 is 100 + 33, two whole steps
  // of 16, so 132, and 77 is 50 + 27, so 70. The maximum is returned as it is even off a step: 400
  // stays 400, although the last step below it is 388.
  Form.SizingSnap = Point(16, 10);
  struct TCase {
    TPoint Size, Expected;
  };
  for (const TCase& C : {TCase{{133, 77}, {132, 70}}, TCase{{90, 40}, {100, 50}}, TCase{{1000, 1000}, {400, 300}},
                         TCase{{116, 60}, {116, 60}}})
    EXPECT_EQ(Form.SnapClientSize(C.Size), C.Expected) << C.Size.x << " x " << C.Size.y;
}

// --- streaming ------------------------------------------------------------------------------------------------

class TStreamedEditor : public TPluginSupportForm {
 public:
  using TPluginSupportForm::TPluginSupportForm;
  // Has to match the name used for the registered class, the resource and the object line in its
  // text.
  const char16_t* ClassName() const override { return u"TStreamedEditor"; }
  // Null until the reader fills it through the published field registered below.
  TWPControlForm* Panel = nullptr;
};

void RegisterStreamedEditor() {
  // The static's initializer runs once per process, so both streaming tests may call this without
  // registering twice.
  static const bool Done = [] {
    RegisterWPControlClasses();
    RegisterClass<TStreamedEditor, TPluginSupportForm>(u"TStreamedEditor", {}, {},
                                                       {PublishedField<&TStreamedEditor::Panel>(u"Panel")});
    RegisterResource(u"TStreamedEditor",
                     u"object Editor: TStreamedEditor\n  ClientWidth = 120\n  ClientHeight = 60\n"
                     u"  object Panel: TWPControlForm\n    Left = 0\n    Top = 0\n    Width = 120\n    Height = 60\n"
                     u"    Align = alClient\n    Color = clBlack\n    ParentColor = False\n    ParentShowHint = True\n"
                     u"    NoFlicker = True\n    Transparent = False\n    FillAlpha = 200\n"
                     u"    Options = [wpSnapChildren, wpMovable]\n    Border.Left = 2\n    Border.Bottom = 3\n"
                     u"    WindowBorder.Top = 1\n  end\nend\n");
    return true;
  }();
  (void)Done;
}

TEST(WPStreaming, TheEditorFormAndItsPanelAreReadFromTheirResource) {
  RegisterStreamedEditor();
  std::unique_ptr<TStreamedEditor> Editor(NewComponent<TStreamedEditor>(nullptr));
  // Fatal, because the next line dereferences the panel.
  ASSERT_NE(Editor->Panel, nullptr);
  TWPControlForm& Panel = *Editor->Panel;
  EXPECT_EQ(Panel.Parent(), Editor.get());
  EXPECT_EQ(Panel.Color(), clBlack);
  EXPECT_TRUE(Panel.ParentShowHint());
  EXPECT_TRUE(Panel.NoFlicker());
  EXPECT_EQ(Panel.FillAlpha, 200);
  EXPECT_TRUE(Panel.Options().Contains(wpSnapChildren) && Panel.Options().Contains(wpMovable));
  // The resource names just the left and bottom sides, and the other two stay 0.
  EXPECT_EQ(Panel.Border(), Rect(2, 0, 0, 3));
  EXPECT_EQ(Panel.WindowBorder(), Rect(0, 1, 0, 0));
  // The origin is moved back by the window border, here 1 at the top, so the wallpaper is laid out
  // from the frame's outer corner rather than from the client area's.
  EXPECT_EQ(Panel.WallpaperTiling().Origin, Point(0, -1));
}

TEST(WPStreaming, AWrittenPanelReadsBackWithItsWallpaper) {
  RegisterStreamedEditor();
  std::unique_ptr<TStreamedEditor> Editor(NewComponent<TStreamedEditor>(nullptr));
  Editor->Panel->SetWallPaper(Numbered(3, 2).get());
  const std::u16string Text = WriteComponent(Editor.get());
  // Built with plain new, not NewComponent, so that its panel comes from the written text and not
  // from the resource.
  std::unique_ptr<TStreamedEditor> Copy(new TStreamedEditor(nullptr));
  ReadComponent(Text, Copy.get(), u"Copy");
  ASSERT_NE(Copy->Panel, nullptr);
  const TDIBmp& Wallpaper = *Copy->Panel->WallPaper();
  ASSERT_EQ(Wallpaper.Width(), 3);
  ASSERT_EQ(Wallpaper.Height(), 2);
  // The last column of the last row would differ if rows or columns came back in the wrong order.
  EXPECT_EQ(At(Wallpaper, 2, 1), SourceOf(2, 1));
  EXPECT_EQ(Copy->Panel->Border(), Rect(2, 0, 0, 3));
  // Writing the copy again must give the same text, which also covers written properties that the
  // checks above do not name.
  EXPECT_EQ(WriteComponent(Copy.get()), Text);
}

}  // namespace
