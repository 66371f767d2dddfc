/*
 * Reads, checks, creates and replaces files through Win32 calls, passing each path through
 * SystemPath first. Reads and writes loop because one call takes a DWORD count and may move fewer
 * bytes than asked. A write fills a newly created temporary file, closes it and moves it over the
 * target; a failure after creation deletes the temporary file. Fail reads the thread's last error
 * by default, so it runs ahead of cleanup calls that could change it.
 */
#include "platform/file_io.h"

#include <windows.h>

#include <algorithm>
#include <new>

#include "platform/wide_path_win.h"

namespace {
// The default argument is evaluated at each call, so it picks up the error current at that point.
// System texts usually end in a full stop and line break, which the loop strips; with no text,
// code 5 would give "error 5".
bool Fail(std::string* reason, DWORD code = GetLastError()) {
    wchar_t text[256] = L"";
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                  text, 256, nullptr);
    while (length > 0 && (text[length - 1] == L'\n' || text[length - 1] == L'\r' || text[length - 1] == L'.'))
        --length;
    *reason = length > 0 ? Narrow(std::wstring(text, length)) : "error " + std::to_string(code);
    return false;
}
}  // namespace

ReadFailure ReadWholeFile(const char* path, std::vector<uint8_t>* bytes, size_t max_bytes) {
    // FILE_SHARE_READ admits other readers, but the open fails while another handle has write
    // access.
    HANDLE file = CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? ReadFailure::kNotFound
                                                                            : ReadFailure::kOther;
    }
    ReadFailure result = ReadFailure::kNone;
    LARGE_INTEGER size;
    // Pipes and consoles have no fixed size to read up to, so only disk files pass.
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size)) {
        result = ReadFailure::kOther;
    } else if (static_cast<uint64_t>(size.QuadPart) > max_bytes) {
        result = ReadFailure::kOutOfMemory;
    } else {
        try {
            bytes->resize(static_cast<size_t>(size.QuadPart));
        } catch (const std::bad_alloc&) {
            result = ReadFailure::kOutOfMemory;
        }
        size_t done = 0;
        while (result == ReadFailure::kNone && done < bytes->size()) {
            DWORD got = 0;
            // The 1 GiB cap keeps the count within a DWORD: 2.5 GiB is asked for as 1, 1 and 0.5
            // GiB.
            const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes->size() - done, 1u << 30));
            if (!ReadFile(file, bytes->data() + done, want, &got, nullptr) || got == 0) result = ReadFailure::kOther;
            else done += got;
        }
    }
    CloseHandle(file);
    return result;
}

bool GetPathKind(const std::string& path, PathKind* kind, std::string* reason) {
    const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) return Fail(reason, code);
        *kind = PathKind::kMissing;
        return true;
    }
    // A junction or link to a folder is not a folder of its own.
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
    *kind = folder ? PathKind::kFolder : PathKind::kOther;
    return true;
}

bool CreateFolder(const std::string& path, std::string* reason) {
    return CreateDirectoryW(SystemPath(path).c_str(), nullptr) || Fail(reason);
}

bool WriteFileInPlace(const std::string& path, const uint8_t* data, size_t size, std::string* reason) {
    const size_t base = path.find_last_of("/\\") + 1;
    const std::string stem = path.substr(0, base) + "." + path.substr(base) + ".partial-" +
                             std::to_string(GetCurrentProcessId()) + "-";
    std::string temp;
    HANDLE file = INVALID_HANDLE_VALUE;
    // CREATE_NEW refuses an existing name, so a leftover file is skipped, not overwritten;
    // attempts 0 to 100 try 101 names before giving up.
    for (unsigned attempt = 0; file == INVALID_HANDLE_VALUE; ++attempt) {
        temp = stem + std::to_string(attempt);
        file = CreateFileW(SystemPath(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
        if (file == INVALID_HANDLE_VALUE && (GetLastError() != ERROR_FILE_EXISTS || attempt == 100))
            return Fail(reason);
    }
    size_t done = 0;
    bool written = true;
    while (written && done < size) {
        DWORD put = 0;
        const DWORD want = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 30));
        written = WriteFile(file, data + done, want, &put, nullptr) && put > 0;
        done += put;
    }
    if (!written) Fail(reason);
    // The handle is closed either way, but a close error doesn't replace an earlier reason.
    // Closing comes before the move because the file was opened without sharing, which would block
    // the rename.
    if (!CloseHandle(file) && written) written = Fail(reason);
    if (written && !MoveFileExW(SystemPath(temp).c_str(), SystemPath(path).c_str(), MOVEFILE_REPLACE_EXISTING))
        written = Fail(reason);
    if (!written) DeleteFileW(SystemPath(temp).c_str());
    return written;
}
