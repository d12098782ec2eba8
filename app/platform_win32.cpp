// The desktop host on Windows: a screensaver's name and settings, the preview box it is given, and
// no stop signals (Alt+F4 and taskkill arrive as close requests, which the event loop handles).
#include "app/platform.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

void openClosedStandardStreams() {}

void closeOnStopSignals() {}

bool stopSignalled()
{
    return false;
}

namespace {

// A time the system counts in units of 100 ns, in seconds.
double secondsOf(const FILETIME& t)
{
    return double((unsigned long long)(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7;
}

} // namespace

double processorSeconds()
{
    // in kernel and in user mode
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    return secondsOf(kernel) + secondsOf(user);
}

double threadProcessorSeconds()
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    return secondsOf(kernel) + secondsOf(user);
}

int silenceStandardError()
{
    std::fflush(stderr);
    const int saved = _dup(2);
    const int null = _open("NUL", _O_WRONLY);
    if (null >= 0) {
        _dup2(null, 2);
        _close(null);
    }
    return saved;
}

void restoreStandardError(int saved)
{
    std::fflush(stderr);
    if (saved < 0)
        return;
    _dup2(saved, 2);
    _close(saved);
}

bool runsAsScreensaver()
{
    // Windows runs a screensaver by its .scr name
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return length > 4 && _wcsicmp(path + length - 4, L".scr") == 0;
}

void sayThereIsNothingToSet()
{
    MessageBoxW(nullptr, L"Lattice_Spin has nothing to set: it shows the same sponge, message and music every time.",
                L"Lattice_Spin", MB_OK | MB_ICONINFORMATION);
}

void* holdDisplay()
{
    // there is always a desktop to draw on
    static int desktop;
    return &desktop;
}

void releaseDisplay(void*) {}

void showProgramIcon(sf::WindowHandle window)
{
    // the window library registers its window class with no icon: the
    // program's first, from its resources, at the sizes the system draws
    const HINSTANCE program = GetModuleHandleW(nullptr);
    const int sizes[2][2] = {{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)},
                             {GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)}};
    const WPARAM kinds[2] = {ICON_BIG, ICON_SMALL};
    for (int k = 0; k < 2; ++k)
        if (HANDLE icon = LoadImageW(program, MAKEINTRESOURCEW(1), IMAGE_ICON, sizes[k][0], sizes[k][1], LR_SHARED))
            SendMessageW(window, WM_SETICON, kinds[k], reinterpret_cast<LPARAM>(icon));
}

bool desktopIsABorderlessWindow()
{
    // a fullscreen window always sets a mode: a borderless one covers the screen and leaves it alone
    return true;
}

Opening watchHostWindow(unsigned long id, WindowWatch& watch, sf::WindowHandle& drawInto)
{
    // A preview box is a window of the Settings dialog's; the demo draws into a child of its own filling it.
    const HWND parent = reinterpret_cast<HWND>(id);
    if (!IsWindow(parent))
        return Opening::noSuchWindow;
    // a window of the demo's own kind: a device context of its own for GL, and no background painted over the picture
    WNDCLASSW type{};
    type.style = CS_OWNDC;
    type.lpfnWndProc = DefWindowProcW;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"LatticeSpinPreview";
    RegisterClassW(&type);
    RECT box;
    GetClientRect(parent, &box);
    drawInto = CreateWindowExW(0, type.lpszClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, box.right,
                               box.bottom, parent, nullptr, type.hInstance, nullptr);
    watch.hostWindow = id;
    return drawInto ? Opening::opened : Opening::noSuchWindow;
}

void watchOwnWindow(WindowWatch& watch, sf::WindowHandle window)
{
    watch.ownWindow = window;
    watch.seen = !IsIconic(window);
}

std::optional<WindowEvent> pollWatchedEvent(WindowWatch& watch)
{
    if (watch.hostWindow) {
        // The window library leaves a window it did not make to its maker to
        // serve; the demo serves its own, or the host waits on it as it closes.
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (!IsWindow(reinterpret_cast<HWND>(watch.hostWindow))) {
            watch.hostWindow = 0;
            return WindowEvent{WindowEvent::closeRequest};
        }
    }
    // a minimised window is seen by no one
    if (watch.ownWindow && bool(IsIconic(watch.ownWindow)) == watch.seen) {
        watch.seen = !watch.seen;
        return WindowEvent{watch.seen ? WindowEvent::shown : WindowEvent::hidden};
    }
    return std::nullopt;
}

void endWindowWatch(WindowWatch& watch)
{
    watch = {};
}
