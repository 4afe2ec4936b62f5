#pragma once
// The plugin's editor: a form that is never shown itself. Its panel, SynthPanel, holds the octave map view,
// the parameter controls (each chosen by its Tag, the parameter index) with their labels, the bevels and the
// title, and is what the host shows: message 0 moves the panel into
// the host's window and back. The form is read from its resource (SynthForm.form) and made with the plugin.
//
// The map view's geometry follows the panel's display scale: cells of round(20 x scale), key names
// round(40 x scale) wide.
#include <cstdint>
#include <memory>

#include "CommonQuickControls.h"
#include "MyTransBtn.h"
#include "OctaveMap.h"
#include "QuickCombo.h"
#include "QuickFont.h"
#include "VectorSlider.h"
#include "WPControl.h"

class TTestPlug;

class TSynthEditorForm : public TPluginSupportForm {
 public:
  explicit TSynthEditorForm(TComponent* AOwner);
  const char16_t* ClassName() const override { return u"TSynthEditorForm"; }

  // Published components, set when the resource is read.
  TWPControlForm* SynthPanel = nullptr;
  TQuickPaintBox* MapVisual = nullptr;
  TQuickLabel* PitchSlideLabel = nullptr;
  TQuickLabel* ModeLabel = nullptr;
  TQuickLabel* BaseKeyLabel = nullptr;
  TQuickLabel* OffsetLabel = nullptr;
  TVectorBevel* VectorBevel1 = nullptr;
  TVectorBevel* TitlePanel = nullptr;
  TQuickLabel* ClassLabel = nullptr;
  TQuickLabel* TitleLabel = nullptr;
  TVectorSlider* OffsetSlider = nullptr;
  TVectorSlider* PitchSlideSlider = nullptr;
  TQuickCombo* ModeSelect = nullptr;
  TQuickCombo* BaseKeySelect = nullptr;
  TVectorCheckBox* EnableBox = nullptr;

  int32_t CellWidth = 0;
  int32_t RowHeight = 0;
  int32_t LabelWidth = 0;
  std::unique_ptr<TQuickFont> KeyFont;
  TTestPlug* Plugin = nullptr;  // set by the plugin right after it made the form
  // The value control of each parameter, by index; null where the panel has none.
  TCustomSelector* ParamControls[6] = {};

  // Published handlers. [ui-thread]
  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void MapVisualPaint(TObject* Sender);
  void MapVisualMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  // Every parameter control's change: the host hears of it first, then the value is stored and shown.
  void PitchSlideSliderChange(TObject* Sender);

  // Moves the panel into Window, or back into the form with none; returns the panel's window. [ui-thread]
  sys::HWND PlaceEditor(sys::HWND Window);

 private:
  void CollectParamControls();
  TMapGeometry Geometry() const { return {CellWidth, RowHeight, LabelWidth}; }
};

// Registers the form class, its resource and the controls it is made of; repeated calls do nothing. [ui-thread]
void RegisterSynthFormClasses();
