#include "datafile/start_folder.hpp"

#include <windows.h>

namespace tesmira {

// Windows keeps the working folder open itself, so it cannot be deleted while the program runs,
// and it resolves "." and ".." as text, before it looks at any folder: the whole path it makes of
// a name at start is the name's meaning there.
void keepStartFolder() noexcept { }

NativeFileName fromStartFolder(const NativeFileName &name)
{
    // The system takes a "\\?\" name as it stands, trailing dots and spaces included.
    if (name.starts_with(LR"(\\?\)"))
        return name;
    const DWORD length = ::GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return name;
    NativeFileName whole(length, L'\0');
    const DWORD written = ::GetFullPathNameW(name.c_str(), length, whole.data(), nullptr);
    if (written == 0 || written >= length)
        return name;
    whole.resize(written);
    return whole;
}

NativeFileName wholeName(const NativeFileName &name)
{
    return name;
}

} // namespace tesmira
