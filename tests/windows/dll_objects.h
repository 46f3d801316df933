// The DLL's own objects, found in its loaded image although it exports nothing but its two
// entry points: by the name g++ records for the object's class for run-time type
// information. From the name's text to the type_info that points to it, to the virtual
// table that points to that, to the object that points into the table.
#pragma once

#include <windows.h>

#include <string>

namespace quiverna_windows_test {

// The one object in the module's writable data whose class has the mangled name
// `typeName` (as typeid(...).name() gives it); null, and `why` says which step found
// none or more than one, otherwise.
void* FindDllObject(HMODULE module, const std::string& typeName, std::string& why);

}  // namespace quiverna_windows_test
