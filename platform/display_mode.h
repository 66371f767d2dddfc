#pragma once
// Display-mode change for fullscreen windows.

constexpr unsigned long DM_BITSPERPEL = 0x00040000;
constexpr unsigned long DM_PELSWIDTH = 0x00080000;
constexpr unsigned long DM_PELSHEIGHT = 0x00100000;
constexpr unsigned CDS_FULLSCREEN = 0x00000004;
constexpr long DISP_CHANGE_SUCCESSFUL = 0;
constexpr long DISP_CHANGE_FAILED = -1;
constexpr long DISP_CHANGE_BADMODE = -2;

struct DEVMODEA {
    unsigned dmSize;
    unsigned long dmFields;
    unsigned long dmBitsPerPel;
    unsigned long dmPelsWidth;
    unsigned long dmPelsHeight;
};

// Succeeds when the display offers a mode of that size (the depth is matched
// where it can be); the next WS_POPUP window then runs fullscreen in it, and
// destroying that window restores the display. A null mode cancels the change.
long ChangeDisplaySettingsA(const DEVMODEA* mode, unsigned flags);
