#pragma once
// Forms and data modules: the roots that form resources describe.
//
// A root is made in two steps, because a C++ constructor cannot yet see the derived class it builds:
//   1. the constructor sets the defaults;
//   2. AfterConstruction reads the resource named after the registered class (when one is registered)
//      and then calls OnCreate.
// NewComponent<T> does both; FreeComponent calls BeforeDestruction (OnDestroy, while the derived class is
// still whole) and deletes; a root deleted otherwise, whose OnDestroy is its own method, calls
// BeforeDestruction in its destructor.
// A form's window is top-level unless it has a parent control or a ParentWindow.
#include <string>
#include "ControlMessages.h"
#include "Events.h"
#include "WinControls.h"

// Posted to a form's window by Release; the form then frees itself.
constexpr sys::UINT CM_RELEASE = CM_BASE + 33;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TFlagSet<TBorderIcon>;
enum TFormStyle { fsNormal, fsStayOnTop };
enum TPosition { poDesigned, poDefault, poScreenCenter };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = TEvent<void(TObject* Sender, TCloseAction& Action)>;

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;

// Registers the controls (RegisterVclClasses), then TCustomForm on TWinControl, TForm and TDataModule with
// their published properties; repeated calls do nothing. A unit registering a form class of its own from a
// static initialiser calls this first. [ui-thread]
void RegisterFormClasses();

// Reads Root's resource (named after its registered class) when there is one. [ui-thread]
void ReadRootResource(TComponent* Root);

class TCustomForm : public TWinControl {
 public:
  explicit TCustomForm(TComponent* AOwner);
  // Calls OnDestroy if BeforeDestruction has not.
  ~TCustomForm() override;
  const char16_t* ClassName() const override { return u"TCustomForm"; }

  // Reads the resource, then calls OnCreate. [ui-thread]
  virtual void AfterConstruction();
  // Calls OnDestroy once. [ui-thread]
  virtual void BeforeDestruction();

  // --- Window appearance; changes remake the window ---
  const std::u16string& Caption() const { return FCaption; }
  void SetCaption(const std::u16string& Value);
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value);
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle Value);
  // poScreenCenter centres the form in the primary monitor's work area when its window is made.
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  void SetClientWidth(int Value) { SetWidth(Value + Width() - ClientWidth()); }
  void SetClientHeight(int Value) { SetHeight(Value + Height() - ClientHeight()); }
  bool Scaled = true;
  int PixelsPerInch = 96;
  // Streamed for the forms that snap to the screen's edges within SnapBuffer pixels; kept, not acted on here.
  bool ScreenSnap = false;
  int SnapBuffer = 10;
  bool OldCreateOrder = false;

  // --- Showing and closing ---
  // Asks OnClose what to do (caHide by default) and does it; caFree frees the form through Release.
  void Close();
  // Frees the form once the messages now queued for it are handled. [ui-thread]
  void Release();
  TModalResult ModalResult = mrNone;

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TCloseEvent OnClose;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateHandle() override;
  void Dispatch(TMessage& Message) override;
  void WndProc(TMessage& Message) override;

 private:
  void VisibleChanged(bool Showing);
  void StyleChanged();
  void CenterInWorkArea();
  std::u16string FCaption;
  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons = {biSystemMenu, biMinimize, biMaximize};
  TFormStyle FFormStyle = fsNormal;
  TPosition FPosition = poDesigned;
  bool FDestroyCalled = false;
};

class TForm : public TCustomForm {
 public:
  explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
  const char16_t* ClassName() const override { return u"TForm"; }
};

// A non-visual root holding components, read from its resource like a form.
class TDataModule : public TComponent {
 public:
  explicit TDataModule(TComponent* AOwner);
  ~TDataModule() override;
  const char16_t* ClassName() const override { return u"TDataModule"; }
  virtual void AfterConstruction();
  virtual void BeforeDestruction();
  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;

 private:
  bool FDestroyCalled = false;
};

// Constructs T with AOwner and runs AfterConstruction; a failure frees the half-made root. [ui-thread]
template <typename T>
T* NewComponent(TComponent* AOwner) {
  T* Root = new T(AOwner);
  try {
    Root->AfterConstruction();
  } catch (...) {
    delete Root;
    throw;
  }
  return Root;
}

// Runs BeforeDestruction and frees Root; null does nothing. [ui-thread]
template <typename T>
void FreeComponent(T* Root) {
  if (!Root) return;
  Root->BeforeDestruction();
  delete Root;
}
