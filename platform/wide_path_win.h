#pragma once
// Paths cross into the system's wide functions here: UTF-8 above platform/,
// UTF-16 below, so no letter is lost to the ANSI code page.
#include <string>

std::wstring Widen(const std::string& text);
std::string Narrow(const std::wstring& text);
// `path` for the wide file functions. One whose whole form reaches MAX_PATH
// is made whole and given the \\?\ prefix, which lifts that limit; shorter
// ones stay as they are, relative or not.
std::wstring SystemPath(const std::string& path);
// The whole form of `path`, resolved against the current folder.
std::wstring FullPath(const std::wstring& path);
