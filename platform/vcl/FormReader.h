#pragma once
// Reads form resources: a root component and the components it owns, with their published properties.
//
// The text format:
//
//   object SynthPanel: TMyForm         the root: its class must be the root instance's registered class
//     Left = -12                       integers (decimal, or $ and hexadecimal digits)
//     Ratio = 1.5                      floats (a point or an exponent makes a float)
//     Caption = 'It''s'#13#10'ok'      strings: quoted parts, '' for a quote, #13 or #$0D for a character code
//     Visible = False                  identifiers: Booleans, enumeration members, colour names, references to
//     FocusControl = Label1              other components (nil for none), names of the root's published methods
//     OnClick = PitchSlideChange
//     Anchors = [akLeft, akBottom]     sets
//     Items.Strings = ('C' 'C#' 'D')   string lists
//     Font.Name = 'Arial'              properties of a nested object
//     Glyph.DIB = {                    binary data: pairs of hexadecimal digits, spaces and line breaks
//       424D3E00}                        between them
//     object Label1: TMyLabel          a child: created with the root as owner
//       ...
//     end
//   end
//
// Spaces and line breaks separate tokens; object and end are keywords (any case).
//
// Reading, in order: (1) the whole text is parsed; (2) for each object, its component is created (children
// owned by the root, csLoading and csReading set, the name set, the root's published field of that name
// assigned, the parent hook of TypeInfo.h called with the enclosing object) and its properties are set in
// the order written; (3) references and events are resolved, so they may point forward; (4) csReading is
// cleared and Loaded is called on every component, the root first, then in creation order.
//
// Errors raise EFilerError (EClassNotFound for an unknown class) with "Resource(Line): " in front of the
// message, e.g. "SynthForm(12): property Colr does not exist". A failed read frees every component it
// created and clears their fields; properties already set on the root stay set.
#include <string>

class TComponent;

// Reads Text into Root; ResourceName names the text in error messages. [ui-thread]
void ReadComponent(const std::u16string& Text, TComponent* Root, const std::u16string& ResourceName);
// Reads the registered resource ResName (see Resources.h); raises EFilerError when there is none. [ui-thread]
void ReadComponentRes(const std::u16string& ResName, TComponent* Root);
