#include "app/command_line.hpp"

#include <QString>

#include <memory>

#include <windows.h>

#include <shellapi.h>

namespace tesmira {

std::vector<NativeFileName> givenArguments(int /*argc*/, char ** /*argv*/)
{
    // The C runtime's argv holds each argument in the system's 8-bit code page, which has no
    // character for most of what a name may hold.
    int count = 0;
    const std::unique_ptr<LPWSTR, decltype(&::LocalFree)> arguments(
        ::CommandLineToArgvW(::GetCommandLineW(), &count), &::LocalFree);
    if (!arguments)
        return {};
    return {arguments.get(), arguments.get() + count};
}

std::string qtArgumentText(const NativeFileName &argument)
{
    return QString::fromStdWString(argument).toLocal8Bit().toStdString();
}

} // namespace tesmira
