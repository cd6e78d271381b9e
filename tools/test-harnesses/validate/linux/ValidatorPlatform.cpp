/*
 * Installs a lenient X error handler ahead of editor windows and counts a callback's allocations
 * on the calling thread.
 */
#include "../ValidatorPlatform.h"

#include "AllocationCounter.h"
#include "../LenientXErrorHandler.h"

void validatorPlatform::prepareForEditors()
{
    installLenientXErrorHandler();
}

std::optional<int> validatorPlatform::allocationsDuring (const std::function<void()>& run)
{
    allocations::arm();
    run();
    return allocations::disarm();
}
