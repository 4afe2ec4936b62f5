/*
 * Does set algebra on pixel areas held as banded rectangle lists. CombineRects sweeps two banded
 * lists from top to bottom, lets CombineSpans sweep across the rows between two horizontal edges,
 * and hands the result to AppendBand, which restores the canonical form. BandRects brings loose
 * rectangles into that form with a similar sweep. The handle helpers store their results through
 * SetBandedRects, so that a region's bounds follow its rectangles. FindRegion and SetBandedRects
 * take no lock themselves.
 */
#include "RegionData.h"

#include <algorithm>
#include <limits>
#include <mutex>

// Sections: bands of a list, the span sweep, the band sweep (CombineRects), banding of loose rectangles,
// the handle helpers.

namespace sys::detail {

namespace {

// The sweeps run in 64 bits so that this end marker lies above every LONG and cannot be mistaken
// for a real edge.
constexpr int64_t Beyond = std::numeric_limits<int64_t>::max();

// One row of a banded list: the rectangles [First, Last) share Top and Bottom.
struct Band {
  LONG Top;
  LONG Bottom;
  size_t First;
  size_t Last;
};

// A change of top starts a new band, which is enough because the input is banded.
std::vector<Band> BandsOf(const std::vector<RECT>& Rects) {
  std::vector<Band> Bands;
  for (size_t I = 0; I < Rects.size(); ++I) {
    if (Bands.empty() || Bands.back().Top != Rects[I].top) {
      Bands.push_back({Rects[I].top, Rects[I].bottom, I, I});
    }
    Bands.back().Last = I + 1;
  }
  return Bands;
}

// With both flags false every mode gives false, so the sweeps may skip places that neither operand
// covers.
bool Inside(int Mode, bool InA, bool InB) {
  switch (Mode) {
    case RGN_AND: return InA && InB;
    case RGN_OR: return InA || InB;
    case RGN_XOR: return InA != InB;
    case RGN_DIFF: return InA && !InB;
    default: return InA;
  }
}

// Appends to Out a band [Top, Bottom) whose spans are given as left/right pairs; it is merged into the band
// above when that one ends at Top with the same spans.
void AppendBand(std::vector<RECT>& Out, LONG Top, LONG Bottom, const std::vector<LONG>& Edges) {
  if (Edges.empty()) return;
  const size_t Count = Edges.size() / 2;
  if (Out.size() >= Count && Out.back().bottom == Top) {
    const size_t Start = Out.size() - Count;
    // The last Count rectangles must be a whole band. If the one before them has the same top, the
    // band above holds more spans and only its tail could match, so merging would be wrong.
    bool Same = Start == 0 || Out[Start - 1].top != Out[Start].top;
    for (size_t I = 0; Same && I < Count; ++I) {
      Same = Out[Start + I].top == Out.back().top && Out[Start + I].left == Edges[2 * I] &&
             Out[Start + I].right == Edges[2 * I + 1];
    }
    if (Same) {
      for (size_t I = Start; I < Out.size(); ++I) Out[I].bottom = Bottom;
      return;
    }
  }
  for (size_t I = 0; I < Count; ++I) Out.push_back({Edges[2 * I], Top, Edges[2 * I + 1], Bottom});
}

// Steps over the next edge of a span list: into the span, or out of it to the next one.
void CrossEdge(size_t& Index, bool& In) {
  if (In) ++Index;
  In = !In;
}

// The left/right edges of (A op B) for two sorted lists of spans that neither overlap nor touch.
void CombineSpans(const RECT* A, size_t CountA, const RECT* B, size_t CountB, int Mode, std::vector<LONG>& Edges) {
  // Example: [0, 10) XOR [5, 15) changes state at 0, 5, 10 and 15, which gives the spans [0, 5)
  // and [10, 15).
  Edges.clear();
  size_t IA = 0;
  size_t IB = 0;
  bool InA = false;
  bool InB = false;
  bool Was = false;
  for (;;) {
    const int64_t NextA = IA < CountA ? (InA ? A[IA].right : A[IA].left) : Beyond;
    const int64_t NextB = IB < CountB ? (InB ? B[IB].right : B[IB].left) : Beyond;
    const int64_t X = std::min(NextA, NextB);
    if (X == Beyond) break;
    // Edges of both lists at the same X are crossed before the state is judged. So [0, 5) OR [5,
    // 10) records nothing at 5 and comes out as one span.
    if (NextA == X) CrossEdge(IA, InA);
    if (NextB == X) CrossEdge(IB, InB);
    const bool Now = Inside(Mode, InA, InB);
    if (Now != Was) Edges.push_back(static_cast<LONG>(X));
    Was = Now;
  }
}

// The bottom once the sweep is inside the band, the top before that. An exhausted list gives
// Beyond, which leaves the choice to the other list.
int64_t NextEdge(const Band* B, bool In) { return B == nullptr ? Beyond : In ? B->Bottom : B->Top; }

// The left/right edges of the union of Spans, which are sorted by left.
void UniteSpans(const std::vector<RECT>& Spans, std::vector<LONG>& Edges) {
  Edges.clear();
  for (const RECT& R : Spans) {
    // Touching spans are joined too, and the maximum keeps a span that lies inside the previous
    // one from shortening it: [0, 10), [2, 5), [10, 12) give 0 and 12.
    if (!Edges.empty() && R.left <= Edges.back()) {
      Edges.back() = std::max(Edges.back(), R.right);
    } else {
      Edges.push_back(R.left);
      Edges.push_back(R.right);
    }
  }
}

RECT BoundsOf(const std::vector<RECT>& Rects) {
  if (Rects.empty()) return {0, 0, 0, 0};
  // Band order gives top and bottom at once; left and right can come from any band and need the
  // scan.
  RECT Box = {Rects.front().left, Rects.front().top, Rects.front().right, Rects.back().bottom};
  for (const RECT& R : Rects) {
    Box.left = std::min(Box.left, R.left);
    Box.right = std::max(Box.right, R.right);
  }
  return Box;
}

}  // namespace

std::vector<RECT> CombineRects(const std::vector<RECT>& A, const std::vector<RECT>& B, int Mode) {
  if (Mode == RGN_COPY) return A;
  const std::vector<Band> BandsA = BandsOf(A);
  const std::vector<Band> BandsB = BandsOf(B);
  std::vector<RECT> Out;
  std::vector<LONG> Edges;
  size_t IA = 0;
  size_t IB = 0;
  // Y starts below every LONG, so the first pass finds neither band active and just moves Y to the
  // first top.
  int64_t Y = std::numeric_limits<int64_t>::min();
  while (IA < BandsA.size() || IB < BandsB.size()) {
    const Band* BandA = IA < BandsA.size() ? &BandsA[IA] : nullptr;
    const Band* BandB = IB < BandsB.size() ? &BandsB[IB] : nullptr;
    const bool InA = BandA != nullptr && BandA->Top <= Y;
    const bool InB = BandB != nullptr && BandB->Top <= Y;
    const int64_t Next = std::min(NextEdge(BandA, InA), NextEdge(BandB, InB));
    // In a gap between bands nothing is appended. Otherwise Y and Next are real edges that fit a
    // LONG: rows 0..10 and 5..15 are handled as 0..5, 5..10 and 10..15.
    if (InA || InB) {
      CombineSpans(InA ? &A[BandA->First] : nullptr, InA ? BandA->Last - BandA->First : 0,
                   InB ? &B[BandB->First] : nullptr, InB ? BandB->Last - BandB->First : 0, Mode, Edges);
      AppendBand(Out, static_cast<LONG>(Y), static_cast<LONG>(Next), Edges);
    }
    Y = Next;
    if (BandA != nullptr && BandA->Bottom <= Y) ++IA;
    if (BandB != nullptr && BandB->Bottom <= Y) ++IB;
  }
  return Out;
}

std::vector<RECT> BandRects(const std::vector<RECT>& Rects) {
  std::vector<RECT> Pending;
  std::vector<LONG> Ys;
  for (const RECT& R : Rects) {
    if (R.left >= R.right || R.top >= R.bottom) continue;
    Pending.push_back(R);
    Ys.push_back(R.top);
    Ys.push_back(R.bottom);
  }
  // Between two neighbouring values of Ys the set of crossing rectangles does not change, so one
  // list of spans describes the whole strip.
  std::sort(Ys.begin(), Ys.end());
  Ys.erase(std::unique(Ys.begin(), Ys.end()), Ys.end());
  std::sort(Pending.begin(), Pending.end(), [](const RECT& P, const RECT& Q) { return P.top < Q.top; });
  const auto ByLeft = [](const RECT& P, const RECT& Q) { return P.left < Q.left; };
  std::vector<RECT> Active;  // the rectangles that cross the current band, sorted by left
  std::vector<RECT> Out;
  std::vector<LONG> Edges;
  size_t Next = 0;
  // K + 1 < size also ends the loop at once for an empty Ys, where size - 1 would wrap.
  for (size_t K = 0; K + 1 < Ys.size(); ++K) {
    // Rectangles that ended are dropped before new ones come in. The survivors keep their order,
    // so sorting the newcomers and merging the two runs is enough.
    std::erase_if(Active, [&](const RECT& R) { return R.bottom <= Ys[K]; });
    const size_t Kept = Active.size();
    for (; Next < Pending.size() && Pending[Next].top == Ys[K]; ++Next) Active.push_back(Pending[Next]);
    std::sort(Active.begin() + static_cast<std::ptrdiff_t>(Kept), Active.end(), ByLeft);
    std::inplace_merge(Active.begin(), Active.begin() + static_cast<std::ptrdiff_t>(Kept), Active.end(), ByLeft);
    UniteSpans(Active, Edges);
    AppendBand(Out, Ys[K], Ys[K + 1], Edges);
  }
  return Out;
}

int RectsComplexity(const std::vector<RECT>& Rects) {
  return Rects.empty() ? NULLREGION : Rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

Region* FindRegion(HRGN Handle) { return Find<Region>(Handle, GdiKind::Region); }

void SetBandedRects(Region& Target, std::vector<RECT> Banded) {
  // The bounds are taken first, because the next line moves the list away.
  Target.Bounds = BoundsOf(Banded);
  Target.Rects = std::move(Banded);
}

HRGN CreateRegionFromRects(const std::vector<RECT>& Rects) {
  auto Object = std::make_unique<Region>();
  SetBandedRects(*Object, BandRects(Rects));
  return static_cast<HRGN>(AddGdiObject(std::move(Object)));
}

std::vector<RECT> RegionRects(HRGN Handle) {
  std::lock_guard<std::recursive_mutex> Guard(GdiLock());
  // The list is copied while the lock is held, so the caller can use it after the region changes
  // or goes.
  const Region* Object = FindRegion(Handle);
  return Object == nullptr ? std::vector<RECT>() : Object->Rects;
}

bool SetRegionRects(HRGN Handle, const std::vector<RECT>& Rects) {
  std::lock_guard<std::recursive_mutex> Guard(GdiLock());
  Region* Object = FindRegion(Handle);
  if (Object == nullptr) return false;
  SetBandedRects(*Object, BandRects(Rects));
  return true;
}

int IntersectRegionRect(HRGN Handle, const RECT& Rect) {
  std::lock_guard<std::recursive_mutex> Guard(GdiLock());
  Region* Object = FindRegion(Handle);
  if (Object == nullptr) return ERROR;
  // An empty Rect becomes an empty list here, so the region ends up empty and NULLREGION is
  // returned.
  SetBandedRects(*Object, CombineRects(Object->Rects, BandRects({Rect}), RGN_AND));
  return RectsComplexity(Object->Rects);
}

}  // namespace sys::detail
