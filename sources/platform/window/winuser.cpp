/*
 * Forwards each Windows user call to the process-wide TWindowSystem. The only work done here is
 * what the layer leaves to the caller: a per-thread last-error code for the raw-input calls, the
 * default window procedure, and the key-message check of TranslateMessage. Raw-input results pass
 * through NoteFailure, which records an error code only when the result signals failure, so a
 * later success leaves the previous code in place. Arguments the layer takes no part in are
 * dropped here: the parent, menu, instance and parameter of a new window, the menu flag of
 * AdjustWindowRect, and the area of ValidateRect.
 */
#include "platform/window/winuser.h"

#include "platform/window/windowsystem.h"

namespace
{
// Every forwarding call below reaches the layer singleton through this one function.
TWindowSystem& Layer()
{
    return TWindowSystem::Get();
}

// Kept per thread, as Windows keeps it, so a failure on one thread never changes what another
// thread reads; it starts at zero and no success clears it.
thread_local DWORD s_nLastError = 0;

// A raw-input call's result, its failure noted for GetLastError.
BOOL NoteFailure(BOOL result, DWORD error)
{
    if (!result)
        s_nLastError = error;
    return result;
}

// The UINT raw-input calls fail with (UINT)-1. Zero or a count is a success and leaves the code as
// it was.
UINT NoteFailure(UINT result, DWORD error)
{
    if (result == static_cast<UINT>(-1))
        s_nLastError = error;
    return result;
}
} // namespace

DWORD GetLastError()
{
    return s_nLastError;
}

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass)
{
    return Layer().RegisterClass(windowClass);
}

// The window is built from its style, position, size and names alone: parent, menu, instance and
// param never reach the layer.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param)
{
    return Layer().CreateWindow(exStyle, className, windowName, style, x, y, width, height);
}

BOOL DestroyWindow(HWND window)
{
    return Layer().DestroyWindow(window);
}

// Only closing and painting get a default here; every other message yields 0 and has no effect.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_CLOSE:
        // This calls back into the layer from inside a window procedure, which the layer allows
        // because procedures run with its lock released.
        DestroyWindow(window);
        return 0;
    case WM_PAINT:
        // Marks the whole window validated, which ends the paint that DispatchMessage delivered.
        ValidateRect(window, nullptr);
        return 0;
    default:
        return 0;
    }
}

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags)
{
    // Our executables carry no Windows resources: every image is missing, as Windows reports it.
    return nullptr;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    return Layer().GetClientRect(window, rect);
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
    return Layer().GetWindowRect(window, rect);
}

// No window of the game has a menu.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL)
{
    return TWindowSystem::AdjustWindowRect(rect, style);
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    return Layer().SetWindowPos(window, insertAfter, x, y, width, height, flags);
}

LONG GetWindowLongW(HWND window, int index)
{
    return Layer().GetWindowLong(window, index);
}

LONG SetWindowLongW(HWND window, int index, LONG value)
{
    return Layer().SetWindowLong(window, index, value);
}

BOOL ShowWindow(HWND window, int command)
{
    return Layer().ShowWindow(window, command);
}

BOOL UpdateWindow(HWND window)
{
    return Layer().UpdateWindow(window);
}

BOOL ValidateRect(HWND window, const RECT* rect)
{
    // Painting is tracked per window, not per area: any validation validates the whole window.
    return Layer().ValidateRect(window);
}

BOOL SetWindowTextW(HWND window, LPCWSTR text)
{
    return Layer().SetWindowText(window, text);
}

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement)
{
    return Layer().GetWindowPlacement(window, placement);
}

BOOL ClientToScreen(HWND window, POINT* point)
{
    return Layer().ClientToScreen(window, point);
}

HWND SetFocus(HWND window)
{
    return Layer().SetFocus(window);
}

HWND GetFocus()
{
    return Layer().GetFocus();
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Layer().PostMessage(window, message, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    Layer().PostQuitMessage(exitCode);
}

BOOL PeekMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    return Layer().PeekMessage(message, window, filterMin, filterMax, removeFlags);
}

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    // Our windows are all Unicode: the narrow calls see the same UTF-16 messages.
    return Layer().PeekMessage(message, window, filterMin, filterMax, removeFlags);
}

BOOL TranslateMessage(const MSG* message)
{
    // The layer posts WM_CHAR itself; what is left is telling key messages apart.
    if (!message)
        return FALSE;
    // TRUE only for the four key kinds. WM_CHAR itself gives FALSE, and nothing is posted in
    // either case.
    const UINT kind = message->message;
    return kind == WM_KEYDOWN || kind == WM_KEYUP || kind == WM_SYSKEYDOWN || kind == WM_SYSKEYUP;
}

LRESULT DispatchMessageW(const MSG* message)
{
    return Layer().DispatchMessage(message);
}

LRESULT DispatchMessageA(const MSG* message)
{
    // Behaves the same as the wide call, because the layer has one form of MSG.
    return Layer().DispatchMessage(message);
}

int ShowCursor(BOOL show)
{
    // Any non-zero BOOL counts as showing, as Windows treats it, so for example TRUE and 2 both
    // increment.
    return Layer().ShowCursor(show != FALSE);
}

BOOL ClipCursor(const RECT* rect)
{
    return Layer().ClipCursor(rect);
}

HMONITOR MonitorFromWindow(HWND window, DWORD flags)
{
    return Layer().MonitorFromWindow(window, flags);
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info)
{
    return Layer().GetMonitorInfo(monitor, info);
}

BOOL RegisterRawInputDevices(const RAWINPUTDEVICE* devices, UINT count, UINT size)
{
    // The layer only returns FALSE, so every refusal is reported as an invalid parameter.
    return NoteFailure(Layer().RegisterRawInputDevices(devices, count, size), ERROR_INVALID_PARAMETER);
}

UINT GetRawInputDeviceList(RAWINPUTDEVICELIST* list, UINT* count, UINT size)
{
    // With a list too short Windows reports the size it needs in *count.
    const bool shortList = list && count && size == sizeof(RAWINPUTDEVICELIST);
    // The error is chosen from the arguments, not from the failure. With both pointers set and
    // size 8, a failure is reported as ERROR_INSUFFICIENT_BUFFER; a null list, a null count or a
    // size of 12 gives ERROR_INVALID_PARAMETER.
    return NoteFailure(Layer().GetRawInputDeviceList(list, count, size),
                       shortList ? ERROR_INSUFFICIENT_BUFFER : ERROR_INVALID_PARAMETER);
}

UINT GetRawInputData(HRAWINPUT input, UINT command, void* data, UINT* size, UINT headerSize)
{
    // Whatever causes a failure (command, header size, buffer or handle), it is reported as an
    // invalid parameter.
    return NoteFailure(Layer().GetRawInputData(input, command, data, size, headerSize), ERROR_INVALID_PARAMETER);
}

LRESULT DefRawInputProc(RAWINPUT** inputs, INT count, UINT headerSize)
{
    // Nothing else consumes raw input here; only the header size is checked, as Windows does.
    return headerSize == sizeof(RAWINPUTHEADER) ? 0 : -1;
}
