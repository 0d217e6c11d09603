/*
 * Hands argv's byte strings through as they are, with no encoding step.
 */
#include "app/command_line.hpp"

namespace tesmira {

std::vector<NativeFileName> givenArguments(int argc, char **argv)
{
    return {argv, argv + argc};
}

std::string qtArgumentText(const NativeFileName &argument)
{
    return argument;
}

} // namespace tesmira
