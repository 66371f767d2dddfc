#pragma once
// The compiler's check of a printf-like function. The Windows build uses
// MinGW's own printf, which takes C99's formats (%zu), but there the compiler
// checks plain "printf" against the older system library's.
#ifdef __MINGW32__
#define PRINTF_LIKE(format_index, first_arg) __attribute__((format(gnu_printf, format_index, first_arg)))
#else
#define PRINTF_LIKE(format_index, first_arg) __attribute__((format(printf, format_index, first_arg)))
#endif
