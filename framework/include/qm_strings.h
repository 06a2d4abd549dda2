// Fixed strings, the scratch ring and the BASIC-style string functions.
// Positions count from 1 and 0 means "not found"; strings returned by the
// `_str` functions live in the scratch ring and stay valid while the next
// 511 ring requests are served.
#pragma once

// The next block of the scratch ring, sized to `size` bytes, first byte NUL.
char* qm_TempMemory(const char* tag, long size);
// A ring copy of `text`.
char* qm_StrAlloc(const char* tag, const char* text);

// Frees a heap block; a null pointer is traced instead of freed.
void sh_free(const char* sourceName, int line, void* pointer);
