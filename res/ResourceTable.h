// The shape of a resource set: the built-in Japanese one and the English resource
// library export the same ids. Texts are UTF-8 in the sources; the program converts them
// to code page 932 when it loads them.
#pragma once

#include <cstddef>

extern "C" {

struct KestrelStringEntry {
    unsigned id;
    const char* text;
};

struct KestrelResourceTable {
    const KestrelStringEntry* strings;
    std::size_t stringCount;
};

}
