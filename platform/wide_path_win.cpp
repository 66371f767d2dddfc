/*
 * Converts text between UTF-8 and UTF-16 and prepares paths for Windows' wide file functions. Each
 * conversion calls the system twice, once to measure and once to fill; SystemPath builds on Widen
 * and FullPath.
 */
#include "platform/wide_path_win.h"

#include <windows.h>

std::wstring Widen(const std::string& text) {
    // The system call treats a length of zero as an error, so empty text is answered here.
    if (text.empty()) return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string Narrow(const std::wstring& text) {
    if (text.empty()) return {};
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length, nullptr,
                        nullptr);
    return narrow;
}

std::wstring FullPath(const std::wstring& path) {
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return path;
        if (length < full.size()) return full.substr(0, length);
        // When the buffer is too small, the length returned includes the terminator, so the next
        // call fits.
        full.resize(length);
    }
}

std::wstring SystemPath(const std::string& path) {
    const std::wstring wide = Widen(path);
    // A path that already has the prefix must not get a second one.
    if (wide.rfind(L"\\\\?\\", 0) == 0) return wide;
    const std::wstring full = FullPath(wide);
    // A new folder's name must leave room for an 8.3 file name under MAX_PATH.
    if (full.size() < MAX_PATH - 12) return wide;
    // A network path takes another form: \\server\share becomes \\?\UNC\server\share.
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}
