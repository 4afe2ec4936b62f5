/*
 * Gives forms and data modules their streamed properties, fills a new root from its resource, and
 * runs a form's window from style choice to release. Constructors only register the classes and
 * set defaults; AfterConstruction reads the resource and fires OnCreate, and BeforeDestruction
 * fires OnDestroy once, guarded by FDestroyCalled. The border and form style setters store a value
 * and remake an existing window, so that CreateParams can turn the fields into window styles.
 * Showing and hiding arrive through Dispatch, the delayed delete through WndProc.
 */
#include "Forms.h"

#include "FormReader.h"
#include "Resources.h"
#include "Display.h"
#include "TypeInfo.h"
#include "VclRegistration.h"

namespace {

constexpr TBorderIcon AllBorderIcons[] = {biSystemMenu, biMinimize, biMaximize, biHelp};

// Bit n stands for the icon whose enum value is n, the order in which the BorderIcons property
// lists its names. The default set gives 1 + 2 + 4 = 7, the stream default registered below.
uint32_t BorderIconBits(const TCustomForm& Form) {
  uint32_t Bits = 0;
  for (TBorderIcon Icon : AllBorderIcons) {
    if (Form.BorderIcons().Contains(Icon)) Bits |= 1u << Icon;
  }
  return Bits;
}

void SetBorderIconBits(TCustomForm& Form, uint32_t Bits) {
  // The whole set is built before it is assigned, so an existing window is remade at most once.
  // Bits above biHelp (8) are ignored.
  TBorderIcons Icons;
  for (TBorderIcon Icon : AllBorderIcons) {
    if (Bits & (1u << Icon)) Icons.Include(Icon);
  }
  Form.SetBorderIcons(Icons);
}

// A form publishes the controls' properties with defaults of its own; its size is streamed as the client size.
void RegisterCustomForm() {
  using F = TCustomForm;
  // A default given here has to equal what a newly constructed form holds: the writer leaves out a
  // value equal to its default, and on reading the constructor's value then stands. Changing
  // SnapBuffer's initial 10 means changing it here too.
  RegisterClass<TCustomForm, TWinControl>(u"TCustomForm", {
      IntegerProperty<F>(u"Left", &F::Left, &F::SetLeft, 0),
      IntegerProperty<F>(u"Top", &F::Top, &F::SetTop, 0),
      IntegerProperty<F>(u"Width", &F::Width, &F::SetWidth, std::nullopt).Stored(false),
      IntegerProperty<F>(u"Height", &F::Height, &F::SetHeight, std::nullopt).Stored(false),
      BooleanProperty<F>(u"Visible", &F::Visible, &F::SetVisible, false),
      IntegerProperty<F>(u"ClientWidth", &F::ClientWidth, &F::SetClientWidth, std::nullopt),
      IntegerProperty<F>(u"ClientHeight", &F::ClientHeight, &F::SetClientHeight, std::nullopt),
      ColorProperty<F>(u"Color", &F::Color, &F::SetColor, std::nullopt),
      StringProperty<F>(u"Caption", &F::Caption, &F::SetCaption),
      EnumProperty<F>(u"BorderStyle", &F::BorderStyle, &F::SetBorderStyle,
                      {u"bsNone", u"bsSingle", u"bsSizeable", u"bsDialog", u"bsToolWindow", u"bsSizeToolWin"},
                      bsSizeable),
      SetProperty<F>(u"BorderIcons", &BorderIconBits, &SetBorderIconBits,
                     {u"biSystemMenu", u"biMinimize", u"biMaximize", u"biHelp"}, 7u),
      EnumProperty<F>(u"FormStyle", &F::FormStyle, &F::SetFormStyle, {u"fsNormal", u"fsStayOnTop"}, fsNormal),
      EnumProperty<F>(u"Position", &F::Position, &F::SetPosition, {u"poDesigned", u"poDefault", u"poScreenCenter"},
                      poDesigned),
      BooleanProperty<F>(u"Scaled", [](const F& Form) { return Form.Scaled; },
                         [](F& Form, bool Value) { Form.Scaled = Value; }, true),
      IntegerProperty<F>(u"PixelsPerInch", [](const F& Form) { return Form.PixelsPerInch; },
                         [](F& Form, int64_t Value) { Form.PixelsPerInch = static_cast<int>(Value); }, 96),
      BooleanProperty<F>(u"ScreenSnap", [](const F& Form) { return Form.ScreenSnap; },
                         [](F& Form, bool Value) { Form.ScreenSnap = Value; }, false),
      IntegerProperty<F>(u"SnapBuffer", [](const F& Form) { return Form.SnapBuffer; },
                         [](F& Form, int64_t Value) { Form.SnapBuffer = static_cast<int>(Value); }, 10),
      BooleanProperty<F>(u"OldCreateOrder", [](const F& Form) { return Form.OldCreateOrder; },
                         [](F& Form, bool Value) { Form.OldCreateOrder = Value; }, false),
      FieldEvent<F, &F::OnCreate>(u"OnCreate"),
      FieldEvent<F, &F::OnDestroy>(u"OnDestroy"),
      FieldEvent<F, &F::OnShow>(u"OnShow"),
      FieldEvent<F, &F::OnHide>(u"OnHide"),
      FieldEvent<F, &F::OnClose>(u"OnClose")});
  RegisterClass<TForm, TCustomForm>(u"TForm");
}

void RegisterDataModule() {
  using D = TDataModule;
  RegisterClass<TDataModule, TComponent>(u"TDataModule", {
      FieldEvent<D, &D::OnCreate>(u"OnCreate"),
      FieldEvent<D, &D::OnDestroy>(u"OnDestroy")});
}

// Form classes are usable from other units' static initialisers only after this one has run.
const bool FormClassesRegistered = (RegisterFormClasses(), true);

}  // namespace

