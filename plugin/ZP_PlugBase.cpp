#include "ZP_PlugBase.h"

#include <algorithm>
#include <utility>

#include "Application.h"
#include "DIBmp.h"
#include "Forms.h"
#include "Modules.h"
#include "QuickControls.h"
#include "QuickDispMetrics.h"
#include "QuickPopup.h"
#include "Unicode.h"
#include "Windows.h"

TPlugHelper* PlugHelper = nullptr;

// ---- the helper: main form, hints and idle time of the application

TPlugHelper::TPlugHelper() : Instances(false), ShownEditors(false) {
  Application->SetOnIdle(TIdleEvent::Bind<&TPlugHelper::Idle>(this));
}

// The library may be unloaded with editors shown: no step may call into it afterwards.
TPlugHelper::~TPlugHelper() {
  for (int32_t i = 0; i < ShownEditors.Count; ++i) RemoveAnimObject(ShownEditors.Items[i]);
  RemoveAnimObject(this);
  Application->SetOnIdle({});
  Application->OnGetMainFormHandle = {};
  Application->OnHint = {};
  Application->Handle = nullptr;
}

void TPlugHelper::ServeApplication(sys::HWND Main, sys::HWND HostWindow) {
  MainWindow = Main;
  Application->OnGetMainFormHandle = TGetHandleEvent::Bind<&TPlugHelper::GetMainFormHandle>(this);
  Application->OnHint = TNotifyEvent::Bind<&TPlugHelper::RouteHint>(this);
  Application->Handle = HostWindow;
  Application->ShowHintOnIdle = false;
}

void TPlugHelper::EditorShown(TZymbalPlugBase* Plugin) {
  if (ShownEditors.Count == 0) AddAnimStep(AnimStepOf<&TPlugHelper::HintPoll>(this));
  if (ShownEditors.IndexOf(Plugin) < 0) ShownEditors.Add(Plugin);
  AddAnimStep(AnimStepOf<&TZymbalPlugBase::CallEditorTimerTick>(Plugin));
}

void TPlugHelper::EditorHidden(TZymbalPlugBase* Plugin) {
  RemoveAnimStep(AnimStepOf<&TZymbalPlugBase::CallEditorTimerTick>(Plugin));
  const int32_t i = ShownEditors.IndexOf(Plugin);
  if (i >= 0) ShownEditors.Delete(i);
  if (ShownEditors.Count == 0) RemoveAnimStep(AnimStepOf<&TPlugHelper::HintPoll>(this));
}

// The application's own idle-time tracking is off; this does its job while an editor is shown.
void TPlugHelper::HintPoll() {
  if (!GetCaptureControl()) Application->TrackMouseControl();
}

void TPlugHelper::RouteHint(TObject*) {
  if (ShownEditors.Count == 0) return;
  HintReceiver(Application->HintControl())->ShowHintText(GetLongHint(Application->Hint()));
}

// The last shown editor that owns Control, else the first one shown.
TZymbalPlugBase* TPlugHelper::HintReceiver(TControl* Control) const {
  for (int32_t i = ShownEditors.Count - 1; i >= 0; --i) {
    auto* Plugin = static_cast<TZymbalPlugBase*>(ShownEditors.Items[i]);
    if (Plugin->OwnsControl(Control)) return Plugin;
  }
  return static_cast<TZymbalPlugBase*>(ShownEditors.Items[0]);
}

void TPlugHelper::Idle(TObject*, bool&) {
  if (Instances.Count == 0) return;
  auto* First = static_cast<TZymbalPlugBase*>(Instances.Items[0]);
  First->HostObject->HostMessage(First->InstanceTag, 59, 0, 0);
}

void TPlugHelper::GetMainFormHandle(TObject*, sys::HWND& Handle) { Handle = MainWindow; }

TRegisteredSideIOList::TRegisteredSideIOList(TZymbalPlugBase* Plugin, uint8_t Kind)
    : Plugin(Plugin), Kind(Kind), Items(false), MessageId(Kind == 0 ? 72 : Kind == 1 ? 73 : -1) {}

TZymbalPlugBase::TZymbalPlugBase(int32_t Tag, TPluginHost* Host) {
  InstanceTag = Tag;
  HostObject = Host;
  Host->HostMessage(Tag, 13, 0, 0);
  PlugHelper->Instances.Add(this);
  Application->MainFormOnTaskBar = true;
  PlugHelper->ServeApplication(reinterpret_cast<sys::HWND>(Host->HostMessage(Tag, 46, 0, 0)), Host->HostWindow);
  PathManager = std::make_unique<TPathManagerWrapper>(Host->HostMessage(Tag, 71, 0, 0));
  if (const char* Text = reinterpret_cast<const char*>(Host->HostMessage(Tag, 29, 0, 0)))
    HostText = sys::Utf8ToUtf16(Text);
  SideInputs = std::make_unique<TRegisteredSideIOList>(this, 0);
  SideOutputs = std::make_unique<TRegisteredSideIOList>(this, 1);
}

// A plugin freed with its editor shown leaves the shown editors too, so no hint or tick reaches it.
TZymbalPlugBase::~TZymbalPlugBase() {
  if (PlugHelper->ShownEditors.IndexOf(this) >= 0) PlugHelper->EditorHidden(this);
  RemoveAnimObject(this);
  const int32_t i = PlugHelper->Instances.IndexOf(this);
  if (i >= 0) PlugHelper->Instances.Delete(i);
  FreeComponent(std::exchange(EditorForm, nullptr));
  PathManager.reset();
  SideInputs.reset();
  SideOutputs.reset();
}

