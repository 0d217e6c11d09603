#pragma once

// What the file layer keeps of the system's own file, which differs between the platforms; each
// platform's data_file_*.cpp is the only code that reaches inside.

#include <string>

#ifdef _WIN32

#include "datafile/system_calls_windows.hpp"

namespace tesmira {

// A file name as the system takes it: UTF-16, for the wide calls.
using NativeFileName = std::wstring;

// The open file as Windows knows it, and the calls that tests replace.
struct NativeFile
{
    void *handle = nullptr; // the HANDLE of the open file
    SystemCalls calls = SystemCalls::win32();
};

} // namespace tesmira

#else

#include "datafile/system_calls.hpp"

namespace tesmira {

// A file name as the system takes it: bytes in the file system's encoding.
using NativeFileName = std::string;

// The open file's descriptor and the system calls that reach it.
struct NativeFile
{
    int handle = -1;
    SystemCalls calls = SystemCalls::posix();
};

} // namespace tesmira

#endif
