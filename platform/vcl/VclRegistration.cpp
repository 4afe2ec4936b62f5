/*
 * Describes controls, their nested margin, padding, font and touch objects, and menus to the form
 * filer as tables of streamed properties. An entry pairs a published name with accessors, often
 * with a default value or a condition for writing it. Sets cross this boundary as bit masks,
 * enumerations as positions in a name list, and colours and cursors through two-way name maps.
 * RegisterVclClasses is the way in: it builds the tables once, then hands over the colour map and
 * the hook that turns nesting in a form into parent links between live objects.
 */
#include "VclRegistration.h"

#include <array>
#include <utility>

#include "GraphicControls.h"
#include "Menus.h"
#include "TypeInfo.h"

namespace {

// The name tables are made on first use: forms register from static initialisers of other units, which
// may run before this unit's own.
const std::vector<std::u16string>& AlignNames() {
  // EnumProperty gets no numbers beside the names, so a name's place in this list has to match the
  // value of its enumerator. Insert a new alignment at the same place in both.
  static const std::vector<std::u16string> Names = {u"alNone",  u"alTop",    u"alBottom", u"alLeft",
                                                    u"alRight", u"alClient", u"alCustom"};
  return Names;
}

const std::vector<std::u16string>& AnchorNames() {
  // Position ties a name to its bit in the masks that AnchorBits builds, so the order must follow
  // the values of TAnchorKind.
  static const std::vector<std::u16string> Names = {u"akLeft", u"akTop", u"akRight", u"akBottom"};
  return Names;
}

constexpr uint32_t DefaultAnchors = (1u << akLeft) | (1u << akTop);

// crSizeAll is listed twice on purpose: both names read as the same cursor, while writing takes
// the first match and so yields "crSizeAll". Keep the "crSize" entry after it. Raise the array
// size with each new entry; a size larger than the list compiles but leaves entries with a null
// name, which the search would then use.
constexpr std::array<std::pair<TCursor, const char16_t*>, 21> CursorNames = {{
    {crDefault, u"crDefault"}, {crNone, u"crNone"}, {crArrow, u"crArrow"}, {crCross, u"crCross"},
    {crIBeam, u"crIBeam"}, {crSizeNESW, u"crSizeNESW"}, {crSizeNS, u"crSizeNS"}, {crSizeNWSE, u"crSizeNWSE"},
    {crSizeWE, u"crSizeWE"}, {crUpArrow, u"crUpArrow"}, {crHourGlass, u"crHourGlass"}, {crDrag, u"crDrag"},
    {crNoDrop, u"crNoDrop"}, {crHSplit, u"crHSplit"}, {crVSplit, u"crVSplit"}, {crNo, u"crNo"},
    {crAppStart, u"crAppStart"}, {crHelp, u"crHelp"}, {crHandPoint, u"crHandPoint"}, {crSizeAll, u"crSizeAll"},
    {crSizeAll, u"crSize"},
}};

TIdentMap ColorNames() {
  // Both directions adapt a call that returns a bool and fills an out parameter. An empty optional
  // means there is no such name, or that the colour has none.
  return {[](const std::u16string& Ident) -> std::optional<int64_t> {
            TColor Color = 0;
            return IdentToColor(Ident, Color) ? std::optional<int64_t>(Color) : std::nullopt;
          },
          [](int64_t Value) -> std::optional<std::u16string> {
            std::u16string Ident;
            return ColorToIdent(static_cast<TColor>(Value), Ident) ? std::optional(Ident) : std::nullopt;
          }};
}

TIdentMap CursorIdents() {
  return {[](const std::u16string& Ident) -> std::optional<int64_t> {
            // Both spellings go through IdentKey, so two that reduce to the same key match. The
            // search is linear, which is enough for a table this small.
            for (const auto& [Cursor, Name] : CursorNames)
              if (IdentKey(Name) == IdentKey(Ident)) return Cursor;
            return std::nullopt;
          },
          [](int64_t Value) -> std::optional<std::u16string> {
            // The first entry with this value wins, which makes the table order decide between
            // synonyms. A cursor without a name gives an empty result, leaving the number to be
            // written.
            for (const auto& [Cursor, Name] : CursorNames)
              if (Cursor == Value) return Name;
            return std::nullopt;
          }};
}

uint32_t AnchorBits(const TControl& C) {
  // Bit number Kind stands for that anchor, the same layout as DefaultAnchors, so the mask can be
  // compared with the default directly.
  uint32_t Bits = 0;
  for (TAnchorKind Kind : {akLeft, akTop, akRight, akBottom})
    if (C.Anchors().Contains(Kind)) Bits |= 1u << Kind;
  return Bits;
}

void SetAnchorBits(TControl& C, uint32_t Bits) {
  // Starts from an empty set, so the mask replaces the control's anchors rather than adding to
  // them: a mask of 0 clears all four. Bits outside the four kinds are ignored.
  TAnchors Anchors;
  for (TAnchorKind Kind : {akLeft, akTop, akRight, akBottom})
    if (Bits & (1u << Kind)) Anchors.Include(Kind);
  C.SetAnchors(Anchors);
}

void RegisterMargins() {
  // Builds a fresh list on each call, so the two classes share accessors but not defaults. A side
  // of 3 is the default for margins and a departure from it for padding, where 0 is the default.
  auto Sides = [](int64_t Default) {
    return std::vector<TPropInfo>{
        IntegerProperty(u"Left", &TMargins::Left, &TMargins::SetLeft, Default),
        IntegerProperty(u"Top", &TMargins::Top, &TMargins::SetTop, Default),
        IntegerProperty(u"Right", &TMargins::Right, &TMargins::SetRight, Default),
        IntegerProperty(u"Bottom", &TMargins::Bottom, &TMargins::SetBottom, Default)};
  };
  RegisterClass<TMargins, TPersistent>(u"TMargins", Sides(3));
  // The padding's sides default to 0, so it publishes its own copies of them.
  RegisterClass<TPadding, TPersistent>(u"TPadding", Sides(0));
}

const std::vector<std::u16string>& FontStyleNames() {
  static const std::vector<std::u16string> Names = {u"fsBold", u"fsItalic", u"fsUnderline", u"fsStrikeOut"};
  return Names;
}

// Bold with underline gives (1u << fsBold) | (1u << fsUnderline); a plain font gives 0, the
// default registered for Style.
uint32_t FontStyleBits(const TFont& F) {
  uint32_t Bits = 0;
  for (TFontStyle Style : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
    if (F.Style().Contains(Style)) Bits |= 1u << Style;
  return Bits;
}

void SetFontStyleBits(TFont& F, uint32_t Bits) {
  // As with anchors, the mask is the whole new value: a style whose bit is missing is switched
  // off.
  TFontStyles Styles;
  for (TFontStyle Style : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
    if (Bits & (1u << Style)) Styles.Include(Style);
  F.SetStyle(Styles);
}

void RegisterFont() {
  const std::vector<std::u16string>& StyleNames = FontStyleNames();
  // Name, Height and Color carry no default, so no value of theirs counts as one that can be left
  // out. Style has the default 0, the empty set.
  RegisterClass<TFont, TPersistent>(
      u"TFont", {StringProperty(u"Name", &TFont::Name, &TFont::SetName, std::nullopt),
                 IntegerProperty(u"Height", &TFont::Height, &TFont::SetHeight, std::nullopt),
                 ColorProperty(u"Color", &TFont::Color, &TFont::SetColor, std::nullopt),
                 SetProperty<TFont>(u"Style", FontStyleBits, SetFontStyleBits, StyleNames, 0)});
}

// A set of the first Count members of an enumeration as a bit mask and back.
template <typename E>
uint32_t FlagBits(TFlagSet<E> Set, int Count) {
  // With Count 5, a set holding the members valued 0 and 3 gives 1 + 8 = 9. Count must not exceed
  // 32, the width of the mask, and the enumeration must number its members from 0 without gaps.
  uint32_t Bits = 0;
  for (int I = 0; I < Count; ++I)
    if (Set.Contains(static_cast<E>(I))) Bits |= 1u << I;
  return Bits;
}

// The inverse of FlagBits: with Count 5, a mask of 9 gives back members 0 and 3, and bit 5 or
// higher is dropped. E appears in no parameter, so callers have to name it.
template <typename E>
TFlagSet<E> FlagsOf(uint32_t Bits, int Count) {
  TFlagSet<E> Set;
  for (int I = 0; I < Count; ++I)
    if (Bits & (1u << I)) Set.Include(static_cast<E>(I));
  return Set;
}

const std::vector<std::u16string>& GestureNames() {
  // The length of this list is also the Count for the gesture masks. A gesture missing here is
  // neither read nor written, and a name out of enumerator order would label the wrong bit.
  static const std::vector<std::u16string> Names = {u"igZoom", u"igPan", u"igRotate", u"igTwoFingerTap",
                                                    u"igPressAndTap"};
  return Names;
}

const std::vector<std::u16string>& GestureOptionNames() {
  static const std::vector<std::u16string> Names = {u"igoPanSingleFingerHorizontal", u"igoPanSingleFingerVertical",
                                                    u"igoPanInertia", u"igoPanGutter", u"igoParentPassthrough"};
  return Names;
}

// The name tables are made on first use, as a form registered from a static initialiser may get here first.
void RegisterTouchManager() {
  using T = TTouchManager;
  // A freshly constructed manager supplies the default masks, so they follow the class when its
  // initial values change.
  const TTouchManager Defaults;
  // The lambdas below capture the counts by value because they outlive this function.
  const int Gestures = static_cast<int>(GestureNames().size());
  const int Options = static_cast<int>(GestureOptionNames().size());
  RegisterClass<T, TPersistent>(
      u"TTouchManager",
      {SetProperty<T>(
           u"InteractiveGestures", [Gestures](const T& M) { return FlagBits(M.InteractiveGestures(), Gestures); },
           [Gestures](T& M, uint32_t Bits) { M.SetInteractiveGestures(FlagsOf<TInteractiveGesture>(Bits, Gestures)); },
           GestureNames(), FlagBits(Defaults.InteractiveGestures(), Gestures)),
       SetProperty<T>(
           u"InteractiveGestureOptions",
           [Options](const T& M) { return FlagBits(M.InteractiveGestureOptions(), Options); },
           [Options](T& M, uint32_t Bits) {
             M.SetInteractiveGestureOptions(FlagsOf<TInteractiveGestureOption>(Bits, Options));
           },
           GestureOptionNames(), FlagBits(Defaults.InteractiveGestureOptions(), Options))});
}

// The filer reads through const instances; the nested object itself is changed in place.
TPersistent* MarginsOf(const TControl& C) { return &const_cast<TControl&>(C).Margins(); }
TPersistent* FontOf(const TControl& C) { return const_cast<TControl&>(C).Font(); }
// Takes a TWinControl, since padding is published from that class down and not for every control.
TPersistent* PaddingOf(const TWinControl& C) { return &const_cast<TWinControl&>(C).Padding(); }

// An integer read and written by name where it has one, as colours are.
TPropInfo CursorProperty() {
  // Borrows the colour property for its handling of names and passes the cursor map in place of
  // colour names. Kind is then set to pkInteger so that the property does not present itself as a
  // colour.
  TPropInfo Info = ColorProperty(u"Cursor", &TControl::Cursor, &TControl::SetCursor, crDefault, CursorIdents());
  Info.Kind = pkInteger;
  return Info;
}

// A value taken from the parent while Flag is on is not the control's own, so it is written only while Flag is off.
std::function<bool(const TPersistent*)> WhileOff(bool (TControl::*Flag)() const) {
  // The cast is unchecked, so this condition may only be attached to properties of TControl and
  // its descendants. With ParentColor on, the flag reads true and the result is false: Color is
  // not written.
  return [Flag](const TPersistent* P) { return !(static_cast<const TControl*>(P)->*Flag)(); };
}

// The position and size entries have no default, so they are written even when 0. Each parent flag
// defaults to true, so it departs from its default exactly when the control's own colour, font or
// hint setting may be written.
std::vector<TPropInfo> ControlProperties() {
  return {
      IntegerProperty(u"Left", &TControl::Left, &TControl::SetLeft, std::nullopt),
      IntegerProperty(u"Top", &TControl::Top, &TControl::SetTop, std::nullopt),
      IntegerProperty(u"Width", &TControl::Width, &TControl::SetWidth, std::nullopt),
      IntegerProperty(u"Height", &TControl::Height, &TControl::SetHeight, std::nullopt),
      EnumProperty(u"Align", &TControl::Align, &TControl::SetAlign, AlignNames(), alNone),
      SetProperty<TControl>(u"Anchors", AnchorBits, SetAnchorBits, AnchorNames(), DefaultAnchors),
      ColorProperty(u"Color", &TControl::Color, &TControl::SetColor, std::nullopt)
          .Stored(WhileOff(&TControl::ParentColor)),
      BooleanProperty(u"ParentColor", &TControl::ParentColor, &TControl::SetParentColor, true),
      ClassProperty<TControl>(u"Font", FontOf).Stored(WhileOff(&TControl::ParentFont)),
      BooleanProperty(u"ParentFont", &TControl::ParentFont, &TControl::SetParentFont, true),
      BooleanProperty(u"Visible", &TControl::Visible, &TControl::SetVisible, true),
      BooleanProperty(u"Enabled", &TControl::Enabled, &TControl::SetEnabled, true),
      StringProperty(u"Hint", &TControl::Hint, &TControl::SetHint),
      BooleanProperty(u"ShowHint", &TControl::ShowHint, &TControl::SetShowHint, false)
          .Stored(WhileOff(&TControl::ParentShowHint)),
      BooleanProperty(u"ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint, true),
      CursorProperty(),
      ClassProperty<TControl>(u"Margins", MarginsOf),
      BooleanProperty(u"AlignWithMargins", &TControl::AlignWithMargins, &TControl::SetAlignWithMargins, false),
  };
}

// Nested object classes come first, then each control class after the ancestor it names. The last
// two add no properties of their own.
void RegisterControls() {
  RegisterMargins();
  RegisterFont();
  RegisterTouchManager();
  RegisterClass<TControl, TComponent>(u"TControl", ControlProperties());
  RegisterClass<TWinControl, TControl>(u"TWinControl", {ClassProperty<TWinControl>(u"Padding", PaddingOf)});
  RegisterClass<TGraphicControl, TControl>(u"TGraphicControl");
  RegisterClass<TCustomControl, TWinControl>(u"TCustomControl");
}

void RegisterMenus() {
  using I = TMenuItem;
  const std::vector<std::u16string> AutoNames = {u"maAutomatic", u"maManual"};
  // Caption, Enabled and Visible are plain fields and need lambdas as accessors; Checked goes
  // through its setter, so reading a form runs whatever that does.
  RegisterClass<I, TComponent>(
      u"TMenuItem",
      {StringProperty<I>(u"Caption", [](const I& M) { return M.Caption; },
                         [](I& M, const std::u16string& V) { M.Caption = V; }),
       BooleanProperty(u"Checked", &I::Checked, &I::SetChecked, false),
       BooleanProperty<I>(u"Enabled", [](const I& M) { return M.Enabled; }, [](I& M, bool V) { M.Enabled = V; },
                          true),
       BooleanProperty<I>(u"Visible", [](const I& M) { return M.Visible; }, [](I& M, bool V) { M.Visible = V; },
                          true),
       FieldEvent<I, &I::OnClick>(u"OnClick")});
  RegisterClass<TMenu, TComponent>(
      u"TMenu",
      {EnumProperty<TMenu>(u"AutoHotkeys", [](const TMenu& M) { return M.AutoHotkeys; },
                           [](TMenu& M, TMenuAutoFlag V) { M.AutoHotkeys = V; }, AutoNames, maAutomatic),
       EnumProperty<TMenu>(u"AutoLineReduction", [](const TMenu& M) { return M.AutoLineReduction; },
                           [](TMenu& M, TMenuAutoFlag V) { M.AutoLineReduction = V; }, AutoNames, maAutomatic)});
  RegisterClass<TPopupMenu, TMenu>(u"TPopupMenu", {FieldEvent<TPopupMenu, &TPopupMenu::OnPopup>(u"OnPopup")});
}

// A control goes on the windowed control it is nested in; a menu item into the menu or item it is nested in.
void SetComponentParent(TComponent* Child, TComponent* Parent) {
  // Items are settled here and never reach the control rules below. An item nested in a menu goes
  // into that menu's root, Items(); one nested in another item goes under it. With any other
  // parent, nothing happens and no error is raised.
  if (auto* Item = dynamic_cast<TMenuItem*>(Child)) {
    if (auto* Menu = dynamic_cast<TMenu*>(Parent)) Menu->Items()->Add(Item);
    if (auto* Above = dynamic_cast<TMenuItem*>(Parent)) Above->Add(Item);
    return;
  }
  // A failed cast and a null argument both give null, so a child that is no control, or a control
  // under a parent that is no control, is left as it is.
  auto* Control = dynamic_cast<TControl*>(Child);
  auto* Container = dynamic_cast<TWinControl*>(Parent);
  if (Control && Container) return Control->SetParent(Container);
  // A control nested in one that has no window would belong to nothing and read back elsewhere.
  if (Control && dynamic_cast<TControl*>(Parent))
    throw EFilerError(u"Control '" + Parent->Name() + u"' cannot hold control '" + Child->Name() + u"'");
}

}  // namespace

void RegisterVclClasses() {
  // The comma expression runs as the initialiser of a local static, so it completes once even with
  // concurrent first calls. If a registration throws, the static stays unset: the hooks below are
  // not installed, and the next call starts again from RegisterControls.
  static const bool Registered = (RegisterControls(), RegisterMenus(), true);
  (void)Registered;
  SetColorIdents(ColorNames());
  SetParentComponentHook(&SetComponentParent);
}
