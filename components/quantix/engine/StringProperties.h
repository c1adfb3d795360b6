#pragma once
// The string settings of the engines: owned wide strings that may be null ("null" and "empty"
// are distinct states), and the helpers through which every setter and getter goes. None throws:
// a copy that cannot be made gives E_OUTOFMEMORY and leaves the old value.

#include <optional>
#include <string>

#include "platform/com/Automation.h"

namespace quantix {

using OwnedString = std::optional<std::u16string>;

// Stores a copy of `text` (null stays null).
HRESULT PutString(const OLECHAR* text, OwnedString* target);
// E_INVALIDARG for a null or empty `text`; else PutString.
HRESULT PutNonEmptyString(const OLECHAR* text, OwnedString* target);
// A new BSTR copy of `value` (a null BSTR for null).
HRESULT StringToBSTR(const OwnedString& value, BSTR* result);
// Each slot from `first` to `last` takes the next line of `text` (a run of carriage returns and
// line feeds is one break); slots past the end of the text, or all for a null text, get empty
// strings.
HRESULT SplitLines(const OLECHAR* text, OwnedString* slots, int first, int last);
// The slots from `first` to `last` joined with one line feed between them.
HRESULT JoinLines(const OwnedString* slots, int first, int last, BSTR* result);

}  // namespace quantix
