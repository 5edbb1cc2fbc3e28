/* The Windows driver's floor: the same job in the fewest calls, with only
 * what every program loads (kernel32 and the C runtime). It reads the whole
 * file, cuts each line through its first '}' twice, writes the lines with
 * CR LF to a temporary file beside the output, flushes it and renames it
 * over the output. run_wine_bench.sh times it beside orbelin_clean_file.exe.
 *
 *     orbelin_minimal_clean INPUT OUTPUT
 */
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

/* The line's text after its first '}', or all of it without one. */
static const char* afterBrace(const char* line, const char* end) {
    const char* brace = memchr(line, '}', (size_t)(end - line));
    return brace ? brace + 1 : line;
}

static int fail(const char* what) {
    fprintf(stderr, "orbelin_minimal_clean: %s failed (%lu)\n", what, GetLastError());
    return 1;
}

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        fputs("usage: orbelin_minimal_clean INPUT OUTPUT\n", stderr);
        return 2;
    }
    HANDLE in = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    LARGE_INTEGER size;
    if (in == INVALID_HANDLE_VALUE || !GetFileSizeEx(in, &size)) return fail("opening the input");
    /* Every line may gain a CR, and the last one a CR LF. */
    const size_t bytes = (size_t)size.QuadPart;
    char* text = VirtualAlloc(NULL, bytes + 1, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    char* out = VirtualAlloc(NULL, 2 * bytes + 2, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!text || !out) return fail("allocating");
    for (size_t done = 0; done < bytes;) {
        DWORD got = 0;
        const DWORD want = bytes - done > (1u << 30) ? (1u << 30) : (DWORD)(bytes - done);
        if (!ReadFile(in, text + done, want, &got, NULL) || got == 0) return fail("reading");
        done += got;
    }
    CloseHandle(in);

    char* o = out;
    for (const char *p = text, *end = text + bytes; p < end;) {
        const char* lf = memchr(p, '\n', (size_t)(end - p));
        const char* next = lf ? lf + 1 : end;
        const char* stop = lf ? lf : end;
        if (stop > p && stop[-1] == '\r') --stop;
        const char* kept = afterBrace(afterBrace(p, stop), stop);
        memcpy(o, kept, (size_t)(stop - kept));
        o += stop - kept;
        *o++ = '\r';
        *o++ = '\n';
        p = next;
    }

    static wchar_t temporary[32768];
    if (swprintf(temporary, sizeof temporary / sizeof *temporary, L"%ls.tmp", argv[2]) < 0) return fail("naming");
    HANDLE save = CreateFileW(temporary, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (save == INVALID_HANDLE_VALUE) return fail("creating the output");
    for (const char* p = out; p < o;) {
        DWORD put = 0;
        const DWORD want = o - p > (1 << 30) ? (1u << 30) : (DWORD)(o - p);
        if (!WriteFile(save, p, want, &put, NULL)) return fail("writing");
        p += put;
    }
    if (!FlushFileBuffers(save) || !CloseHandle(save)) return fail("flushing");
    if (!MoveFileExW(temporary, argv[2], MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return fail("renaming");
    return 0;
}
