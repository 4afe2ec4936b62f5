// Window classes, creation and destruction, the tree, window data and the default window procedure.
//
// Sections: classes; creation; destruction; the tree; window data.
#include <algorithm>
#include <cstring>
#include <map>

#include <unistd.h>

#include "Backend.h"
#include "MessageQueue.h"
#include "Messages.h"
#include "Painting.h"
#include "WindowData.h"
#include "WindowInternals.h"

namespace sys {

using namespace detail;

namespace {

// Classes.

std::u16string FoldCase(std::u16string_view Name) {
  // Only a to z are folded; names that differ in the case of other letters are different classes.
  std::u16string Folded(Name);
  for (char16_t& C : Folded) {
    if (C >= u'a' && C <= u'z') C = char16_t(C - u'a' + u'A');
  }
  return Folded;
}

// Maps the folded name to the class. Windows share the record, so it outlives its entry here for
// as long as one of them uses it.
struct ClassTable {
  std::map<std::u16string, std::shared_ptr<const WindowClass>> ByName;
  ATOM NextAtom = 0xC000;
};

ClassTable& Classes() {
  static ClassTable Instance;
  return Instance;
}

// Callers may pass a class atom in place of a name pointer; values this small are taken as the
// number, never followed as a pointer.
bool IsAtom(const char16_t* Name) { return reinterpret_cast<uintptr_t>(Name) < 0x10000; }

// Takes a name in any case or an atom, which is why it walks the map instead of searching by key.
// The caller holds the window lock.
std::shared_ptr<const WindowClass> FindClass(const char16_t* Name) {
  if (!Name) return nullptr;
  for (const auto& [Key, Class] : Classes().ByName) {
    if (IsAtom(Name) ? Class->Atom == reinterpret_cast<uintptr_t>(Name) : Key == FoldCase(Name)) return Class;
  }
  return nullptr;
}

std::vector<WindowDestroyedHook>& DestroyedHooks() {
  static std::vector<WindowDestroyedHook> Hooks;
  return Hooks;
}

}  // namespace

// Copies the description, so the caller's structure may go away afterwards. Returns the new atom,
// or 0 if a required field is missing or the name, compared without case, is taken.
ATOM RegisterClassEx(const WNDCLASSEX* Class) {
  if (!Class || Class->cbSize != sizeof(WNDCLASSEX) || !Class->lpfnWndProc || !Class->lpszClassName ||
      IsAtom(Class->lpszClassName) || Class->cbWndExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard Lock(WindowLock());
  const std::u16string Key = FoldCase(Class->lpszClassName);
  if (Classes().ByName.count(Key)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto Record = std::make_shared<WindowClass>(WindowClass{Class->lpszClassName, *Class, Classes().NextAtom++});
  // These pointers belong to the caller and may not last. The name lives on in Record->Name, from
  // which GetClassInfoEx fills the field again.
  Record->Info.lpszClassName = nullptr;
  Record->Info.lpszMenuName = nullptr;
  Classes().ByName[Key] = Record;
  return Record->Atom;
}

// Only frees the name and atom for lookup. Windows of the class keep working, since they hold the
// record themselves.
BOOL UnregisterClass(const char16_t* ClassName, HMODULE) {
  std::lock_guard Lock(WindowLock());
  const auto Class = FindClass(ClassName);
  if (!Class) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  Classes().ByName.erase(FoldCase(Class->Name));
  return TRUE;
}

BOOL GetClassInfoEx(HMODULE, const char16_t* ClassName, WNDCLASSEX* Class) {
  std::lock_guard Lock(WindowLock());
  const auto Found = FindClass(ClassName);
  if (!Found || !Class) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *Class = Found->Info;
  // Points into the class record, so it is good only while that record lives; a caller that needs
  // the name longer has to copy it.
  Class->lpszClassName = Found->Name.c_str();
  return Found->Atom;
}

// Reads the class through the window, so it still works after UnregisterClass. A result of 0 can
// be a real value.
ULONG_PTR GetClassLongPtr(HWND Window, int Index) {
  std::lock_guard Lock(WindowLock());
  const WindowData* Data = Checked(Window);
  if (!Data) return 0;
  const WNDCLASSEX& Info = Data->Class->Info;
  switch (Index) {
    case GCL_STYLE: return Info.style;
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(Info.lpfnWndProc);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(Info.hCursor);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(Info.hIcon);
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(Info.hbrBackground);
    case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR>(Info.hInstance);
    case GCL_CBWNDEXTRA: return ULONG_PTR(Info.cbWndExtra);
    case GCL_CBCLSEXTRA: return ULONG_PTR(Info.cbClsExtra);
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
  }
}

// Creation.

namespace {

// What the Parent argument of a creation call turns out to mean. At most one of the three is set;
// with none the window is a plain top-level one.
struct Placement {
  HWND Parent = nullptr;
  HWND Owner = nullptr;
  bool MessageOnly = false;
};

// WS_CHILD decides whether Parent becomes the parent or the owner. A child without a parent is
// refused.
bool Place(HWND Parent, DWORD Style, Placement& Out) {
  if (Parent == HWND_MESSAGE) {
    Out.MessageOnly = true;
    return true;
  }
  if (!Parent) return !(Style & WS_CHILD);
  WindowData* Data = Checked(Parent);
  if (!Data) return false;
  if (Style & WS_CHILD) {
    Out.Parent = Parent;
  } else {
    // Owners are top-level windows: if a child is passed, its top-level ancestor becomes the
    // owner.
    Out.Owner = TopLevelData(*Data)->Handle;
  }
  return true;
}

// Builds the record and enters it in the table and the z-order. The caller holds the window lock,
// so no message is sent from here; Create does that afterwards.
HWND MakeRecord(const std::shared_ptr<const WindowClass>& Class, const CREATESTRUCT& Create, const Placement& Where,
                uintptr_t ForeignParent) {
  auto Data = std::make_unique<WindowData>();
  Data->Class = Class;
  Data->Text = Create.lpszName ? Create.lpszName : u"";
  // Starts hidden whatever was asked. Create shows the window at the end through ShowWindow, which
  // sees a real change and sends the messages for it.
  Data->Style = DWORD(Create.style) & ~WS_VISIBLE;
  Data->ExStyle = Create.dwExStyle;
  Data->Parent = Where.Parent;
  Data->Owner = Where.Owner;
  Data->MessageOnly = Where.MessageOnly;
  Data->Rect = {Create.x, Create.y, Create.x + Create.cx, Create.y + Create.cy};
  // Stands in until SetClientFromCalcSize has asked the window; until then the client area is the
  // whole window.
  Data->Client = {0, 0, Create.cx, Create.cy};
  Data->Proc = Class->Info.lpfnWndProc;
  // For a child the menu argument carries its id.
  Data->Id = Where.Parent ? reinterpret_cast<LONG_PTR>(Create.hMenu) : 0;
  Data->Instance = Create.hInstance;
  Data->Extra.assign(size_t(Class->Info.cbWndExtra), 0);
  Data->Thread = GetCurrentThreadId();
  detail::MyQueue();  // a window's thread has a queue, so other threads can post to it at once
  Data->ForeignParent = ForeignParent;
  // Taken before the pointer is moved away. The record itself does not move, so the reference
  // remains good.
  WindowData& Record = *Data;
  const HWND Handle = AddWindow(std::move(Data));
  // A new child goes below its siblings (the order of creation is the tab order), a top-level window on top.
  PlaceInZOrder(Record, Record.Parent ? HWND_BOTTOM : HWND_TOP);
  if (!Record.Parent && !Record.MessageOnly) ResizeStore(Record);
  return Handle;
}

// The values are copied under the lock and passed on after it. Children and message-only windows
// are unknown to the backend.
void TellBackendCreated(HWND Window) {
  TopLevelInfo Info;
  {
    std::lock_guard Lock(WindowLock());
    const WindowData* Data = LookUp(Window);
    if (!Data || Data->Parent || Data->MessageOnly) return;
    Info = {Window, Data->Rect, Data->Style, Data->ExStyle, Data->ForeignParent, Data->Text};
  }
  CurrentBackend().Created(Info);
}

// Uses the short form of WM_NCCALCSIZE (FALSE), which carries a single rectangle: the window's
// goes in and the client's comes out, in the same coordinates. It is stored relative to the
// window's corner.
void SetClientFromCalcSize(HWND Window) {
  RECT Rect;
  {
    std::lock_guard Lock(WindowLock());
    const WindowData* Data = LookUp(Window);
    if (!Data) return;
    Rect = Data->Rect;
  }
  SendMessage(Window, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&Rect));
  std::lock_guard Lock(WindowLock());
  if (WindowData* Data = LookUp(Window)) {
    Data->Client = {Rect.left - Data->Rect.left, Rect.top - Data->Rect.top, Rect.right - Data->Rect.left,
                    Rect.bottom - Data->Rect.top};
  }
}

int OrDefault(int Value, int Default) { return Value == CW_USEDEFAULT ? Default : Value; }

// Common path of both creation calls. Bounds holds x, y, width and height, not right and bottom.
// The order is record, backend, WM_NCCREATE, client area, WM_CREATE, showing; null is returned if
// a handler refuses or destroys the window on the way.
HWND Create(DWORD ExStyle, const char16_t* ClassName, const char16_t* WindowName, DWORD Style, RECT Bounds,
            HWND Parent, HMENU Menu, HMODULE Instance, void* Param, uintptr_t ForeignParent) {
  HWND Window;
  CREATESTRUCT Create;
  {
    std::lock_guard Lock(WindowLock());
    const auto Class = FindClass(ClassName);
    if (!Class) {
      SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
      return nullptr;
    }
    Placement Where;
    if (!Place(Parent, Style, Where)) return nullptr;
    // The fields of CREATESTRUCT run backwards here: height before width, y before x.
    Create = {Param, Instance, Menu, Parent, int(Bounds.bottom), int(Bounds.right), int(Bounds.top),
              int(Bounds.left), LONG(Style), WindowName, ClassName, ExStyle};
    Window = MakeRecord(Class, Create, Where, ForeignParent);
  }
  TellBackendCreated(Window);
  // A zero answer refuses the window. The record already exists, so it is taken down through
  // DestroyWindow like any other.
  if (!SendMessage(Window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&Create))) {
    DestroyWindow(Window);
    return nullptr;
  }
  SetClientFromCalcSize(Window);
  // Here the refusal is -1, and 0 means go on, the reverse of WM_NCCREATE.
  if (SendMessage(Window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&Create)) == -1) {
    DestroyWindow(Window);
    return nullptr;
  }
  if (!IsWindow(Window)) return nullptr;
  // Changes nothing; it gives the new window its first WM_WINDOWPOSCHANGED.
  SetWindowPos(Window, nullptr, 0, 0, 0, 0,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOSENDCHANGING | SWP_NOREDRAW);
  if (Style & WS_VISIBLE) ShowWindow(Window, (ExStyle & WS_EX_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  // Showing ran handlers too, so the window may be gone by now.
  return IsWindow(Window) ? Window : nullptr;
}

}  // namespace

HWND CreateWindowEx(DWORD ExStyle, const char16_t* ClassName, const char16_t* WindowName, DWORD Style, int X, int Y,
                    int Width, int Height, HWND Parent, HMENU Menu, HMODULE Instance, void* Param) {
  const RECT Bounds = {OrDefault(X, 0), OrDefault(Y, 0), OrDefault(Width, 640), OrDefault(Height, 480)};
  return Create(ExStyle, ClassName, WindowName, Style, Bounds, Parent, Menu, Instance, Param, 0);
}

// Makes a window that is top-level in this table but belongs inside another system window, which
// only the backend gets to know. WS_CHILD has to go, because Place would refuse a child without a
// parent.
HWND CreateWindowInForeignParent(uintptr_t ForeignParent, DWORD ExStyle, const char16_t* ClassName, DWORD Style,
                                 int X, int Y, int Width, int Height, void* Param) {
  return Create(ExStyle, ClassName, u"", Style & ~WS_CHILD, {X, Y, Width, Height}, nullptr, nullptr, nullptr, Param,
                ForeignParent);
}

// Destruction.

namespace detail {

// There is no way to take a hook out again, so it must stay callable. Each DestroyWindow call
// copies the list at its start; a hook added later is used from the next call on.
void AddWindowDestroyedHook(WindowDestroyedHook Hook) {
  std::lock_guard Lock(WindowLock());
  DestroyedHooks().push_back(Hook);
}

}  // namespace detail

namespace {

// The tree below Window, parents before children.
std::vector<HWND> TreeOf(HWND Window) {
  std::vector<HWND> Tree = {Window};
  // The list grows while it is walked, level by level, hence the index instead of an iterator. A
  // window A with children B and C, and D below B, gives A, B, C, D.
  for (size_t I = 0; I < Tree.size(); ++I) {
    if (const WindowData* Data = LookUp(Tree[I])) Tree.insert(Tree.end(), Data->Children.begin(), Data->Children.end());
  }
  return Tree;
}

std::vector<HWND> OwnedBy(HWND Window) {
  std::vector<HWND> Owned;
  for (HWND Top : TopLevels()) {
    if (const WindowData* Data = LookUp(Top); Data && Data->Owner == Window) Owned.push_back(Top);
  }
  return Owned;
}

// Last step for one window. The record is removed under the lock; the shape, which the window
// owned, and the backend's window are released after it.
void Forget(HWND Window) {
  bool TopLevel = false;
  HRGN Shape = nullptr;
  {
    std::lock_guard Lock(WindowLock());
    WindowData* Data = LookUp(Window);
    if (!Data) return;
    TopLevel = !Data->Parent && !Data->MessageOnly;
    Shape = Data->Shape;
    RemoveWindow(Window);
  }
  if (Shape) DeleteObject(Shape);
  if (TopLevel) CurrentBackend().Destroyed(Window);
}

}  // namespace

// Takes down the owned windows first, then the window with its children. WM_DESTROY goes from
// parents to children while the whole tree still exists; WM_NCDESTROY and the removal go from
// children to parents.
BOOL DestroyWindow(HWND Window) {
  std::vector<HWND> Tree, Owned;
  std::vector<WindowDestroyedHook> Hooks;
  {
    std::lock_guard Lock(WindowLock());
    WindowData* Data = Checked(Window);
    if (!Data) return FALSE;
    // A handler that calls this again for a window already being destroyed gets success and starts
    // no second round.
    if (Data->Destroying) return TRUE;
    Data->Destroying = true;
    Owned = OwnedBy(Window);
    // Copied because the hooks are called without the lock.
    Hooks = DestroyedHooks();
  }
  for (HWND Each : Owned) DestroyWindow(Each);
  ShowWindow(Window, SW_HIDE);
  {
    std::lock_guard Lock(WindowLock());
    // Collected only now: handlers run by the steps above may have added or removed children.
    Tree = TreeOf(Window);
    for (HWND Each : Tree) LookUp(Each)->Destroying = true;
  }
  // Focus and activation are given up while the windows still exist and can handle the messages.
  if (GetFocus() && (GetFocus() == Window || IsChild(Window, GetFocus()))) SetFocus(nullptr);
  if (GetActiveWindow() == Window) SetActiveWindow(nullptr);
  for (HWND Each : Tree) SendMessage(Each, WM_DESTROY, 0, 0);
  for (HWND Each : Tree) {
    for (WindowDestroyedHook Hook : Hooks) Hook(Each);
  }
  // Children first, so that each still finds its parent's list to be removed from. For the tree A,
  // B, C, D this runs D, C, B, A.
  for (auto Each = Tree.rbegin(); Each != Tree.rend(); ++Each) {
    SendMessage(*Each, WM_NCDESTROY, 0, 0);
    Forget(*Each);
  }
  return TRUE;
}

BOOL IsWindow(HWND Window) {
  std::lock_guard Lock(WindowLock());
  return LookUp(Window) != nullptr;
}

// The tree.

HWND GetWindow(HWND Window, UINT Command) {
  std::lock_guard Lock(WindowLock());
  const WindowData* Data = Checked(Window);
  if (!Data) return nullptr;
  if (Command == GW_OWNER) return Data->Owner;
  // The front of the list is the topmost child.
  if (Command == GW_CHILD) return Data->Children.empty() ? nullptr : Data->Children.front();
  const std::vector<HWND>* Siblings = SiblingsOf(*Data);
  // Message-only windows have no siblings to step through.
  if (!Siblings || Siblings->empty()) return nullptr;
  const auto At = std::find(Siblings->begin(), Siblings->end(), Window);
  switch (Command) {
    case GW_HWNDFIRST: return Siblings->front();
    case GW_HWNDLAST: return Siblings->back();
    case GW_HWNDNEXT: return At + 1 < Siblings->end() ? *(At + 1) : nullptr;
    case GW_HWNDPREV: return At > Siblings->begin() && At != Siblings->end() ? *(At - 1) : nullptr;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

HWND GetParent(HWND Window) {
  std::lock_guard Lock(WindowLock());
  const WindowData* Data = Checked(Window);
  if (!Data) return nullptr;
  if (Data->Parent) return Data->Parent;
  // An owner is reported only for WS_POPUP windows; other top-level windows give null even if they
  // have one. GetWindow with GW_OWNER tells it in either case.
  return (Data->Style & WS_POPUP) ? Data->Owner : nullptr;
}

HWND SetParent(HWND Window, HWND NewParent) {
  HWND Previous;
  {
    std::lock_guard Lock(WindowLock());
    WindowData* Data = Checked(Window);
    // A window below itself would make the walks along the parent links run forever.
    const bool Loop = NewParent == Window || (NewParent && IsChild(Window, NewParent));
    if (!Data || (NewParent && !Checked(NewParent)) || Loop) return nullptr;
    // Moving between the top level and a parent changes what owns a backing store; keep this to children.
    if (!Data->Parent || !NewParent) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    Previous = Data->Parent;
    // Must come before Parent changes: SiblingsOf follows Parent, and PlaceInZOrder takes the
    // window only out of the new list. Rect is left alone, so the window keeps its offset, now
    // within the new parent.
    std::erase(*SiblingsOf(*Data), Window);
    Data->Parent = NewParent;
    PlaceInZOrder(*Data, HWND_TOP);
  }
  // The old parent shows what the window covered; the window itself is drawn anew at its new
  // place.
  RedrawWindow(Previous, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  RedrawWindow(Window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  return Previous;
}

HWND GetAncestor(HWND Window, UINT Flags) {
  std::lock_guard Lock(WindowLock());
  WindowData* Data = Checked(Window);
  if (!Data) return nullptr;
  switch (Flags) {
    case GA_PARENT: return Data->Parent;
    case GA_ROOT: return TopLevelData(*Data)->Handle;
    // Climbs from the top-level window along its owners and stops at the first without a living
    // one.
    case GA_ROOTOWNER: {
      WindowData* Root = TopLevelData(*Data);
      while (Root->Owner && LookUp(Root->Owner)) Root = LookUp(Root->Owner);
      return Root->Handle;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

// True at any depth, but not for the window itself. A null Parent matches nothing, since the walk
// ends at the top level.
BOOL IsChild(HWND Parent, HWND Window) {
  std::lock_guard Lock(WindowLock());
  for (const WindowData* Data = LookUp(Window); Data && Data->Parent; Data = LookUp(Data->Parent)) {
    if (Data->Parent == Parent) return TRUE;
  }
  return FALSE;
}

DWORD GetWindowThreadProcessId(HWND Window, DWORD* ProcessId) {
  std::lock_guard Lock(WindowLock());
  const WindowData* Data = Checked(Window);
  // The table holds windows of this process only, so the id is always its own.
  if (ProcessId) *ProcessId = Data ? DWORD(getpid()) : 0;
  return Data ? Data->Thread : 0;
}

namespace {

// Runs on a copied list and without the lock, so a callback may create or destroy windows; those
// gone by their turn are skipped. FALSE when a callback ended the walk.
BOOL CallForEach(const std::vector<HWND>& Found, WNDENUMPROC Callback, LPARAM Data) {
  for (HWND Window : Found) {
    if (IsWindow(Window) && !Callback(Window, Data)) return FALSE;
  }
  return TRUE;
}

// Each child is followed at once by its own descendants, before the next sibling.
void AddDescendants(const WindowData& Parent, std::vector<HWND>& Found) {
  for (HWND Child : Parent.Children) {
    Found.push_back(Child);
    if (const WindowData* Data = LookUp(Child)) AddDescendants(*Data, Found);
  }
}

}  // namespace

BOOL EnumThreadWindows(DWORD ThreadId, WNDENUMPROC Callback, LPARAM Data) {
  std::vector<HWND> Found;
  {
    std::lock_guard Lock(WindowLock());
    std::vector<HWND> Candidates = TopLevels();
    const std::vector<HWND> MessageOnly = MessageOnlyWindows();
    Candidates.insert(Candidates.end(), MessageOnly.begin(), MessageOnly.end());
    for (HWND Window : Candidates)
      if (LookUp(Window)->Thread == ThreadId) Found.push_back(Window);
  }
  // FALSE also when the thread has no windows, in which case the callback is not called.
  return !Found.empty() && CallForEach(Found, Callback, Data);
}

BOOL EnumChildWindows(HWND Parent, WNDENUMPROC Callback, LPARAM Data) {
  std::vector<HWND> Found;
  {
    std::lock_guard Lock(WindowLock());
    const WindowData* Record = Checked(Parent);
    if (!Record) return FALSE;
    AddDescendants(*Record, Found);
  }
  return CallForEach(Found, Callback, Data);
}

// Window data.

namespace {

// The whole value has to fit into the extra bytes. With 16 bytes and an 8-byte LONG_PTR, index 8
// is the last that works; 9 would end at 17.
LONG_PTR* ExtraSlot(WindowData& Data, int Index) {
  if (Index < 0 || size_t(Index) + sizeof(LONG_PTR) > Data.Extra.size()) return nullptr;
  return reinterpret_cast<LONG_PTR*>(&Data.Extra[size_t(Index)]);
}

// Points at the field itself where it is a LONG_PTR, else at Scratch, which holds a converted
// copy. Writing through the pointer therefore changes the window only in the first case. Indices
// that are not named here lead to the extra bytes; null means out of range.
LONG_PTR* Field(WindowData& Data, int Index, LONG_PTR& Scratch) {
  switch (Index) {
    case GWLP_USERDATA: return &Data.UserData;
    case GWLP_ID: return &Data.Id;
    case GWLP_WNDPROC: Scratch = reinterpret_cast<LONG_PTR>(Data.Proc); return &Scratch;
    case GWLP_HINSTANCE: Scratch = reinterpret_cast<LONG_PTR>(Data.Instance); return &Scratch;
    case GWLP_HWNDPARENT: Scratch = reinterpret_cast<LONG_PTR>(Data.Parent ? Data.Parent : Data.Owner); return &Scratch;
    // By way of LONG, so that a style with the top bit set, such as WS_POPUP, comes out negative
    // on 64-bit systems as well.
    case GWL_STYLE: Scratch = LONG_PTR(LONG(Data.Style)); return &Scratch;
    case GWL_EXSTYLE: Scratch = LONG_PTR(LONG(Data.ExStyle)); return &Scratch;
    default: return ExtraSlot(Data, Index);
  }
}

}  // namespace

LONG_PTR GetWindowLongPtr(HWND Window, int Index) {
  std::lock_guard Lock(WindowLock());
  WindowData* Data = Checked(Window);
  if (!Data) return 0;
  LONG_PTR Scratch = 0;
  const LONG_PTR* Slot = Field(*Data, Index, Scratch);
  // The result 0 may also be a stored value; only the error code shows a bad index.
  if (!Slot) SetLastError(ERROR_INVALID_PARAMETER);
  return Slot ? *Slot : 0;
}

LONG_PTR SetWindowLongPtr(HWND Window, int Index, LONG_PTR Value) {
  std::lock_guard Lock(WindowLock());
  WindowData* Data = Checked(Window);
  if (!Data) return 0;
  LONG_PTR Scratch = 0;
  LONG_PTR* Slot = Field(*Data, Index, Scratch);
  if (!Slot) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const LONG_PTR Previous = *Slot;
  // The fields that Field only copied into Scratch need a case of their own; the default writes
  // through the pointer.
  switch (Index) {
    case GWLP_WNDPROC: Data->Proc = reinterpret_cast<WNDPROC>(Value); break;
    case GWLP_HINSTANCE: Data->Instance = reinterpret_cast<HMODULE>(Value); break;
    case GWLP_HWNDPARENT: if (!Data->Parent) Data->Owner = reinterpret_cast<HWND>(Value); break;
    // Only the bits change. Nothing is repainted and the client area is not computed again; a
    // SetWindowPos call with SWP_FRAMECHANGED does both.
    case GWL_STYLE: Data->Style = DWORD(Value); break;
    case GWL_EXSTYLE: Data->ExStyle = DWORD(Value); break;
    default: *Slot = Value;
  }
  return Previous;
}

// Asks the window procedure instead of reading the record, so a window can answer with a text of
// its own. A negative Size counts as 0.
int GetWindowText(HWND Window, char16_t* Buffer, int Size) {
  return int(SendMessage(Window, WM_GETTEXT, WPARAM(std::max(Size, 0)), reinterpret_cast<LPARAM>(Buffer)));
}

BOOL SetWindowText(HWND Window, const char16_t* Text) {
  return BOOL(SendMessage(Window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Text)));
}

int GetClassName(HWND Window, char16_t* Buffer, int Size) {
  std::lock_guard Lock(WindowLock());
  const WindowData* Data = Checked(Window);
  if (!Data || !Buffer || Size <= 0) return 0;
  // Leaves room for the closing zero: "Button" with a Size of 5 gives "Butt" and returns 4. The
  // name comes as it was registered, not folded.
  const int Count = std::min(int(Data->Class->Name.size()), Size - 1);
  std::copy_n(Data->Class->Name.data(), Count, Buffer);
  Buffer[Count] = 0;
  return Count;
}

LRESULT CallWindowProc(WNDPROC Procedure, HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  return Procedure ? Procedure(Window, Message, WParam, LParam) : 0;
}

}  // namespace sys