void RegisterFormClasses() {
  // The list runs left to right, once: the controls must be registered before TCustomForm builds
  // on TWinControl. An exception leaves Done unset, so the next call starts again.
  static const bool Done = (RegisterVclClasses(), RegisterCustomForm(), RegisterDataModule(), true);
  (void)Done;
  (void)FormClassesRegistered;
}

void ReadRootResource(TComponent* Root) {
  const TClassInfo* Info = ClassInfoOf(Root);
  std::u16string ResName = Info ? Info->Name : Root->ClassName();
  // A root without a resource is no error; it keeps the values its constructor set.
  if (FindResource(ResName)) ReadComponentRes(ResName, Root);
}

// --- TCustomForm ---------------------------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
  RegisterFormClasses();
  ControlStyle.Include(csAcceptsControls);
  SetVisible(false);
}

// In a destructor this virtual call reaches TCustomForm's own version, never an override, and the
// derived members are already gone. It does nothing when FreeComponent or CM_RELEASE got there
// first.
TCustomForm::~TCustomForm() { BeforeDestruction(); }

void TCustomForm::AfterConstruction() {
  // The resource goes first because it can bind OnCreate itself.
  ReadRootResource(this);
  if (OnCreate) OnCreate(this);
}

void TCustomForm::BeforeDestruction() {
  if (FDestroyCalled) return;
  // Set before the handler runs, so a handler that leads back here does not fire OnDestroy again.
  FDestroyCalled = true;
  if (OnDestroy) OnDestroy(this);
}

void TCustomForm::SetCaption(const std::u16string& Value) {
  FCaption = Value;
  // A caption needs no new window; without one, CreateParams picks up FCaption later.
  if (HandleAllocated()) sys::SetWindowText(FHandle, FCaption.c_str());
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  StyleChanged();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  if (FBorderIcons == Value) return;
  FBorderIcons = Value;
  StyleChanged();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (FFormStyle == Value) return;
  FFormStyle = Value;
  StyleChanged();
}

void TCustomForm::StyleChanged() {
  // Styles are worked out only in CreateParams, so an existing window has to be made anew; before
  // that, storing the field is enough.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomForm::Close() {
  TCloseAction Action = caHide;
  if (OnClose) OnClose(this, Action);
  switch (Action) {
    case caHide:
      Hide();
      break;
    case caMinimize:
      sys::ShowWindow(Handle(), sys::SW_SHOWMINIMIZED);
      break;
    case caFree:
      // Posting instead of deleting keeps the form alive while Close and its callers are still
      // running in it.
      Release();
      break;
    case caNone:
      break;
  }
}

void TCustomForm::Release() { sys::PostMessage(Handle(), CM_RELEASE, 0, 0); }

