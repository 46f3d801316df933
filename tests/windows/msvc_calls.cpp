// Built by clang for the MSVC target into a COFF object that mingw's linker takes into the
// Windows test host (see CMakeLists.txt and msvc_calls.h). The classes here are the
// game's as its compiler sees them: a virtual destructor is one slot, the deleting one;
// a member function that returns a record, however small, takes the object first and
// the address of the result after it. Whatever the DLL assumes of either is put to the
// test by calling into it from here, and by its calling this event's slot 2.
//
// No header and no C runtime: nothing here may need MSVC's libraries, which are not on
// this machine. Hence no exceptions or run-time type information, no stack probes or
// security cookies (CMakeLists.txt turns them off), and no object with a constructor
// that has to run at start-up: the event is constant-initialised.
#include "tests/windows/msvc_calls.h"

// A named namespace: the two classes declared only would not link from an unnamed one.
namespace msvc_built {

struct FixedString {
    const void* entry;
};

class ButtonEvent {
public:
    constexpr ButtonEvent() = default;
    virtual void Unused0() const {}
    virtual void Unused1() const {}
    virtual FixedString ControlName() const {  // slot 2
        g_msvcControlNameSelf = this;
        return FixedString{g_msvcControlNameEntry};
    }

    unsigned char unread08[0x30] = {};
    float value = 1.0f;     // 0x38
    float heldTime = 0.0f;  // 0x3C
};
static_assert(sizeof(ButtonEvent) == 0x40);

// Declared only: the DLL's objects are called through their tables, never made here.
class EventSink {
public:
    virtual ~EventSink();                                           // 0
    virtual unsigned HandleEvent(const void* event, void* source);  // 1
};

class InputHandler {
public:
    virtual ~InputHandler();                                  // 0
    virtual bool IsEnabled() const;                           // 1
    virtual void Unused2(const void*);
    virtual void Unused3(const void*);
    virtual void Unused4(const void*);
    virtual void Unused5(const void*);
    virtual void Unused6(const void*);
    virtual void Unused7(const void*);
    virtual void HandleButtonEvent(const ButtonEvent* event);  // 8
    virtual void Unused9(const void*);
    virtual void Unused10(const void*);
};

constinit ButtonEvent g_buttonEvent;

}  // namespace msvc_built

using namespace msvc_built;

extern "C" {

const void* g_msvcControlNameEntry = nullptr;
const void* g_msvcControlNameSelf = nullptr;

void* MsvcButtonEvent() { return &g_buttonEvent; }

unsigned MsvcHandleEvent(void* sink, const void* event, void* source) {
    return static_cast<EventSink*>(sink)->HandleEvent(event, source);
}

void MsvcDestroyInPlace(void* sink) { static_cast<EventSink*>(sink)->~EventSink(); }

void MsvcDelete(void* sink) { delete static_cast<EventSink*>(sink); }

bool MsvcHandlerEnabled(const void* handler) { return static_cast<const InputHandler*>(handler)->IsEnabled(); }

void MsvcHandleButtonEvent(void* handler, const void* event) {
    static_cast<InputHandler*>(handler)->HandleButtonEvent(static_cast<const ButtonEvent*>(event));
}

}
