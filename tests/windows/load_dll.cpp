// Loads a DLL by its bare name the way a DLL planted beside a document, or in a folder on PATH,
// would be loaded: with LoadLibraryW and the process's own search order. Used by the end-to-end
// test under Wine.
//   load_dll EXE NAME   a thread started in the running program EXE (its file name) loads NAME
//   load_dll NAME       this process loads NAME, with the search order every process starts with
// Prints "loaded" when the process then holds a module of that name, "refused" when it does not;
// exits with 1 and a reason when the other process cannot be reached.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, whose types it uses.
#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>

namespace {

// The entry of a Toolhelp snapshot (`kind` of the process `pid`) whose name, the member `name`,
// is `wanted`, walked with `first` and `next`; an entry of zeros when none is.
template<typename Entry, typename Name, typename Walk>
Entry entryNamed(DWORD kind, DWORD pid, Name Entry::*name, const wchar_t *wanted, Walk first,
                 Walk next)
{
    Entry entry {};
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(kind, pid);
    if (snapshot == INVALID_HANDLE_VALUE)
        return entry;
    entry.dwSize = sizeof entry;
    BOOL found = first(snapshot, &entry);
    while (found && ::_wcsicmp(entry.*name, wanted) != 0)
        found = next(snapshot, &entry);
    ::CloseHandle(snapshot);
    return found ? entry : Entry {};
}

// The base address of the module `name` in the process `pid`, or nullptr.
BYTE *moduleBase(DWORD pid, const wchar_t *name)
{
    return entryNamed(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, pid, &MODULEENTRY32W::szModule, name,
                      ::Module32FirstW, ::Module32NextW)
        .modBaseAddr;
}

// The id of the running process whose program file is named `exe`, or 0.
DWORD processNamed(const wchar_t *exe)
{
    return entryNamed(TH32CS_SNAPPROCESS, 0, &PROCESSENTRY32W::szExeFile, exe, ::Process32FirstW,
                      ::Process32NextW)
        .th32ProcessID;
}

int fail(const char *what)
{
    std::fprintf(stderr, "load_dll: %s failed with %lu\n", what, ::GetLastError());
    return 1;
}

int report(bool loaded)
{
    std::puts(loaded ? "loaded" : "refused");
    return 0;
}

// LoadLibraryW run by a new thread of the program `exe`: the function lies in the same system
// module in every process, at the same distance from the module's start.
int loadIn(const wchar_t *exe, const wchar_t *name)
{
    const DWORD pid = processNamed(exe);
    if (!pid)
        return fail("finding the running program");
    auto *const here = reinterpret_cast<BYTE *>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW"));
    HMODULE system = nullptr;
    wchar_t systemName[MAX_PATH] {};
    if (!here
        || !::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS
                                     | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCWSTR>(here), &system)
        || !::GetModuleFileNameW(system, systemName, MAX_PATH))
        return fail("finding LoadLibraryW");
    const wchar_t *const baseName = std::wcsrchr(systemName, L'\\');
    BYTE *const there = moduleBase(pid, baseName ? baseName + 1 : systemName);
    if (!there)
        return fail("finding the system module in the other process");
    auto *const start = there + (here - reinterpret_cast<BYTE *>(system));

    const HANDLE process
        = ::OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION
                            | PROCESS_VM_WRITE | PROCESS_VM_READ,
                        FALSE, pid);
    if (!process)
        return fail("OpenProcess");
    const SIZE_T size = (std::wcslen(name) + 1) * sizeof(wchar_t);
    void *const text = ::VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    if (!text || !::WriteProcessMemory(process, text, name, size, nullptr))
        return fail("writing the name into the other process");
    const HANDLE thread = ::CreateRemoteThread(
        process, nullptr, 0, reinterpret_cast<LPTHREAD_START_ROUTINE>(start), text, 0, nullptr);
    if (!thread)
        return fail("CreateRemoteThread");
    ::WaitForSingleObject(thread, INFINITE);
    ::CloseHandle(thread);
    ::VirtualFreeEx(process, text, 0, MEM_RELEASE);
    ::CloseHandle(process);
    return report(moduleBase(pid, name) != nullptr);
}

} // namespace

int wmain(int argc, wchar_t *argv[])
{
    if (argc == 2)
        return report(::LoadLibraryW(argv[1]) != nullptr);
    if (argc == 3)
        return loadIn(argv[1], argv[2]);
    std::fputs("usage: load_dll [EXE] NAME\n", stderr);
    return 1;
}
