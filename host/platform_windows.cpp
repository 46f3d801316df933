/*
 * Windows versions of the platform calls, made through the system APIs. The module base is the
 * executable's own handle, the documents folder comes from the shell, and the socket layer starts
 * as Winsock 2.2.
 */
#include "host/platform.h"

#include <winsock2.h>
#include <windows.h>
#include <shlobj.h>

namespace F4VR_Quiverna::platform {

std::uintptr_t ModuleBase() { return reinterpret_cast<std::uintptr_t>(::GetModuleHandleW(nullptr)); }

DocumentsFolderLookup DocumentsFolder() {
    DocumentsFolderLookup lookup;
    // CSIDL_FLAG_CREATE asks the shell to create the folder when it is missing; the combined value
    // is also what gets reported as folderId.
    lookup.folderId = CSIDL_PERSONAL | CSIDL_FLAG_CREATE;
    wchar_t buffer[MAX_PATH] = {};
    const HRESULT result = ::SHGetFolderPathW(nullptr, static_cast<int>(lookup.folderId), nullptr, SHGFP_TYPE_CURRENT, buffer);
    if (SUCCEEDED(result)) {
        lookup.path = std::filesystem::path(buffer);
    } else {
        lookup.result = static_cast<std::uint32_t>(result);
        lookup.lastError = ::GetLastError();
    }
    return lookup;
}

bool StartSocketLayer() {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

void SleepMilliseconds(std::uint32_t milliseconds) { ::Sleep(milliseconds); }

std::tm LocalTime(std::time_t time) {
    std::tm local{};
    localtime_s(&local, &time);
    return local;
}

std::uint32_t CurrentThreadId() { return ::GetCurrentThreadId(); }

}  // namespace F4VR_Quiverna::platform
