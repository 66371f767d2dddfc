#pragma once
// GL entry points fetched by name; null when the driver lacks them.
void* GetGLProcAddress(const char* name);
