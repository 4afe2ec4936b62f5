#pragma once
// Publishes the controls to the form filer: the streamed properties of TControl, TWinControl,
// TGraphicControl and TCustomControl (with TMargins and TPadding as nested objects), the colour names of
// Colors.h, the menus, and a parent hook that puts every control a form reads on the windowed control it is
// nested in and every menu item into the menu or item it is nested in.
//
// Published: Left, Top, Width, Height (always written), Align, Anchors, Color (written while ParentColor is
// off), ParentColor, Visible, Enabled, Hint, ShowHint (written while ParentShowHint is off), ParentShowHint,
// Cursor (a number or a cr name), Tag, Margins, AlignWithMargins; TWinControl adds Padding. TTouchManager
// (InteractiveGestures, InteractiveGestureOptions) is registered for the controls that publish Touch. Menus:
// TMenuItem (Caption, Checked, Enabled, Visible, OnClick), TMenu (AutoHotkeys, AutoLineReduction) and
// TPopupMenu (OnPopup).

// Registers the classes once and installs the colour names and the parent hook on every call, so a test
// that replaced the hook gets it back. [ui-thread]
void RegisterVclClasses();
