// A stand-in, for the Windows tests, for the Screen Saver Settings dialog's preview box: a window of
// 320 × 240 whose handle goes to standard output, destroyed when it is closed.
#include <windows.h>

#include <cstdint>
#include <cstdio>

namespace {

LRESULT CALLBACK hostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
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

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
