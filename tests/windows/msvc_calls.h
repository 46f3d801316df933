// The game's side of the calls between the game and the DLL, built as the game is built:
// by clang for the MSVC target (msvc_calls.cpp, see CMakeLists.txt), not by mingw. A
// button event whose slot 2 returns the control's name by value, and callers that reach
// an event sink and an input handler only through their virtual tables. Plain C names
// and types, which both compilers agree on.
#pragma once

extern "C" {

// What the button event's slot 2 hands back as the control's name (the game string's
// entry), and the object it was last called on.
extern const void* g_msvcControlNameEntry;
extern const void* g_msvcControlNameSelf;

// A button event laid out as the game's: 0x40 bytes, its value at 0x38 and its held
// time at 0x3C, 1 and 0 at first (pressed this very frame).
void* MsvcButtonEvent();

// Slot 1 of an event sink, HandleEvent(event, source), and its answer.
unsigned MsvcHandleEvent(void* sink, const void* event, void* source);
// Slot 0, as MSVC calls a virtual destructor: in place (an explicit destructor call,
// flags 0) or by delete (flags 1, the object frees itself).
void MsvcDestroyInPlace(void* sink);
void MsvcDelete(void* sink);

// Slot 1 of an input handler, whether it is enabled, and slot 8, HandleButtonEvent(event).
bool MsvcHandlerEnabled(const void* handler);
void MsvcHandleButtonEvent(void* handler, const void* event);

}
