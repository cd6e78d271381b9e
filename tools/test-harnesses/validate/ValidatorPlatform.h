#pragma once

#include <functional>
#include <optional>

// What the validator does differently on each system it is built for, defined
// in linux/ and windows/.
namespace validatorPlatform
{
// After JUCE has set up its display, before an editor opens.
void prepareForEditors();

// The heap allocations the calling thread makes while run() runs, inside a
// loaded plug-in binary too; nothing where they cannot be counted.
std::optional<int> allocationsDuring (const std::function<void()>& run);
} // namespace validatorPlatform
