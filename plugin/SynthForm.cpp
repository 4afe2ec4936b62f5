/*
 * Runs the plugin's editor: it prepares the panel and the key font, passes control changes on to
 * host and plugin, and hands the map view's painting and clicks to the octave map functions. The
 * classes and the resource have to be registered before a form is made. The plugin is attached
 * only after that, so the change, paint and click handlers do nothing while it is null.
 */
#include "SynthForm.h"

#include <algorithm>
#include <cmath>

#include "AllTools.h"
#include "QuickControls.h"
#include "QuickPainting.h"
#include "Resources.h"
#include "SynthRes.h"
#include "TestPlug.h"
#include "TypeInfo.h"

// The resource text, embedded by the build from SynthForm.form.
extern const char16_t* const SynthFormResource;

namespace {

constexpr double KeyFontHeight = 14.666667;

// Round to nearest, halves to even.
int32_t ScaledUnits(double Units, double Scale) { return static_cast<int32_t>(std::nearbyint(Units * Scale)); }

// The limits keep the height between 1 and 1000 whatever the scale; a scale of 1.5 gives 22.
double KeyFontHeightAt(double Scale) { return std::clamp(std::abs(KeyFontHeight * Scale), 1.0, 1000.0); }

}  // namespace

TSynthEditorForm::TSynthEditorForm(TComponent* AOwner) : TPluginSupportForm(AOwner) {}

void TSynthEditorForm::FormCreate(TObject*) {
  CreateSynthResModule();
  SetPaintRoot(SynthPanel, true);
  KeyFont = std::make_unique<TQuickFont>();
  KeyFont->SetName(u"Arial");
  KeyFont->SetHeight(KeyFontHeight);
  KeyFont->SetAspect(0.75f);
  KeyFont->SetWeight(0.33333334f);
  KeyFont->MaxXSpacing = KeyFont->Params.Weight + 0.75;
  CollectParamControls();
  ScaleToMainMetrics(SynthPanel);
  // The scale is read only after the panel has been fitted to the main metrics, because the map
  // geometry has to match it. At 1.125 a cell is 22.5 units, rounded to the even 22, and the
  // labels are 45 wide.
  const double Scale = QuickCanvasOf(SynthPanel)->Metrics()->Scale;
  CellWidth = ScaledUnits(20, Scale);
  RowHeight = ScaledUnits(20, Scale);
  LabelWidth = ScaledUnits(40, Scale);
  KeyFont->SetHeight(KeyFontHeightAt(Scale));
}

// Only direct children of the panel that are selectors with a Tag from 0 to 5 are taken; if two
// share a Tag, the later one wins.
void TSynthEditorForm::CollectParamControls() {
  for (int i = 0; i < SynthPanel->ControlCount(); ++i) {
    auto* Control = dynamic_cast<TCustomSelector*>(SynthPanel->Controls(i));
    if (Control && Control->Tag >= 0 && Control->Tag < 6) ParamControls[Control->Tag] = Control;
  }
  // Slot 0 is the enable box, whatever the scan has put there.
  ParamControls[0] = EnableBox;
  for (TCustomSelector* Control : ParamControls)
    if (Control) UseParameterMenu(Control);
}

void TSynthEditorForm::FormDestroy(TObject*) { KeyFont.reset(); }

void TSynthEditorForm::PitchSlideSliderChange(TObject* Sender) {
  auto* Control = dynamic_cast<TCustomSelector*>(Sender);
  // Changes that arrive before the plugin is attached are dropped; the plugin's constructor reads
  // the control values itself afterwards.
  if (!Control || !Plugin) return;
  const int32_t Index = static_cast<int32_t>(Control->Tag), Value = Control->Value();
  Plugin->HostObject->ParamEdited(Plugin->InstanceTag, Index, Value);
  // Parameter 1 is the base key. The control already shows the new value, but the update flag also
  // redraws the map view, whose key names depend on it.
  Plugin->AccessParameter(Index, Value, Index == 1 ? pfSet | pfShowText | pfUpdateControl : pfSet | pfShowText);
}

void TSynthEditorForm::MapVisualPaint(TObject*) {
  TDIB* DIB = MapVisual->QuickCanvas()->DIB;
  if (!DIB || !Plugin || !KeyFont) return;
  PaintOctaveMap(*DIB, Plugin->Keys, Plugin->ParamValues[1], Geometry(), KeyFont.get(),
                 ColorToPixel(static_cast<uint32_t>(ColorToRGB(MapVisual->Color()))));
}

void TSynthEditorForm::MapVisualMouseDown(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The click is turned into a row and a column by dividing by these sizes, so neither may be
  // zero.
  if (!Plugin || CellWidth <= 0 || RowHeight <= 0) return;
  const int Row = EditOctaveMap(*Plugin, Button, Shift, X, Y, Geometry());
  // Only the edited row changes: its part of the view is drawn again.
  TRect Part = OctaveMapRowRect(Row, Geometry());
  // The row's rectangle is relative to the map view, while the invalidation takes it in the
  // panel's coordinates.
  OffsetBy(Part, MapVisual->Left(), MapVisual->Top());
  InvalidateControlRect(SynthPanel, MapVisual, Part);
}

sys::HWND TSynthEditorForm::PlaceEditor(sys::HWND Window) {
  if (Window)
    ShowInHostWindow(SynthPanel, Window);
  else
    ReturnToForm(SynthPanel, nullptr, this);
  return SynthPanel->Handle();
}

void RegisterSynthFormClasses() {
  // The initialiser of the local static runs once, which makes repeated calls harmless. The
  // strings below tie the resource's names to handlers and fields, so a renamed component or
  // handler has to be changed in both places.
  static const bool Registered = [] {
    RegisterWPControlClasses();
    RegisterCommonQuickControlClasses();
    RegisterVectorSliderClasses();
    RegisterQuickComboClass();
    using F = TSynthEditorForm;
    RegisterClass<F, TPluginSupportForm>(
        u"TSynthEditorForm", {},
        {PublishedMethod<&F::FormCreate>(u"FormCreate"), PublishedMethod<&F::FormDestroy>(u"FormDestroy"),
         PublishedMethod<&F::MapVisualPaint>(u"MapVisualPaint"),
         PublishedMethod<&F::MapVisualMouseDown>(u"MapVisualMouseDown"),
         PublishedMethod<&F::PitchSlideSliderChange>(u"PitchSlideSliderChange")},
        {PublishedField<&F::SynthPanel>(u"SynthPanel"), PublishedField<&F::MapVisual>(u"MapVisual"),
         PublishedField<&F::PitchSlideLabel>(u"PitchSlideLabel"), PublishedField<&F::ModeLabel>(u"ModeLabel"),
         PublishedField<&F::BaseKeyLabel>(u"BaseKeyLabel"), PublishedField<&F::OffsetLabel>(u"OffsetLabel"),
         PublishedField<&F::VectorBevel1>(u"VectorBevel1"), PublishedField<&F::TitlePanel>(u"TitlePanel"),
         PublishedField<&F::ClassLabel>(u"ClassLabel"), PublishedField<&F::TitleLabel>(u"TitleLabel"),
         PublishedField<&F::OffsetSlider>(u"OffsetSlider"), PublishedField<&F::PitchSlideSlider>(u"PitchSlideSlider"),
         PublishedField<&F::ModeSelect>(u"ModeSelect"), PublishedField<&F::BaseKeySelect>(u"BaseKeySelect"),
         PublishedField<&F::EnableBox>(u"EnableBox")});
    RegisterResource(u"TSynthEditorForm", SynthFormResource);
    return true;
  }();
  (void)Registered;
}