void TCustomForm::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.Caption = FCaption;
  // A form inside a parent keeps WS_CHILD, which Windows does not allow together with WS_POPUP;
  // hence the TopLevel tests below.
  const bool TopLevel = !Parent() && !ParentWindow();
  if (TopLevel) Params.Style &= ~sys::WS_CHILD;
  switch (FBorderStyle) {
    case bsNone:
      if (TopLevel) Params.Style |= sys::WS_POPUP;
      break;
    case bsSingle:
    case bsToolWindow:
      Params.Style |= sys::WS_CAPTION | sys::WS_BORDER;
      break;
    case bsSizeable:
    case bsSizeToolWin:
      Params.Style |= sys::WS_CAPTION | sys::WS_THICKFRAME;
      break;
    case bsDialog:
      Params.Style |= sys::WS_CAPTION | (TopLevel ? sys::WS_POPUP : 0u);
      Params.ExStyle |= sys::WS_EX_DLGMODALFRAME | sys::WS_EX_WINDOWEDGE;
      break;
  }
  if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) Params.ExStyle |= sys::WS_EX_TOOLWINDOW;
  if (FBorderStyle != bsNone && FBorderIcons.Contains(biSystemMenu)) Params.Style |= sys::WS_SYSMENU;
  // Only these two styles get the boxes. A default form ends with caption, thick frame, system
  // menu and both boxes; the same icons on a bsDialog form add just the system menu.
  if (FBorderStyle == bsSingle || FBorderStyle == bsSizeable) {
    if (FBorderIcons.Contains(biMinimize)) Params.Style |= sys::WS_MINIMIZEBOX;
    if (FBorderIcons.Contains(biMaximize)) Params.Style |= sys::WS_MAXIMIZEBOX;
  }
  if (FFormStyle == fsStayOnTop) Params.ExStyle |= sys::WS_EX_TOPMOST;
  if (TopLevel && FPosition == poDefault) Params.X = Params.Y = sys::CW_USEDEFAULT;
}

void TCustomForm::CreateHandle() {
  // Centring changes the bounds before the window exists, so it need not be moved afterwards.
  if (FPosition == poScreenCenter && !Parent() && !ParentWindow()) CenterInWorkArea();
  TWinControl::CreateHandle();
}

void TCustomForm::CenterInWorkArea() {
  sys::MONITORINFO Info = {};
  // GetMonitorInfo fails unless cbSize is filled in; on failure the form keeps its bounds.
  Info.cbSize = sizeof Info;
  if (!sys::GetMonitorInfo(sys::MonitorFromPoint({0, 0}, sys::MONITOR_DEFAULTTOPRIMARY), &Info)) return;
  const TRect& Work = Info.rcWork;
  // With a work area of 1920 by 1040 at the origin, an 800 by 600 form goes to 560, 220. A form
  // 2000 wide gets Left -40, overhanging both sides equally.
  SetBounds(Work.left + (Work.right - Work.left - Width()) / 2, Work.top + (Work.bottom - Work.top - Height()) / 2,
            Width(), Height());
}

void TCustomForm::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_VISIBLECHANGED) {
    VisibleChanged(Message.WParam != 0);
    return;
  }
  TWinControl::Dispatch(Message);
}

void TCustomForm::VisibleChanged(bool Showing) {
  if (Showing) {
    HandleNeeded();
    sys::ShowWindow(FHandle, sys::SW_SHOW);
    if (OnShow) OnShow(this);
    return;
  }
  // Asks the window itself whether it is showing, so OnHide does not fire for a form that has no
  // window or is already hidden.
  if (!FHandle || !(sys::GetWindowLongPtr(FHandle, sys::GWL_STYLE) & sys::WS_VISIBLE)) return;
  sys::ShowWindow(FHandle, sys::SW_HIDE);
  if (OnHide) OnHide(this);
}

void TCustomForm::WndProc(TMessage& Message) {
  if (Message.Msg == CM_RELEASE) {
    // Runs OnDestroy while the derived class is still whole. After the delete no member may be
    // touched, hence the immediate return; the form must have been made with new.
    BeforeDestruction();
    delete this;
    return;
  }
  TWinControl::WndProc(Message);
}

// --- TDataModule ---------------------------------------------------------------------------------------------

TDataModule::TDataModule(TComponent* AOwner) : TComponent(AOwner) { RegisterFormClasses(); }

// As with forms, this covers a module deleted without FreeComponent; the flag prevents a second
// OnDestroy.
TDataModule::~TDataModule() { BeforeDestruction(); }

void TDataModule::AfterConstruction() {
  ReadRootResource(this);
  if (OnCreate) OnCreate(this);
}

void TDataModule::BeforeDestruction() {
  if (FDestroyCalled) return;
  FDestroyCalled = true;
  if (OnDestroy) OnDestroy(this);
}
