#pragma once
// Writes a root component and the components it owns in the text format of FormReader.h.
//
// Each component's published properties are written in registration order, base classes first, leaving out
// those whose stored rule says no and those equal to their stream default. Children of a component are the
// root's owned components whose GetParentComponent() is that component (for the root: those with none, or
// the root), in the root's Components order. Events are written by the name of the root's published method
// they are bound to; references by the name of the component they point to; binary data as lines of 32
// bytes in hexadecimal below the property name. Reading the text back into a
// fresh root and writing again gives the same text.
#include <string>

#include "TypeInfo.h"

// The text of Root; raises EFilerError for a component whose class is not registered. [ui-thread]
std::u16string WriteComponent(TComponent* Root);
// A value as the text format spells it: 12, 1.5, 'It''s'#13, clRed, [a, b], ('x' 'y'), {0AFF}.
std::u16string FormatValue(const TFormValue& Value);