// Editor bookkeeping (0), popup navigation (23: the open popup menu's answer, 0 without one) and the
// editor picture (35); every other message is the plugin class's.
int32_t STDCALL TZymbalPlugBase::HandleMessage(int32_t Id, int32_t Index, intptr_t Value) {
  if (Id == 0) EditorShownOrHidden(reinterpret_cast<sys::HWND>(Value));
  if (Id == 23) return QuickMenuHostEvent(Index, Value);
  if (Id == 35 && Value) PictureOfEditor(*reinterpret_cast<TEditorPicture*>(Value));
  return 0;
}

namespace {

// The framework control that stands for the editor window: the window's own, or its first child that is one.
TWinControl* PictureControl(sys::HWND EditorWindow) {
  TWinControl* Control = TWinControl::FindControl(EditorWindow);
  if (!Control || dynamic_cast<TQuickWinControl*>(Control)) return Control;
  for (int i = 0; i < Control->ControlCount(); ++i)
    if (auto* Child = dynamic_cast<TQuickWinControl*>(Control->Controls(i))) return Child;
  return Control;
}

// Bottom row first, three bytes a pixel, no padding.
void CopyAs24Bit(TDIB& Bitmap, TEditorPicture& Picture) {
  auto* Out = static_cast<uint8_t*>(Picture.Pixels);
  for (int Y = Picture.OutHeight - 1; Y >= 0; --Y) {
    const uint8_t* In = Bitmap.PixelPtr(0, Y);
    for (int X = 0; X < Picture.OutWidth; ++X, In += 4, Out += 3) std::copy_n(In, 3, Out);
  }
}

}  // namespace

void TZymbalPlugBase::PictureOfEditor(TEditorPicture& Picture) {
  if (!EditorWindow || Picture.OutWidth != 0 || !Picture.Pixels || Picture.Width <= 0 || Picture.Height <= 0) return;
  TWinControl* Control = PictureControl(EditorWindow);
  if (!Control) return;
  const int Width = std::min(Control->Width(), static_cast<int>(Picture.Width));
  const int Height = std::min(Control->Height(), static_cast<int>(Picture.Height));
  if (Width <= 0 || Height <= 0) return;
  TDIB Bitmap(Width, Height, 32, false);  // the windows composed into it paint through its device context
  PaintWindowToDIB(Control, &Bitmap, 0, 0);
  Picture.OutWidth = Width;
  Picture.OutHeight = Height;
  CopyAs24Bit(Bitmap, Picture);
}

void TZymbalPlugBase::EditorShownOrHidden(sys::HWND Parent) {
  if (Parent)
    PlugHelper->EditorShown(this);
  else
    PlugHelper->EditorHidden(this);
}

bool TZymbalPlugBase::OwnsControl(TControl* Control) const {
  if (!EditorForm || !Control) return false;
  if (Control->Owner() == EditorForm) return true;
  auto* Windowed = dynamic_cast<TWinControl*>(Control);
  if (!Windowed) Windowed = Control->Parent();
  if (!EditorWindow || !Windowed || !Windowed->HandleAllocated()) return false;
  const sys::HWND Window = Windowed->Handle();
  return Window == EditorWindow || sys::IsChild(EditorWindow, Window);
}

void STDCALL TZymbalPlugBase::Reserved2() {}

int32_t STDCALL TZymbalPlugBase::HandleEvent(int32_t EventId, int32_t EventValue, int32_t) {
  if (EventId == 1) HostEventValue = EventValue;
  return 0;
}

void TZymbalPlugBase::ShowHintText(const std::u16string& Text) {
  HostObject->HintText(InstanceTag, sys::Utf16ToUtf8(Text).c_str());
}

std::u16string TZymbalPlugBase::GetNameFolder() {
  return sys::Utf8ToUtf16(InfoRecord->FullName) + sys::PathDelim;
}

void TZymbalPlugBase::EditorTimerTick() {}

// The kept items stay as they are; everything after them is the host's and is made anew, so the menu always
// shows what the host answers now.
void TZymbalPlugBase::RebuildHostMenuEntries(TMenuItem* Root, int32_t Param, TNotifyEvent OnClick, int Kept) {
  if (Kept >= 1 && Kept <= Root->Count() && IsLine(Root->Items(Kept - 1))) Root->Items(Kept - 1)->Visible = false;
  while (Root->Count() > std::max(Kept, 0)) delete Root->Items(Root->Count() - 1);
  for (int32_t n = 0;; ++n) {
    const auto* Entry = reinterpret_cast<const THostMenuEntry*>(HostObject->HostMessage(InstanceTag, 18, Param, n));
    if (!Entry) return;
    auto* Item = new TMenuItem(Root);
    Item->Caption = Entry->Caption ? sys::Utf8ToUtf16(Entry->Caption) : std::u16string();
    Item->Tag = n;
    Item->SetChecked(Entry->Flags & 2);
    Item->Enabled = !(Entry->Flags & 1);
    Item->OnClick = OnClick;
    Root->Add(Item);
  }
}

void InitZP_PlugBase() { PlugHelper = new TPlugHelper(); }

void FinalizeZP_PlugBase() {
  delete PlugHelper;
  PlugHelper = nullptr;
}
