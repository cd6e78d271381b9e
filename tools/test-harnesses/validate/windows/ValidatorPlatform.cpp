#include "../ValidatorPlatform.h"

// Win32 reports a window's errors to the call that made them: nothing ends the process.
void validatorPlatform::prepareForEditors()
{
}

// A plug-in DLL calls the C runtime's allocator through its own imports, which
// no program can replace as glibc lets one replace malloc.
std::optional<int> validatorPlatform::allocationsDuring (const std::function<void()>&)
{
    return std::nullopt;
}
