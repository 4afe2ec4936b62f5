#include "X11Backend.h"

// Sections: the connection and its error handlers; backing stores in shared memory; windows;
// presenting (shared memory, plain); cursors; events into injected input; the factory.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/shape.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Input.h"
#include "Messages.h"
#include "Painting.h"
#include "RegionData.h"
#include "Unicode.h"
#include "Windows.h"
#include "X11Translate.h"

namespace sys::detail {

namespace {

// ---- the connection ----------------------------------------------------------------------------------

// The last protocol error; probes (the shared memory attach) reset it and look.
std::atomic<int> LastXError{0};

int OnXError(Display*, XErrorEvent* Error) {
  LastXError = Error->error_code;
  return 0;
}

// Xlib gives no way back from a lost connection, so the program ends here instead of hanging; its
// host may save its work first.
int OnXConnectionLost(Display*) {
  std::fputs("trovanella: the X server connection was lost\n", stderr);
  std::fflush(stderr);
  RunDisplayLostHandler();
  std::fflush(nullptr);
  _exit(1);
}

// A server busy with a client that just left may turn a connection away for a moment (EAGAIN);
// a missing server fails at once.
Display* OpenDisplay() {
  Display* D = nullptr;
  for (int Try = 0; Try < 10; ++Try) {
    errno = 0;
    D = XOpenDisplay(nullptr);
    if (D || errno != EAGAIN) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return D;
}

bool SharedMemoryAllowed(const X11Options& Options) {
  const char* Setting = std::getenv("TROVANELLA_X11_SHM");
  return Options.SharedMemory && !(Setting && std::strcmp(Setting, "0") == 0);
}

// Only a server on this machine can read our segments: one elsewhere might even find another
// segment under the same id.
bool ServerIsLocal(Display* D) {
  sockaddr_storage Peer = {};
  socklen_t Length = sizeof Peer;
  if (getpeername(ConnectionNumber(D), reinterpret_cast<sockaddr*>(&Peer), &Length) != 0) return false;
  if (Peer.ss_family == AF_UNIX) return true;
  if (Peer.ss_family == AF_INET) {
    return (ntohl(reinterpret_cast<const sockaddr_in&>(Peer).sin_addr.s_addr) >> 24) == 127;
  }
  if (Peer.ss_family == AF_INET6) {
    const in6_addr& Address = reinterpret_cast<const sockaddr_in6&>(Peer).sin6_addr;
    return IN6_IS_ADDR_LOOPBACK(&Address) ||
           (IN6_IS_ADDR_V4MAPPED(&Address) && Address.s6_addr[12] == 127);
  }
  return false;
}

// Our pixels are B, G, R, A bytes: the server must take 32-bit pixels of that order as they are.
bool IsTrueColour32(Display* D) {
  const int Screen = DefaultScreen(D);
  const Visual* V = DefaultVisual(D, Screen);
  if (DefaultDepth(D, Screen) != 24 || V->red_mask != 0xFF0000 || V->green_mask != 0xFF00 ||
      V->blue_mask != 0xFF) {
    return false;
  }
  int Count = 0;
  XPixmapFormatValues* Formats = XListPixmapFormats(D, &Count);
  bool Found = false;
  for (int I = 0; I < Count; ++I) Found |= Formats[I].depth == 24 && Formats[I].bits_per_pixel == 32;
  XFree(Formats);
  return Found;
}

RECT Clipped(const RECT& Dirty, const Surface& Pixels) {
  RECT Bounds = {0, 0, Pixels.Width, Pixels.Height};
  RECT Result = {};
  IntersectRect(&Result, &Dirty, &Bounds);
  return Result;
}

// The display, closed when the backend and the last backing store in one of its segments are gone
// (the window table may outlive the backend at exit).
struct Connection {
  explicit Connection(Display* D) : D(D) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { XCloseDisplay(D); }
  Display* const D;
};

// ---- backing stores in shared memory -------------------------------------------------------------------

// A window's backing store inside a segment that the server reads when we present: no copy of ours.
// The segment is marked for removal as soon as both sides have it, so the system frees it however the
// program ends.
struct SharedStore final : StoreMemory {
  explicit SharedStore(std::shared_ptr<Connection> Server) : Server(std::move(Server)) {}
  ~SharedStore() override;
  std::shared_ptr<Connection> Server;
  XShmSegmentInfo Info{};
  XImage* Image = nullptr;
};

// The server detaches at once, so the segment is gone when the store is.
SharedStore::~SharedStore() {
  if (Info.shmaddr) {
    XShmDetach(Server->D, &Info);
    XSync(Server->D, False);
    shmdt(Info.shmaddr);
  }
  if (Image) {
    Image->data = nullptr;  // not ours to free: it is the segment
    XDestroyImage(Image);
  }
}

// Null when the segment cannot be made or the server cannot attach it (it says BadAccess).
std::unique_ptr<SharedStore> MakeSharedStore(const std::shared_ptr<Connection>& Server, int Width, int Height) {
  Display* D = Server->D;
  auto Store = std::make_unique<SharedStore>(Server);
  Store->Image = XShmCreateImage(D, DefaultVisual(D, DefaultScreen(D)), 24, ZPixmap, nullptr, &Store->Info,
                                 static_cast<unsigned>(Width), static_cast<unsigned>(Height));
  if (!Store->Image || Store->Image->bytes_per_line != Width * 4) return nullptr;
  Store->Info.shmid = shmget(IPC_PRIVATE, size_t(Width) * 4 * size_t(Height), IPC_CREAT | 0600);
  if (Store->Info.shmid < 0) return nullptr;
  void* Address = shmat(Store->Info.shmid, nullptr, 0);
  bool Attached = false;
  if (Address != reinterpret_cast<void*>(-1)) {
    Store->Info.shmaddr = Store->Image->data = static_cast<char*>(Address);
    Store->Info.readOnly = True;
    LastXError = 0;
    Attached = XShmAttach(D, &Store->Info);
    XSync(D, False);
    Attached = Attached && LastXError == 0;
  }
  shmctl(Store->Info.shmid, IPC_RMID, nullptr);  // freed once both sides detach
  if (!Attached) {
    if (Address != reinterpret_cast<void*>(-1)) shmdt(Address);
    Store->Info.shmaddr = nullptr;
    return nullptr;
  }
  Store->Bits = reinterpret_cast<uint32_t*>(Address);
  return Store;
}

// ---- records ----------------------------------------------------------------------------------------------

struct XWindowRecord {
  Window Id = 0;
  bool Foreign = false;           // lives inside a window of another program
  bool Placed = true;             // the window code knows where it is on the screen
  POINT ParentOrigin = {0, 0};    // the parent's origin on the screen
  RECT Known = {};                // the screen rectangle the server has, as we asked or heard
  unsigned long ConfigureSerial = 0;  // configure events before this request are stale
};

class X11Backend final : public Backend {
 public:
  X11Backend(std::shared_ptr<Connection> Server, bool SharedMemory);
  ~X11Backend() override;
  const char* Name() const override { return "x11"; }

  void Created(const TopLevelInfo& Info) override;
  void Destroyed(HWND Window) override;
  void Moved(HWND Window, const RECT& ScreenRect) override;
  void Shown(HWND Window, bool Visible) override;
  void Shape(HWND Window, uint8_t Alpha, HRGN Region) override;
  void Raised(HWND Window) override;
  std::unique_ptr<StoreMemory> NewStore(int Width, int Height) override;
  void Present(HWND Window, const Surface& Pixels, const StoreMemory& Memory, const RECT& Dirty) override;

  void SetCursorImage(const Surface* Image, POINT HotSpot) override;
  void ShowPointer(bool Visible) override;
  void WarpPointer(POINT Screen) override;

  int WaitDescriptor() const override { return ConnectionNumber(D); }
  void Pump() override;

  void Sync() { XSync(D, False); }
  bool SharedMemory() const { return UseShared; }

 private:
  XWindowRecord* Find(HWND Window);
  HWND FindByX(Window Id) const;
  void SetFrameHints(Window Id, const RECT& Rect);
  void SetTitle(Window Id, const std::u16string& Title);
  void Place(HWND Window, XWindowRecord& Record);
  void PresentPlain(const XWindowRecord& Record, const Surface& Pixels, const RECT& R);
  Cursor MakeImageCursor(const Surface& Image, POINT HotSpot);
  Cursor ShownCursor() const { return PointerVisible ? CurrentCursor : EmptyCursor; }
  void ApplyCursor();
  bool NextIsMoveOf(Window Id);
  void Handle(XEvent& Event);
  void HandleKey(XKeyEvent& Key);
  void HandleExpose(HWND Window, const XExposeEvent& Area);
  void HandleConfigure(HWND Window, XWindowRecord& Record, const XConfigureEvent& Configure);
  void HandleDestroyed(HWND Window);

  std::shared_ptr<Connection> Server;
  Display* D;
  Window Root;
  Visual* TheVisual;
  GC Gc;
  std::atomic<bool> UseShared;  // new stores go into segments
  bool HasShape;
  Atom WmProtocols, WmDeleteWindow, WindowOpacity, WmName, Utf8String;
  Cursor Arrow, EmptyCursor, CurrentCursor, ImageCursor = None;
  bool PointerVisible = true;
  unsigned long WarpSerial = 0;  // pointer positions reported before this request are stale
  std::unordered_map<HWND, XWindowRecord> Windows;
};

Cursor MakeEmptyCursor(Display* D, Window Root) {
  const char Zero = 0;
  const Pixmap Blank = XCreateBitmapFromData(D, Root, &Zero, 1, 1);
  XColor Black = {};
  const Cursor Made = XCreatePixmapCursor(D, Blank, Blank, &Black, &Black, 0, 0);
  XFreePixmap(D, Blank);
  return Made;
}

X11Backend::X11Backend(std::shared_ptr<Connection> Server, bool SharedMemory)
    : Server(std::move(Server)),
      D(this->Server->D),
      Root(DefaultRootWindow(D)),
      TheVisual(DefaultVisual(D, DefaultScreen(D))),
      Gc(XCreateGC(D, Root, 0, nullptr)),
      UseShared(SharedMemory && ServerIsLocal(D) && XShmQueryExtension(D)),
      WmProtocols(XInternAtom(D, "WM_PROTOCOLS", False)),
      WmDeleteWindow(XInternAtom(D, "WM_DELETE_WINDOW", False)),
      WindowOpacity(XInternAtom(D, "_NET_WM_WINDOW_OPACITY", False)),
      WmName(XInternAtom(D, "_NET_WM_NAME", False)),
      Utf8String(XInternAtom(D, "UTF8_STRING", False)),
      Arrow(XCreateFontCursor(D, XC_left_ptr)),
      EmptyCursor(MakeEmptyCursor(D, Root)),
      CurrentCursor(Arrow) {
  int EventBase = 0, ErrorBase = 0;
  HasShape = XShapeQueryExtension(D, &EventBase, &ErrorBase);
  // Held keys repeat as presses alone, as on the home platform, not as release and press pairs.
  XkbSetDetectableAutoRepeat(D, True, nullptr);
}

X11Backend::~X11Backend() {
  for (auto& [Window, Record] : Windows) XDestroyWindow(D, Record.Id);
  if (ImageCursor != None) XFreeCursor(D, ImageCursor);
  XFreeCursor(D, EmptyCursor);
  XFreeCursor(D, Arrow);
  XFreeGC(D, Gc);
  XFlush(D);
}

XWindowRecord* X11Backend::Find(HWND Window) {
  const auto Found = Windows.find(Window);
  return Found == Windows.end() ? nullptr : &Found->second;
}

HWND X11Backend::FindByX(Window Id) const {
  for (const auto& [Window, Record] : Windows) {
    if (Record.Id == Id) return Window;
  }
  return nullptr;
}

// ---- windows -------------------------------------------------------------------------------------------

POINT RootOrigin(Display* D, Window Root, Window Id) {
  int X = 0, Y = 0;
  Window Child = 0;
  XTranslateCoordinates(D, Id, Root, 0, 0, &X, &Y, &Child);
  return {X, Y};
}

void X11Backend::Created(const TopLevelInfo& Info) {
  XWindowRecord Record;
  Window Parent = Root;
  XWindowAttributes ParentAttributes;
  if (Info.ForeignParent && XGetWindowAttributes(D, static_cast<Window>(Info.ForeignParent), &ParentAttributes)) {
    Parent = static_cast<Window>(Info.ForeignParent);
    Record.Foreign = true;
    Record.ParentOrigin = RootOrigin(D, Root, Parent);
  }
  const bool Popup = (Info.Style & WS_POPUP) && !Record.Foreign;
  XSetWindowAttributes A = {};
  A.background_pixmap = None;  // the server keeps what is there until we present: no flash of a colour
  A.bit_gravity = NorthWestGravity;
  A.override_redirect = Popup;
  A.cursor = ShownCursor();
  A.event_mask = ExposureMask | StructureNotifyMask | PointerMotionMask | ButtonPressMask | ButtonReleaseMask |
                 KeyPressMask | KeyReleaseMask | EnterWindowMask | LeaveWindowMask;
  const RECT& R = Info.ScreenRect;
  Record.Known = R;
  // A window inside a foreign one is placed as a child there: its rectangle is taken relative to it.
  Record.Id = XCreateWindow(D, Parent, R.left, R.top, std::max(1, R.right - R.left),
                            std::max(1, R.bottom - R.top), 0, CopyFromParent, InputOutput, TheVisual,
                            CWBackPixmap | CWBitGravity | CWOverrideRedirect | CWCursor | CWEventMask, &A);
  if (!Popup && !Record.Foreign) {
    XSetWMProtocols(D, Record.Id, &WmDeleteWindow, 1);
    SetFrameHints(Record.Id, R);
    SetTitle(Record.Id, Info.Title);
  }
  Record.Placed = !Record.Foreign;
  Windows[Info.Window] = std::move(Record);
  XFlush(D);
}

// Input arrives in screen coordinates, so the window code learns where a window inside a foreign one
// really is; at its first event, not while it is being created.
void X11Backend::Place(HWND Window, XWindowRecord& Record) {
  Record.Placed = true;
  const POINT At = RootOrigin(D, Root, Record.Id);
  const LONG Width = Record.Known.right - Record.Known.left, Height = Record.Known.bottom - Record.Known.top;
  Record.Known = {At.x, At.y, At.x + Width, At.y + Height};
  SetWindowPos(Window, nullptr, At.x, At.y, Width, Height, SWP_NOACTIVATE | SWP_NOZORDER);
}

// The window manager places the window where the program asked, at the size it asked.
void X11Backend::SetFrameHints(Window Id, const RECT& Rect) {
  XSizeHints Hints = {};
  Hints.flags = USPosition | USSize;
  Hints.x = Rect.left;
  Hints.y = Rect.top;
  Hints.width = Rect.right - Rect.left;
  Hints.height = Rect.bottom - Rect.top;
  XSetWMNormalHints(D, Id, &Hints);
  char Name[] = "trovanella";
  XClassHint Class = {Name, Name};
  XSetClassHint(D, Id, &Class);
}

// The title in UTF-8 under both names, the old one and the one that says it is UTF-8.
void X11Backend::SetTitle(Window Id, const std::u16string& Title) {
  const std::string Text = Utf16ToUtf8(Title);
  const auto* Bytes = reinterpret_cast<const unsigned char*>(Text.c_str());
  const int Length = static_cast<int>(Text.size());
  XChangeProperty(D, Id, XA_WM_NAME, Utf8String, 8, PropModeReplace, Bytes, Length);
  XChangeProperty(D, Id, WmName, Utf8String, 8, PropModeReplace, Bytes, Length);
}

void X11Backend::Destroyed(HWND Window) {
  XWindowRecord* Record = Find(Window);
  if (!Record) return;
  XDestroyWindow(D, Record->Id);
  Windows.erase(Window);
  XFlush(D);
}

void X11Backend::Moved(HWND Window, const RECT& ScreenRect) {
  XWindowRecord* Record = Find(Window);
  if (!Record || Record->Known == ScreenRect) return;  // what the server told us comes back here: no echo
  Record->Known = ScreenRect;
  Record->ConfigureSerial = NextRequest(D);
  XMoveResizeWindow(D, Record->Id, ScreenRect.left - Record->ParentOrigin.x, ScreenRect.top - Record->ParentOrigin.y,
                    std::max(1, ScreenRect.right - ScreenRect.left), std::max(1, ScreenRect.bottom - ScreenRect.top));
  XFlush(D);
}

void X11Backend::Shown(HWND Window, bool Visible) {
  XWindowRecord* Record = Find(Window);
  if (!Record) return;
  if (Visible) {
    XMapWindow(D, Record->Id);
  } else {
    XUnmapWindow(D, Record->Id);
  }
  XFlush(D);
}

void X11Backend::Shape(HWND Window, uint8_t Alpha, HRGN Region) {
  XWindowRecord* Record = Find(Window);
  if (!Record) return;
  if (HasShape && Region) {
    std::vector<XRectangle> Rects;
    for (const RECT& R : RegionRects(Region)) {
      Rects.push_back({static_cast<short>(R.left), static_cast<short>(R.top),
                       static_cast<unsigned short>(R.right - R.left), static_cast<unsigned short>(R.bottom - R.top)});
    }
    XShapeCombineRectangles(D, Record->Id, ShapeBounding, 0, 0, Rects.data(), static_cast<int>(Rects.size()),
                            ShapeSet, YXBanded);
  } else if (HasShape) {
    XShapeCombineMask(D, Record->Id, ShapeBounding, 0, 0, None, ShapeSet);
  }
  if (Alpha == 255) {
    XDeleteProperty(D, Record->Id, WindowOpacity);
  } else {
    // The compositor's opacity: 0 .. 0xFFFFFFFF, a long per item as Xlib passes 32-bit properties.
    const unsigned long Opacity = Alpha * 0x01010101ul;
    XChangeProperty(D, Record->Id, WindowOpacity, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&Opacity), 1);
  }
  XFlush(D);
}

void X11Backend::Raised(HWND Window) {
  if (XWindowRecord* Record = Find(Window)) {
    XRaiseWindow(D, Record->Id);
    XFlush(D);
  }
}

// ---- presenting ------------------------------------------------------------------------------------------

// A store that cannot go into a segment goes into ordinary memory and presents through the socket; a
// server that refuses our segments gets no more of them.
std::unique_ptr<StoreMemory> X11Backend::NewStore(int Width, int Height) {
  if (UseShared && Width > 0 && Height > 0) {
    if (auto Shared = MakeSharedStore(Server, Width, Height)) return Shared;
    if (UseShared.exchange(false)) {
      std::fputs("trovanella: the X server does not share memory with us; presenting through the socket\n", stderr);
    }
  }
  return Backend::NewStore(Width, Height);
}

// From a store in a segment the server reads the pixels itself. It may read some drawn after the put:
// those are dirty, and the next present sends them again, so the window ends right.
void X11Backend::Present(HWND Window, const Surface& Pixels, const StoreMemory& Memory, const RECT& Dirty) {
  XWindowRecord* Record = Find(Window);
  if (!Record || !Pixels.Bits) return;
  const RECT R = Clipped(Dirty, Pixels);
  if (IsRectEmpty(&R)) return;
  const auto* Shared = dynamic_cast<const SharedStore*>(&Memory);
  if (Shared && Shared->Server == Server) {
    XShmPutImage(D, Record->Id, Gc, Shared->Image, R.left, R.top, R.left, R.top, R.right - R.left,
                 R.bottom - R.top, False);
  } else {
    PresentPlain(*Record, Pixels, R);
  }
  XFlush(D);
}

// Sends the pixels through the socket straight from the backing store, described by an image header.
void X11Backend::PresentPlain(const XWindowRecord& Record, const Surface& Pixels, const RECT& R) {
  XImage Image = {};
  Image.width = Pixels.Width;
  Image.height = Pixels.Height;
  Image.format = ZPixmap;
  Image.data = reinterpret_cast<char*>(Pixels.Bits);
  Image.byte_order = LSBFirst;
  Image.bitmap_unit = 32;
  Image.bitmap_bit_order = LSBFirst;
  Image.bitmap_pad = 32;
  Image.depth = 24;
  Image.bytes_per_line = Pixels.Stride;
  Image.bits_per_pixel = 32;
  Image.red_mask = TheVisual->red_mask;
  Image.green_mask = TheVisual->green_mask;
  Image.blue_mask = TheVisual->blue_mask;
  XInitImage(&Image);
  XPutImage(D, Record.Id, Gc, &Image, R.left, R.top, R.left, R.top, R.right - R.left, R.bottom - R.top);
}

// ---- cursors ---------------------------------------------------------------------------------------------

// Two colours only without the render extension (see CursorBitmapsFrom).
Cursor X11Backend::MakeImageCursor(const Surface& Image, POINT HotSpot) {
  const CursorBitmaps Bitmaps = CursorBitmapsFrom(Image);
  const Pixmap SourceMap = XCreateBitmapFromData(D, Root, Bitmaps.Source.data(), Image.Width, Image.Height);
  const Pixmap MaskMap = XCreateBitmapFromData(D, Root, Bitmaps.Mask.data(), Image.Width, Image.Height);
  XColor Black = {}, White = {};
  White.red = White.green = White.blue = 0xFFFF;
  Black.flags = White.flags = DoRed | DoGreen | DoBlue;
  const unsigned HotX = static_cast<unsigned>(std::clamp<LONG>(HotSpot.x, 0, Image.Width - 1));
  const unsigned HotY = static_cast<unsigned>(std::clamp<LONG>(HotSpot.y, 0, Image.Height - 1));
  const Cursor Made = XCreatePixmapCursor(D, SourceMap, MaskMap, &Black, &White, HotX, HotY);
  XFreePixmap(D, SourceMap);
  XFreePixmap(D, MaskMap);
  return Made;
}

void X11Backend::SetCursorImage(const Surface* Image, POINT HotSpot) {
  const Cursor Previous = ImageCursor;
  ImageCursor = Image && Image->Width > 0 && Image->Height > 0 ? MakeImageCursor(*Image, HotSpot) : None;
  CurrentCursor = ImageCursor != None ? ImageCursor : Arrow;
  ApplyCursor();
  if (Previous != None) XFreeCursor(D, Previous);
}

void X11Backend::ShowPointer(bool Visible) {
  PointerVisible = Visible;
  ApplyCursor();
}

void X11Backend::ApplyCursor() {
  for (const auto& [Window, Record] : Windows) XDefineCursor(D, Record.Id, ShownCursor());
  XFlush(D);
}

void X11Backend::WarpPointer(POINT Screen) {
  WarpSerial = NextRequest(D);
  XWarpPointer(D, None, Root, 0, 0, 0, 0, Screen.x, Screen.y);
  XFlush(D);
}

// ---- events ------------------------------------------------------------------------------------------------

void X11Backend::Pump() {
  while (XPending(D)) {
    XEvent Event;
    XNextEvent(D, &Event);
    Handle(Event);
  }
}

bool X11Backend::NextIsMoveOf(Window Id) {
  XEvent Next;
  if (!XPending(D)) return false;
  XPeekEvent(D, &Next);
  return Next.type == MotionNotify && Next.xany.window == Id;
}

void X11Backend::Handle(XEvent& Event) {
  const HWND Window = FindByX(Event.xany.window);
  if (Event.type == MappingNotify) XRefreshKeyboardMapping(&Event.xmapping);
  if (!Window) return;  // a window destroyed since, or not ours
  if (XWindowRecord* Record = Find(Window); !Record->Placed) Place(Window, *Record);
  if (!Find(Window)) return;
  switch (Event.type) {
    case MotionNotify: {
      // Only the latest of a run of moves matters.
      while (NextIsMoveOf(Event.xany.window)) XNextEvent(D, &Event);
      if (Event.xany.serial >= WarpSerial) InjectMouseMove({Event.xmotion.x_root, Event.xmotion.y_root});
      break;
    }
    case EnterNotify:
    case LeaveNotify:
      if (Event.xcrossing.mode == NotifyNormal && Event.xany.serial >= WarpSerial) {
        InjectMouseMove({Event.xcrossing.x_root, Event.xcrossing.y_root});
      }
      break;
    case ButtonPress:
    case ButtonRelease: {
      const PointerButtonAction Action = PointerButtonFromX(Event.xbutton.button);
      const POINT At = {Event.xbutton.x_root, Event.xbutton.y_root};
      const bool Down = Event.type == ButtonPress;
      if (Action.What == PointerButtonAction::Kind::Press) InjectMouseButton(Action.Button, Down, At);
      if (Action.What == PointerButtonAction::Kind::Wheel && Down) {
        InjectMouseWheel(Action.WheelDelta, Action.Horizontal, At);
      }
      break;
    }
    case KeyPress:
    case KeyRelease: HandleKey(Event.xkey); break;
    case Expose: HandleExpose(Window, Event.xexpose); break;
    case ConfigureNotify: HandleConfigure(Window, *Find(Window), Event.xconfigure); break;
    case ClientMessage:
      if (Event.xclient.message_type == WmProtocols && static_cast<Atom>(Event.xclient.data.l[0]) == WmDeleteWindow) {
        PostMessage(Window, WM_CLOSE, 0, 0);
      }
      break;
    case DestroyNotify: HandleDestroyed(Window); break;
    default: break;
  }
}

void X11Backend::HandleKey(XKeyEvent& Key) {
  char Text[16];
  KeySym Typed = NoSymbol;
  const int Length = XLookupString(&Key, Text, sizeof Text, &Typed, nullptr);
  const WORD VirtualKey = VirtualKeyFromKeySym(XLookupKeysym(&Key, 0), Typed);
  if (!VirtualKey) return;
  const bool Down = Key.type == KeyPress;
  InjectKey(VirtualKey, Down, Down ? CharacterFromKeySym(Typed, Text, static_cast<size_t>(std::max(0, Length))) : 0);
}

// The server lost part of the window's picture: the window paints it again (exposed area in window
// coordinates, the update region in client coordinates).
void X11Backend::HandleExpose(HWND Window, const XExposeEvent& Area) {
  RECT WindowRect = {};
  POINT Client = {0, 0};
  if (!GetWindowRect(Window, &WindowRect) || !ClientToScreen(Window, &Client)) return;
  RECT Lost = {Area.x, Area.y, Area.x + Area.width, Area.y + Area.height};
  OffsetRect(&Lost, WindowRect.left - Client.x, WindowRect.top - Client.y);
  RedrawWindow(Window, &Lost, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
}

// The window manager (or the foreign parent) moved or sized the window: the window code follows.
void X11Backend::HandleConfigure(HWND Window, XWindowRecord& Record, const XConfigureEvent& Configure) {
  if (Configure.serial < Record.ConfigureSerial) return;  // from before our last move: the server moves on
  const POINT At = RootOrigin(D, Root, Record.Id);
  if (Record.Foreign && !Configure.send_event) Record.ParentOrigin = {At.x - Configure.x, At.y - Configure.y};
  const RECT Now = {At.x, At.y, At.x + Configure.width, At.y + Configure.height};
  if (Now == Record.Known) return;
  Record.Known = Now;
  SetWindowPos(Window, nullptr, Now.left, Now.top, Configure.width, Configure.height, SWP_NOACTIVATE | SWP_NOZORDER);
}

// Destroyed by someone else (the foreign parent went away): the window code destroys ours too.
void X11Backend::HandleDestroyed(HWND Window) {
  Windows.erase(Window);
  DestroyWindow(Window);
}

}  // namespace

// ---- the factory ---------------------------------------------------------------------------------------------

std::unique_ptr<Backend> CreateX11Backend(const X11Options& Options) {
  static std::once_flag Threads;
  std::call_once(Threads, [] { XInitThreads(); });
  Display* D = OpenDisplay();
  if (!D) return nullptr;
  if (!IsTrueColour32(D)) {
    std::fputs("trovanella: the X screen is not 24-bit true colour in 32-bit pixels\n", stderr);
    XCloseDisplay(D);
    return nullptr;
  }
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnXConnectionLost);
  return std::make_unique<X11Backend>(std::make_shared<Connection>(D), SharedMemoryAllowed(Options));
}

bool SyncX11Backend(Backend& Target) {
  auto* X11 = dynamic_cast<X11Backend*>(&Target);
  if (X11) X11->Sync();
  return X11 != nullptr;
}

bool X11PresentsThroughSharedMemory(const Backend& Target) {
  const auto* X11 = dynamic_cast<const X11Backend*>(&Target);
  return X11 && X11->SharedMemory();
}

}  // namespace sys::detail
