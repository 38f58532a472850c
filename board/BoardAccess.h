/*
 * The board access library: the six C functions through which Kestrel2 reaches a processor
 * board. Kestrel2 does not link against the library; it loads it at run time (dlopen) from the
 * path in the environment variable KESTREL2_BOARD_LIBRARY, or else by the name libpalisade.so
 * through the normal dynamic linker search. All six functions must be exported under exactly
 * these names with C linkage, or Kestrel2 treats the library as absent.
 *
 * Writing a library for a board:
 *   - Kestrel2 makes every call from one and the same thread, one call at a time; the library
 *     needs no locking of its own against Kestrel2.
 *   - Every text passed in either direction (file paths, module names, symbol names) is a
 *     NUL-terminated byte string in code page 932 (Shift_JIS). A library that opens files must
 *     convert paths to the file system's encoding itself.
 *   - The caller owns every pointer it passes, and each is valid only during the call: the
 *     library must not keep any of them or free any of them. The library allocates nothing
 *     that the caller frees.
 *   - Boards are named by board number 0..15. In network mode Kestrel2 passes -1, unchanged;
 *     the library decides what that means. An open board is named by the handle OpenIPDev gave.
 *   - Addresses are 32 bits wide: for a module with 64-bit addresses the library reports the low
 *     32 bits of each (load address, size and symbol addresses alike).
 */
#ifndef KESTREL2_BOARD_BOARDACCESS_H
#define KESTREL2_BOARD_BOARDACCESS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The symbols whose addresses LoadIPDLM looks up in a module. Kestrel2 sends reserved = 0,
 * count = 3 and names = { "Main", "main", "Terminate" }; a library should still honour count and
 * look up each name given, compared byte for byte (case matters). */
typedef struct {
    uint32_t reserved;        /* 0 */
    uint32_t count;           /* number of entries in names */
    const char* const* names; /* count NUL-terminated names, owned by the caller */
} IPDLM_SYMBOL_REQUEST;

/* What LoadIPDLM reports about a module. */
typedef struct {
    uint32_t* addresses;   /* caller's array of request->count entries, zeroed by the caller; the
                              library writes the address of names[i] to addresses[i] and leaves 0
                              for a name the module does not define. The library may instead
                              point it at an array of its own, valid until its next call:
                              Kestrel2 reads the addresses through this pointer after the call */
    uint32_t load_address; /* lowest address the module occupies on the board (download address) */
    uint32_t load_size;    /* bytes from load_address to the end of the module's highest segment */
} IPDLM_LOAD_RESULT;

/* LoadIPDLM flags. */
enum {
    IPDLM_FLAG_DOWNLOAD = 4, /* load the module onto the board */
    IPDLM_FLAG_READ_ONLY = 5 /* load nothing; only read the module file */
};

/* Size of the buffer EnumAttachIPDev receives. */
enum { IPDEV_ENUM_BUFFER_SIZE = 64 };

/* Opens board number `board` (0..15, or -1 in network mode). `reserved` is 0.
 * Returns a handle > 0 on success, or a value <= 0 when the board cannot be opened.
 * A successful open is followed, sooner or later, by exactly one CloseIPDev(handle). */
int32_t OpenIPDev(int32_t board, int32_t reserved);

/* Closes a handle from OpenIPDev. The handle is not used again afterwards. */
void CloseIPDev(int32_t handle);

/* Resets board number `board`; `reserved` is 0. Kestrel2 holds an open handle to that board
 * during the call. Returns 0 when the reset was done, any other value on failure. */
int32_t ResetIP(int32_t board, int32_t reserved);

/* Reads the module file at `path` (code page 932), an executable of the board's processor, and,
 * with flags IPDLM_FLAG_DOWNLOAD, loads it onto the open board `handle`; with
 * IPDLM_FLAG_READ_ONLY the board is left as it is. `module_name` (code page 932) is the name
 * under which the module is known on the board.
 * With either flag a successful call fills result->addresses (one entry per name in `request`),
 * result->load_address and result->load_size as described at IPDLM_LOAD_RESULT.
 * Returns 0 on success; any other value is an error code of the library's own, which Kestrel2
 * shows to the user as it is. After a failure the library may keep an error state until
 * ClearIPError. */
int32_t LoadIPDLM(int32_t handle, const char* path, int32_t flags, const char* module_name,
                  IPDLM_SYMBOL_REQUEST* request, IPDLM_LOAD_RESULT* result);

/* Clears the library's error state (any error a previous call left pending). */
void ClearIPError(void);

/* Looks for attached boards. `buffer` holds IPDEV_ENUM_BUFFER_SIZE bytes, zero-filled by the
 * caller; the library may write a NUL-terminated description into it (at most 63 bytes and the
 * NUL). Returns the number of attached boards; 0 means none. */
int32_t EnumAttachIPDev(char buffer[64]);

#ifdef __cplusplus
}
#endif

#endif
