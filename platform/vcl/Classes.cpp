/*
 * Settles assignment in two steps: the base Assign hands the work to the source's AssignTo, whose
 * base version raises EConvertError, naming both classes.
 */
#include "Classes.h"

#include "SysUtils.h"

void TPersistent::Assign(const TPersistent* Source) {
  if (Source)
    Source->AssignTo(this);
  else
    throw EConvertError(u"Cannot assign a nil to a " + std::u16string(ClassName()));
}

void TPersistent::AssignTo(TPersistent* Dest) const {
  throw EConvertError(u"Cannot assign a " + std::u16string(ClassName()) + u" to a " +
                      std::u16string(Dest->ClassName()));
}

const char16_t* TObject::ClassName() const { return u"TObject"; }

const char16_t* TPersistent::ClassName() const { return u"TPersistent"; }
