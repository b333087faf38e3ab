// The trace pane's one writer.
#pragma once

#include "link/link_context.h"

namespace vantrel::link {

// Formats like printf and appends the text to the trace pane. Outside text
// (from the device or the operator) is always an argument, never the format.
// A text longer than 4095 bytes is kept whole.
// The C library formats the C99 way on every target (MinGW-w64's C++ takes its
// own printf, which knows %zu); gnu_printf checks the format that way too.
// clang (clang-tidy) knows no gnu_printf; its printf checks the C99 way.
void TraceLog(LinkContext& context, const char* format, ...)
#ifdef __clang__
    __attribute__((format(printf, 2, 3)));
#else
    __attribute__((format(gnu_printf, 2, 3)));
#endif

}  // namespace vantrel::link
