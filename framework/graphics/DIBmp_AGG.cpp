// TDIB's path renderer side. Sections: the factory, the Vector object's creation, path helpers,
// gradient tables.
#include "DIBmp_AGG.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "AggVector.h"
#include "DIBmp.h"
#include "LibraryFunction.h"
#include "Modules.h"

namespace {

TAggCreateInstance Factory = nullptr;

// The main displays' scale (PPI / 96), as the display metrics last gave it.
double DisplayScale = 1.0;

// Dense displays get finer curves.
void ApplyResolutionHint(TAggVector& Vector) {
  const double Reference = DisplayScale * 96 * 2 / 3;
  if (Reference > 96) Vector.SetResolutionHint(192 / Reference);
}

// Start and change of a table's channels (blue, green, red, alpha), times 128.
struct TRamp {
  double Start[4] = {};
  double Delta[4] = {};
  bool operator==(const TRamp&) const = default;
};

double ChannelOf(uint32_t Color, int K) {
  return static_cast<double>((Color >> (8 * K)) & 255);
}

TRamp RampBetween(uint32_t From, uint32_t To) {
  TRamp Ramp;
  for (int K = 0; K < 4; ++K) {
    Ramp.Start[K] = ChannelOf(From, K) * 128;
    Ramp.Delta[K] = (ChannelOf(To, K) - ChannelOf(From, K)) * 128;
  }
  return Ramp;
}

// One colour lit from Light1 to Light2 on its colour channels; alpha stays.
TRamp ShadeRamp(uint32_t Color, double Light1, double Light2) {
  TRamp Ramp;
  for (int K = 0; K < 3; ++K) {
    Ramp.Start[K] = (ChannelOf(Color, K) + Light1) * 128;
    Ramp.Delta[K] = (Light2 - Light1) * 128;
  }
  Ramp.Start[3] = ChannelOf(Color, 3) * 128;
  return Ramp;
}

// Bit 1: exponential curve; else a cubic bend (towards the end for Curve > 0, the start for < 0).
// Bit 0: the ease (t * (2 - t))^2 on top.
double Bend(double T, double Curve, int Flags) {
  if (Curve != 0) {
    if (Flags & 2) {
      T = (std::exp(4 * Curve * T) - 1) / (std::exp(4 * Curve) - 1);
    } else if (Curve > 0) {
      T = T + Curve * (T * T * T - T);
    } else {
      const double U = 1 - T;
      T = 1 - U - std::fabs(Curve) * (U * U * U - U);
    }
  }
  if (Flags & 1) {
    const double S = T * (2 - T);
    T = S * S;
  }
  return T;
}

int16_t TableValue(double Value) {
  return static_cast<int16_t>(std::clamp(std::nearbyint(Value), -32768.0, 32767.0));
}

// What a run of entries depends on. No padding: the doubles come first.
struct TRampInputs {
  TRamp Ramp;
  double Curve = 0;
  int Flags = 0, Count = 0;
  bool operator==(const TRampInputs&) const = default;
};

struct TRampRun {
  TRampInputs Inputs;
  int16_t Entries[256][4] = {};
};

// The runs filled last, newest first: frames fill the same few on every paint, and the curves cost far
// more than a copy. [ui-thread]
std::array<TRampRun, 4> RecentRuns;
size_t RecentCount = 0;

const TRampRun& RunFor(const TRampInputs& In) {
  const auto Used = RecentRuns.begin() + static_cast<std::ptrdiff_t>(RecentCount);
  auto Found = std::find_if(RecentRuns.begin(), Used, [&](const TRampRun& R) { return R.Inputs == In; });
  if (Found == Used) {
    if (RecentCount < RecentRuns.size()) ++RecentCount;
    Found = RecentRuns.begin() + static_cast<std::ptrdiff_t>(RecentCount - 1);
    Found->Inputs = In;
    for (int I = 0; I < In.Count; ++I) {
      const double T = Bend(In.Count > 1 ? static_cast<double>(I) / (In.Count - 1) : 0.0, In.Curve, In.Flags);
      for (int K = 0; K < 4; ++K) Found->Entries[I][K] = TableValue(In.Ramp.Start[K] + T * In.Ramp.Delta[K]);
    }
  }
  std::rotate(RecentRuns.begin(), Found, Found + 1);
  return RecentRuns.front();
}

// Count entries from First, the parameter running 0..1 over them (0 for a single entry).
void FillRamp(TGradientTable& Table, int First, int Count, const TRamp& Ramp, double Curve, int Flags) {
  if (Count <= 0) return;
  const TRampRun& Run = RunFor({Ramp, Curve, Flags, Count});
  std::copy_n(&Run.Entries[0][0], 4 * Count, &Table[First][0]);
}

}  // namespace

