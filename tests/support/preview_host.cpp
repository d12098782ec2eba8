// A stand-in, for the Windows tests, for the Screen Saver Settings dialog's preview box: a window of
// 320 × 240 whose handle goes to standard output, followed by the size of the first window put in it,
// destroyed once a file named "close" appears in the working folder, as the dialog closes.
#include <windows.h>

#include <cstdint>
#include <cstdio>

namespace {

// Says once what size the first window put into the box has.
BOOL CALLBACK tellChild(HWND child, LPARAM told)
{
    RECT area;
    GetClientRect(child, &area);
    std::printf("child %ld %ld\n", area.right, area.bottom);
    std::fflush(stdout);
    *reinterpret_cast<bool*>(told) = true;
    return FALSE;
}

LRESULT CALLBACK hostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    static bool told = false;
    if (message == WM_TIMER && !told)
        EnumChildWindows(window, tellChild, reinterpret_cast<LPARAM>(&told));
    if (message == WM_TIMER && GetFileAttributesW(L"close") != INVALID_FILE_ATTRIBUTES)
        DestroyWindow(window);
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int main()
{
    WNDCLASSW type{};
    type.lpfnWndProc = hostProcedure;
    type.hInstance = GetModuleHandleW(nullptr);
    type.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    type.lpszClassName = L"PreviewHost";
    RegisterClassW(&type);

    // a client area of 320 × 240, as a preview box is about that size
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    RECT frame{0, 0, 320, 240};
    AdjustWindowRect(&frame, style, FALSE);
    const HWND window = CreateWindowExW(0, L"PreviewHost", L"Preview host", style, 0, 0, frame.right - frame.left,
                                        frame.bottom - frame.top, nullptr, nullptr, type.hInstance, nullptr);
    ShowWindow(window, SW_SHOW);
    std::printf("%llu\n", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)));
    std::fflush(stdout);
    // a look for a window put in the box, and for the word to close, every tenth of a second
    SetTimer(window, 1, 100, nullptr);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
