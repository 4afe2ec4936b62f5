#pragma once
// The path renderer object that "AggCreateInstance" of the pixel-kernel library makes: paths of lines,
// arcs and curves, filled and stroked with solid colours or gradient tables, under an affine
// transformation and a clip box, into 32-bit premultiplied BGRA memory.
//
// The slot order is the contract; slots named Unused are never called by the framework and do
// nothing. Numbers are 64-bit floats unless given as 32-bit integers; colours are 32-bit pixel
// values (0xAARRGGBB, premultiplied). One object per bitmap, used from the painting thread only.
#include <cstdint>

#include "SysTypes.h"

// 256 entries of blue, green, red, alpha: the channel value times 128, signed 16 bits.
using TGradientTable = int16_t[256][4];

class TAggVector {
 public:
  /*   0 */ virtual void STDCALL Release() = 0;  // frees the object
  /*   1 */ virtual void STDCALL Attach(void* Bits, int32_t Width, int32_t Height, int32_t Stride) = 0;  // 32-bit premultiplied BGRA, top row first
  /*   2 */ virtual void STDCALL Unused2() = 0;
  /*   3 */ virtual void STDCALL Unused3() = 0;
  /*   4 */ virtual void STDCALL Unused4() = 0;
  /*   5 */ virtual void STDCALL Unused5() = 0;
  /*   6 */ virtual void STDCALL Unused6() = 0;
  /*   7 */ virtual void STDCALL Unused7() = 0;
  /*   8 */ virtual void STDCALL Unused8() = 0;
  /*   9 */ virtual void STDCALL SetOption9(int32_t Value) = 0;
  /*  10 */ virtual void STDCALL Unused10() = 0;
  /*  11 */ virtual void STDCALL Unused11() = 0;
  /*  12 */ virtual void STDCALL Unused12() = 0;
  /*  13 */ virtual void STDCALL Unused13() = 0;
  /*  14 */ virtual void STDCALL Unused14() = 0;
  /*  15 */ virtual void STDCALL SetBlendMode(int32_t Op) = 0;  // 15 screen, 16 overlay, 21 hard light, 28 plain alpha blending
  /*  16 */ virtual void STDCALL Unused16() = 0;
  /*  17 */ virtual void STDCALL Unused17() = 0;
  /*  18 */ virtual void STDCALL Unused18() = 0;
  /*  19 */ virtual void STDCALL Unused19() = 0;
  /*  20 */ virtual void STDCALL Unused20() = 0;
  /*  21 */ virtual void STDCALL Unused21() = 0;
  /*  22 */ virtual void STDCALL Unused22() = 0;
  /*  23 */ virtual void STDCALL Unused23() = 0;
  /*  24 */ virtual void STDCALL Unused24() = 0;
  /*  25 */ virtual void STDCALL Unused25() = 0;
  /*  26 */ virtual void STDCALL SetFillColor(uint32_t Color) = 0;
  /*  27 */ virtual void STDCALL Unused27() = 0;
  /*  28 */ virtual void STDCALL NoFill() = 0;
  /*  29 */ virtual void STDCALL SetLineColor(uint32_t Color) = 0;
  /*  30 */ virtual void STDCALL Unused30() = 0;
  /*  31 */ virtual void STDCALL NoLine() = 0;
  /*  32 */ virtual void STDCALL Unused32() = 0;
  /*  33 */ virtual void STDCALL Unused33() = 0;
  /*  34 */ virtual void STDCALL Unused34() = 0;
  /*  35 */ virtual void STDCALL Unused35() = 0;
  /*  36 */ virtual void STDCALL Unused36() = 0;
  /*  37 */ virtual void STDCALL Unused37() = 0;
  /*  38 */ virtual void STDCALL Unused38() = 0;
  /*  39 */ virtual void STDCALL Unused39() = 0;
  /*  40 */ virtual void STDCALL Unused40() = 0;
  /*  41 */ virtual void STDCALL Unused41() = 0;
  /*  42 */ virtual void STDCALL SetLineWidth(double Width) = 0;
  /*  43 */ virtual void STDCALL Unused43() = 0;
  /*  44 */ virtual void STDCALL Unused44() = 0;
  /*  45 */ virtual void STDCALL Unused45() = 0;
  /*  46 */ virtual void STDCALL SetLineJoin(int32_t Join) = 0;  // 0 miter, 1 miter revert, 2 round
  /*  47 */ virtual void STDCALL Unused47() = 0;
  /*  48 */ virtual void STDCALL Unused48() = 0;
  /*  49 */ virtual void STDCALL Unused49() = 0;
  /*  50 */ virtual void STDCALL Unused50() = 0;
  /*  51 */ virtual void STDCALL Unused51() = 0;
  /*  52 */ virtual void STDCALL ResetTransform() = 0;
  /*  53 */ virtual void STDCALL Unused53() = 0;
  /*  54 */ virtual void STDCALL Unused54() = 0;
  /*  55 */ virtual void STDCALL Rotate(double Angle) = 0;  // radians, about the current transformation's origin
  /*  56 */ virtual void STDCALL Unused56() = 0;
  /*  57 */ virtual void STDCALL Unused57() = 0;
  /*  58 */ virtual void STDCALL Translate(double DX, double DY) = 0;
  /*  59 */ virtual void STDCALL Unused59() = 0;
  /*  60 */ virtual void STDCALL Unused60() = 0;
  /*  61 */ virtual void STDCALL Unused61() = 0;
  /*  62 */ virtual void STDCALL Unused62() = 0;
  /*  63 */ virtual void STDCALL Rectangle(double X1, double Y1, double X2, double Y2) = 0;  // drawn with the current fill and line
  /*  64 */ virtual void STDCALL RoundedRect(double X1, double Y1, double X2, double Y2, double Radius) = 0;
  /*  65 */ virtual void STDCALL Unused65() = 0;
  /*  66 */ virtual void STDCALL Unused66() = 0;
  /*  67 */ virtual void STDCALL Ellipse(double CX, double CY, double RX, double RY) = 0;
  /*  68 */ virtual void STDCALL Arc(double CX, double CY, double RX, double RY, double Start, double Sweep) = 0;
  /*  69 */ virtual void STDCALL Unused69() = 0;
  /*  70 */ virtual void STDCALL Unused70() = 0;
  /*  71 */ virtual void STDCALL Unused71() = 0;
  /*  72 */ virtual void STDCALL Unused72() = 0;
  /*  73 */ virtual void STDCALL Unused73() = 0;
  /*  74 */ virtual void STDCALL Unused74() = 0;
  /*  75 */ virtual void STDCALL Unused75() = 0;
  /*  76 */ virtual void STDCALL Unused76() = 0;
  /*  77 */ virtual void STDCALL Unused77() = 0;
  /*  78 */ virtual void STDCALL Unused78() = 0;
  /*  79 */ virtual void STDCALL Unused79() = 0;
  /*  80 */ virtual void STDCALL Unused80() = 0;
  /*  81 */ virtual void STDCALL Unused81() = 0;
  /*  82 */ virtual void STDCALL ResetPath() = 0;
  /*  83 */ virtual void STDCALL MoveTo(double X, double Y) = 0;
  /*  84 */ virtual void STDCALL Unused84() = 0;
  /*  85 */ virtual void STDCALL LineTo(double X, double Y) = 0;
  /*  86 */ virtual void STDCALL Unused86() = 0;
  /*  87 */ virtual void STDCALL LineToCoord(double V) = 0;  // changes one coordinate of the current point
  /*  88 */ virtual void STDCALL Unused88() = 0;
  /*  89 */ virtual void STDCALL Unused89() = 0;
  /*  90 */ virtual void STDCALL Unused90() = 0;
  /*  91 */ virtual void STDCALL ArcTo(double RX, double RY, double Angle, int32_t LargeArc, int32_t Sweep, double X, double Y) = 0;
  /*  92 */ virtual void STDCALL Unused92() = 0;
  /*  93 */ virtual void STDCALL QuadTo(double X1, double Y1, double X, double Y) = 0;
  /*  94 */ virtual void STDCALL Unused94() = 0;
  /*  95 */ virtual void STDCALL Unused95() = 0;
  /*  96 */ virtual void STDCALL Unused96() = 0;
  /*  97 */ virtual void STDCALL CubicTo(double X1, double Y1, double X2, double Y2, double X, double Y) = 0;
  /*  98 */ virtual void STDCALL Unused98() = 0;
  /*  99 */ virtual void STDCALL Unused99() = 0;
  /* 100 */ virtual void STDCALL Unused100() = 0;
  /* 101 */ virtual void STDCALL AddEllipse(double CX, double CY, double RX, double RY, int32_t Direction) = 0;  // closed sub-path, 1 or 0
  /* 102 */ virtual void STDCALL ClosePath() = 0;
  /* 103 */ virtual void STDCALL DrawPath(int32_t Mode) = 0;  // 0 fill, 1 stroke, 3 fill with the line paint, 5 fill and stroke
  /* 104 */ virtual void STDCALL Unused104() = 0;
  /* 105 */ virtual void STDCALL Unused105() = 0;
  /* 106 */ virtual void STDCALL Unused106() = 0;
  /* 107 */ virtual void STDCALL Unused107() = 0;
  /* 108 */ virtual void STDCALL Unused108() = 0;
  /* 109 */ virtual void STDCALL Unused109() = 0;
  /* 110 */ virtual void STDCALL Unused110() = 0;
  /* 111 */ virtual void STDCALL Unused111() = 0;
  /* 112 */ virtual void STDCALL Unused112() = 0;
  /* 113 */ virtual void STDCALL Unused113() = 0;
  /* 114 */ virtual void STDCALL Unused114() = 0;
  /* 115 */ virtual void STDCALL Unused115() = 0;
  /* 116 */ virtual void STDCALL Unused116() = 0;
  /* 117 */ virtual void STDCALL Unused117() = 0;
  /* 118 */ virtual void STDCALL Unused118() = 0;
  /* 119 */ virtual void STDCALL Unused119() = 0;
  /* 120 */ virtual TGradientTable* STDCALL GradientTable(int32_t Which) = 0;  // 0 fill, 1 line; owned by the object
  /* 121 */ virtual void STDCALL SetGradient(double X1, double Y1, double X2, double Y2, int32_t Target) = 0;  // linear, 0 fill 1 line
  /* 122 */ virtual void STDCALL SetGradientRadius(double Radius) = 0;
  /* 123 */ virtual void STDCALL SetRadialGradient(double CX, double CY, double Radius, int32_t Zero1, int32_t Zero2, double Stretch, int32_t Target) = 0;
  /* 124 */ virtual void STDCALL SetClipBox(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) = 0;  // absolute pixels
  /* 125 */ virtual void STDCALL Unused125() = 0;
  /* 126 */ virtual int32_t STDCALL HitTest(int32_t X, int32_t Y, int32_t Zero) = 0;  // non-zero inside the current path
  /* 127 */ virtual void STDCALL SetResolutionHint(double Factor) = 0;
  /* 128 */ virtual void STDCALL Unused128() = 0;
  /* 129 */ virtual void STDCALL SetStroke(double Width, double Second) = 0;  // outline width of later strokes

 protected:
  ~TAggVector() = default;  // Release frees the object
};

// The exported factory: a new object, attached to nothing yet. [ui-thread]
using TAggCreateInstance = TAggVector* (STDCALL*)();
constexpr const char* AggCreateInstanceName = "AggCreateInstance";