// --- The factory ---

void InitDIBmpAgg(sys::HMODULE Library) {
  Factory = Library ? LibraryFunction<TAggCreateInstance>(Library, AggCreateInstanceName) : nullptr;
}

void FinalizeDIBmpAgg() {
  Factory = nullptr;
}

// --- The Vector object ---

TAggVector* TDIB::Vector() {
  if (FVector != nullptr || Factory == nullptr) return FVector;
  FVector = Factory();
  if (FVector == nullptr) return nullptr;
  ApplyResolutionHint(*FVector);
  AttachVector();
  FVector->SetClipBox(ClipRect.left + OriginX, ClipRect.top + OriginY, ClipRect.right + OriginX,
                      ClipRect.bottom + OriginY);
  FVector->ResetTransform();
  FVector->Translate(OriginX, OriginY);
  return FVector;
}

// The renderer draws 32-bit pixels only: an empty image or another depth leaves it detached, drawing
// nothing, so that it never keeps the pixels of an image that is gone.
void TDIB::AttachVector() {
  if (FVector != nullptr) FVector->Attach(BitCount == 32 ? Image->Bits : nullptr, FWidth, FHeight, Stride);
}

// --- Path helpers ---

void TDIB::RotateAbout(double CX, double CY, double Angle, double DX, double DY) {
  TAggVector* V = Vector();
  if (V == nullptr) return;
  V->Translate(-(OriginX + CX), -(OriginY + CY));
  V->Rotate(Angle);
  V->Translate(OriginX + CX + DX, OriginY + CY + DY);
}

void TDIB::KnobCap(double CX, double CY, double Radius, double Rim) {
  TAggVector* V = Vector();
  if (V == nullptr) return;
  // The rim ring in the line paint, its hole a little smaller than the cap so that no seam shows.
  V->ResetPath();
  V->AddEllipse(CX, CY, Radius + Rim, Radius + Rim, 1);
  V->AddEllipse(CX, CY, Radius - 0.70710678118, Radius - 0.70710678118, 0);
  V->DrawPath(3);
  V->ResetPath();
  V->AddEllipse(CX, CY, Radius, Radius, 1);
  V->DrawPath(0);
}

// --- Gradient tables ---

namespace {

TGradientTable* TargetTable(TDIB& Bitmap, int Target) {
  TAggVector* V = Bitmap.Vector();
  return V != nullptr ? V->GradientTable(Target) : nullptr;
}

}  // namespace

void TDIB::GradientTwo(uint32_t Color1, uint32_t Color2, double Curve, int Flags, int Target) {
  if (TGradientTable* Table = TargetTable(*this, Target)) {
    FillRamp(*Table, 0, 256, RampBetween(Color1, Color2), Curve, Flags);
  }
}

void TDIB::GradientThree(uint32_t Color1, uint32_t Color2, uint32_t Color3, int Split, double Curve1, double Curve2,
                         int Flags, int Target) {
  TGradientTable* Table = TargetTable(*this, Target);
  if (Table == nullptr) return;
  Split = std::clamp(Split, 0, 256);
  FillRamp(*Table, 0, Split, RampBetween(Color1, Color2), Curve1, Flags);
  FillRamp(*Table, Split, 256 - Split, RampBetween(Color2, Color3), Curve2, Flags);
}

void TDIB::GradientShade(uint32_t Color, int Flags, double Light1, double Light2, double Curve, int Target) {
  if (TGradientTable* Table = TargetTable(*this, Target)) {
    FillRamp(*Table, 0, 256, ShadeRamp(Color, Light1, Light2), Curve, Flags);
  }
}

void TDIB::GradientShadeFrom(uint32_t Color, int Start, double Light1, double Light2, double Curve, int Target) {
  TGradientTable* Table = TargetTable(*this, Target);
  if (Table == nullptr) return;
  Start = std::clamp(Start, 0, 255);
  FillRamp(*Table, Start, 256 - Start, ShadeRamp(Color, Light1, Light2), Curve, 0);
  for (int I = 0; I < Start; ++I) std::copy_n((*Table)[Start], 4, (*Table)[I]);
}

void SetVectorDisplayScale(double Scale) { DisplayScale = Scale; }
