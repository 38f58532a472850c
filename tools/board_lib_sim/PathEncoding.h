// Paths reach the library as code page 932 bytes; the file system wants UTF-8.
#pragma once

#include <string>

// The path converted to UTF-8, or the bytes unchanged when they are no code page 932 text.
std::string PathFromCp932(const char* path);
