// Update regions, paint order, erasing and frames, paint contexts, covered children and scrolling.
#include "Modules.h"
#include "WindowTestSupport.h"

namespace sys::testing {
namespace {

constexpr DWORD Child = WS_CHILD | WS_VISIBLE;
constexpr DWORD Popup = WS_POPUP | WS_VISIBLE;

// A rectangle to pass by pointer.
const RECT* Rect(LONG Left, LONG Top, LONG Right, LONG Bottom) {
  // One shared rectangle serves all calls, so a pointer is good until the next call. Two of these
  // in one argument list would both show the same values.
  static RECT Value;
  Value = {Left, Top, Right, Bottom};
  return &Value;
}

class PaintingTest : public WindowTest {
 protected:
  // A shown 100 x 100 popup at (0, 0) with everything painted.
  HWND Quiet(DWORD ExtraStyle = 0) {
    // The pump delivers what creation and the first paint caused. Clearing the log afterwards
    // leaves a test with just the messages of its own actions.
    const HWND Top = Make(Popup | ExtraStyle, {0, 0, 100, 100});
    Pump();
    Log() = {};
    return Top;
  }
  // Keeps the order in which the paints were logged, so tests can compare paint order.
  std::vector<HWND> PaintedWindows() const {
    std::vector<HWND> Windows;
    for (const Painted& P : Log().Paints) Windows.push_back(P.Window);
    return Windows;
  }
};

TEST_F(PaintingTest, InvalidationsAccumulateIntoOnePaintOfTheirBounds) {
  const HWND Top = Quiet();
  InvalidateRect(Top, Rect(10, 10, 20, 20), FALSE);
  InvalidateRect(Top, Rect(50, 60, 70, 80), FALSE);
  // GetUpdateRgn fills an existing region, so a placeholder is made first. Two separate rectangles
  // cannot be one, hence COMPLEXREGION.
  const HRGN Region = CreateRectRgn(0, 0, 1, 1);
  EXPECT_EQ(GetUpdateRgn(Top, Region, FALSE), COMPLEXREGION);
  DeleteObject(Region);
  Pump();
  ASSERT_EQ(Log().Paints.size(), 1u);
  // The bounds take the smaller left and top and the larger right and bottom of the two
  // rectangles, gap included.
  const RECT Expected = {10, 10, 70, 80};
  EXPECT_TRUE(EqualRect(&Log().Paints[0].Paint, &Expected));
  RECT Left;
  EXPECT_FALSE(GetUpdateRect(Top, &Left, FALSE));
}

TEST_F(PaintingTest, PaintWaitsForPostedMessagesAndParentsPaintFirst) {
  const HWND Top = Quiet();
  const HWND Kid = Make(Child, {10, 10, 30, 30}, Top);
  Pump();
  Log() = {};
  // The order is reversed on purpose: the child is invalidated before its parent and the message
  // is posted last, yet the message arrives first and the parent paints before the child. The
  // parent's rectangle lies clear of the child, so the child's paint is due to its own
  // invalidation.
  InvalidateRect(Kid, nullptr, FALSE);
  InvalidateRect(Top, Rect(50, 50, 60, 60), FALSE);
  PostMessage(Top, WM_USER, 0, 0);
  Pump();
  const std::vector<UINT> Expected = {WM_USER, WM_PAINT};
  EXPECT_EQ(Log().Of(Top), Expected);
  EXPECT_EQ(PaintedWindows(), (std::vector<HWND>{Top, Kid}));
}

struct ChildCase {
  DWORD ParentStyle;
  UINT Flags;
  bool ChildPainted;
};

TEST_F(PaintingTest, InvalidationReachesChildrenAsTheFlagsSay) {
  // By default the parent's style decides: without WS_CLIPCHILDREN the invalidation reaches the
  // child, with it the child is left out. RDW_NOCHILDREN and RDW_ALLCHILDREN override either
  // default.
  const ChildCase Cases[] = {
      {0, RDW_INVALIDATE, true},
      {0, RDW_INVALIDATE | RDW_NOCHILDREN, false},
      {WS_CLIPCHILDREN, RDW_INVALIDATE, false},
      {WS_CLIPCHILDREN, RDW_INVALIDATE | RDW_ALLCHILDREN, true},
  };
  for (const ChildCase& Case : Cases) {
    const HWND Top = Quiet(Case.ParentStyle);
    const HWND Kid = Make(Child, {10, 10, 30, 30}, Top);
    Pump();
    Log() = {};
    RedrawWindow(Top, nullptr, nullptr, Case.Flags);
    Pump();
    EXPECT_EQ(Log().Count(Kid, WM_PAINT), Case.ChildPainted ? 1 : 0) << Case.Flags;
    EXPECT_EQ(Log().Count(Top, WM_PAINT), 1) << Case.Flags;
  }
}

TEST_F(PaintingTest, CoveredChildrenAreNotPainted) {
  const HWND Top = Quiet();
  const HWND Cover = Make(Child | WS_CLIPSIBLINGS, {0, 0, 50, 50}, Top);  // made first: on top
  const HWND Covered = Make(Child | WS_CLIPSIBLINGS, {10, 10, 30, 30}, Top);
  const HWND Partly = Make(Child | WS_CLIPSIBLINGS, {40, 40, 60, 60}, Top);
  // Puts Partly below Cover, so the corner they share belongs to Cover. The flags keep position
  // and size, so the four zeros are ignored.
  SetWindowPos(Partly, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Pump();
  Log() = {};
  InvalidateRect(Top, nullptr, FALSE);
  Pump();
  EXPECT_EQ(Log().Count(Covered, WM_PAINT), 0);
  EXPECT_EQ(Log().Count(Cover, WM_PAINT), 1);
  ASSERT_EQ(Log().Count(Partly, WM_PAINT), 1);
  // Cover hides the corner from 40 to 50 both ways. The L shape that remains still touches all
  // four sides of the 20 x 20 window, so its bounds are the full client area.
  const RECT Visible = {0, 0, 20, 20};  // only its part outside the cover, in its client coordinates
  for (const Painted& P : Log().Paints) {
    if (P.Window == Partly) {
      EXPECT_TRUE(EqualRect(&P.Paint, &Visible));
    }
  }
}

TEST_F(PaintingTest, ValidationRemovesWhatWasInvalid) {
  const HWND Top = Quiet();
  InvalidateRect(Top, Rect(0, 0, 40, 10), FALSE);
  ValidateRect(Top, Rect(0, 0, 20, 10));
  RECT Update;
  EXPECT_TRUE(GetUpdateRect(Top, &Update, FALSE));
  // Taking 0 to 20 out of 0 to 40 leaves 20 to 40, with the rows unchanged.
  const RECT Expected = {20, 0, 40, 10};
  EXPECT_TRUE(EqualRect(&Update, &Expected));
  // Covers the whole client area, so nothing stays invalid and the pump must not produce a paint.
  const HRGN All = CreateRectRgn(0, 0, 100, 100);
  ValidateRgn(Top, All);
  DeleteObject(All);
  Pump();
  EXPECT_TRUE(Log().Paints.empty());
}

TEST_F(PaintingTest, EraseAndFrameComeAtBeginPaintWhenAskedFor) {
  const HWND Top = Quiet();
  InvalidateRect(Top, nullptr, FALSE);
  Pump();
  EXPECT_EQ(Log().Of(Top), (std::vector<UINT>{WM_PAINT}));
  Log() = {};
  RedrawWindow(Top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
  Pump();
  // The frame and erase messages are logged after WM_PAINT because BeginPaint sends them while
  // WM_PAINT is being handled.
  EXPECT_EQ(Log().Of(Top), (std::vector<UINT>{WM_PAINT, WM_NCPAINT, WM_ERASEBKGND}));
}

TEST_F(PaintingTest, UpdateNowPaintsAtOnce) {
  const HWND Top = Quiet();
  RedrawWindow(Top, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  // Checked without a pump: the paint has to happen inside RedrawWindow. The later UpdateWindow
  // finds nothing invalid and adds no second paint.
  EXPECT_EQ(Log().Count(Top, WM_PAINT), 1);
  UpdateWindow(Top);
  EXPECT_EQ(Log().Count(Top, WM_PAINT), 1);
}

TEST_F(PaintingTest, ThePaintContextIsClippedToTheUpdateRegion) {
  const HWND Top = Quiet();
  const HWND Kid = Make(Child, {20, 30, 70, 80}, Top);
  Pump();
  // No pump follows, so the update region is still pending when the test calls BeginPaint itself.
  InvalidateRect(Kid, Rect(5, 5, 15, 25), FALSE);
  PAINTSTRUCT Paint;
  const HDC DC = BeginPaint(Kid, &Paint);
  ASSERT_NE(DC, nullptr);
  RECT Box;
  EXPECT_EQ(GetClipBox(DC, &Box), SIMPLEREGION);
  const RECT Expected = {5, 5, 15, 25};
  EXPECT_TRUE(EqualRect(&Box, &Expected));
  Fill(DC, {0, 0, 50, 50}, 0xFF336699u);  // only the update region takes it
  EndPaint(Kid, &Paint);
  std::vector<uint32_t> Pixels;
  SIZE Size;
  ASSERT_TRUE(CaptureWindow(Top, Pixels, Size));
  // Pixels are stored row by row in the top window's coordinates. The child sits at (20, 30), so
  // its point (5, 5) is column 25, row 35. The four probes take the first filled row and the one
  // above it, then the last filled row, 24, and the one below it, as bottom edges are exclusive.
  EXPECT_EQ(Pixels[size_t(30 + 5) * Size.cx + 20 + 5], 0xFF336699u);
  EXPECT_EQ(Pixels[size_t(30 + 4) * Size.cx + 20 + 5], 0xFF000000u);
  EXPECT_EQ(Pixels[size_t(30 + 24) * Size.cx + 20 + 14], 0xFF336699u);
  EXPECT_EQ(Pixels[size_t(30 + 25) * Size.cx + 20 + 14], 0xFF000000u);
}

TEST_F(PaintingTest, ChildrenPaintIntoTheirPlaceInTheBackingStore) {
  const HWND Top = Quiet(WS_CLIPCHILDREN);
  const HWND Kid = Make(Child, {10, 10, 20, 20}, Top);
  Log().Colour[Top] = 0xFFFF0000u;
  Log().Colour[Kid] = 0xFF00FF00u;
  // With WS_CLIPCHILDREN the parent's invalidation does not reach the child, so the child needs
  // its own call to be painted.
  InvalidateRect(Top, nullptr, FALSE);
  InvalidateRect(Kid, nullptr, FALSE);
  Pump();
  std::vector<uint32_t> Pixels;
  SIZE Size;
  ASSERT_TRUE(CaptureWindow(Top, Pixels, Size));
  EXPECT_EQ(Size.cx, 100);
  EXPECT_EQ(Pixels[5 * 100 + 5], 0xFFFF0000u);
  EXPECT_EQ(Pixels[15 * 100 + 15], 0xFF00FF00u);
  // Capturing the child gives its own 10 x 10 pixels, so index 0 is its top left corner.
  ASSERT_TRUE(CaptureWindow(Kid, Pixels, Size));
  EXPECT_EQ(Size.cx, 10);
  EXPECT_EQ(Pixels[0], 0xFF00FF00u);
}

TEST_F(PaintingTest, ScrollingMovesPixelsAndInvalidatesWhatItUncovers) {
  const HWND Top = Quiet();
  Log().Colour[Top] = 0xFF0000FFu;
  // The paint is clipped to this strip, so the blue stops after row 9 and leaves a band whose
  // movement can be seen.
  InvalidateRect(Top, Rect(0, 0, 100, 10), FALSE);
  Pump();
  Log() = {};
  RECT Uncovered;
  const HRGN Update = CreateRectRgn(0, 0, 0, 0);
  // Null rectangles scroll the whole client area. Moving it down by 20 uncovers the top 20 rows,
  // reported both as a region and as a box.
  EXPECT_EQ(ScrollWindowEx(Top, 0, 20, nullptr, nullptr, Update, &Uncovered, SW_INVALIDATE), SIMPLEREGION);
  const RECT Expected = {0, 0, 100, 20};
  EXPECT_TRUE(EqualRect(&Uncovered, &Expected));
  RECT Box;
  GetRgnBox(Update, &Box);
  EXPECT_TRUE(EqualRect(&Box, &Expected));
  DeleteObject(Update);
  std::vector<uint32_t> Pixels;
  SIZE Size;
  // Captured before the next pump, since the pending paint would colour the uncovered strip. Row
  // 25 was row 5, inside the band; row 35 was row 15, below it.
  CaptureWindow(Top, Pixels, Size);
  EXPECT_EQ(Pixels[25 * 100 + 50], 0xFF0000FFu);  // the blue band moved down by 20
  EXPECT_EQ(Pixels[35 * 100 + 50], 0xFF000000u);
  Pump();
  ASSERT_EQ(Log().Paints.size(), 1u);
  EXPECT_TRUE(EqualRect(&Log().Paints[0].Paint, &Expected));
}

TEST_F(PaintingTest, BadHandlesFail) {
  const HRGN Region = CreateRectRgn(0, 0, 1, 1);
  // A made-up value that no window creation returned.
  const HWND Bad = reinterpret_cast<HWND>(0x7777);
  EXPECT_EQ(GetUpdateRgn(Bad, Region, FALSE), ERROR);
  EXPECT_FALSE(RedrawWindow(Bad, nullptr, nullptr, RDW_INVALIDATE));
  EXPECT_FALSE(ValidateRgn(Bad, Region));
  EXPECT_EQ(ScrollWindowEx(Bad, 1, 1, nullptr, nullptr, nullptr, nullptr, 0), ERROR);
  EXPECT_EQ(ReleaseDC(Bad, reinterpret_cast<HDC>(0x999)), 0);
  DeleteObject(Region);
  const HWND Top = Quiet();
  EXPECT_FALSE(InvalidateRgn(Top, Region, FALSE));  // a deleted region
}

}  // namespace
}  // namespace sys::testing
