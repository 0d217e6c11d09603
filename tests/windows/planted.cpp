// A DLL that does nothing: the end-to-end test plants copies of it where a program must not
// load DLLs from, and one where it may, and asks the program to load each by its name.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
