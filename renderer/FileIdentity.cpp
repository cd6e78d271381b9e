#include "FileIdentity.h"

#include <tuple>

FileIdentity::FileIdentity (const juce::File& named)
{
    // A link to a file yet to be written names that file; identify follows the links that lead somewhere.
    auto file = named;
    for (int hops = 0; hops < 40 && file.isSymbolicLink(); ++hops)
        file = file.getLinkedTarget();

    auto existing = file;
    while (! identify (existing))
    {
        const auto parent = existing.getParentDirectory();
        if (parent == existing)
        {
            pathBelow = file.getFullPathName();   // not even the root: known by its path alone
            return;
        }
        existing = parent;
    }
    pathBelow = file.getRelativePathFrom (existing);
    if (existing == file)
        pathBelow.clear();
}

bool FileIdentity::operator< (const FileIdentity& other) const noexcept
{
    return std::tie (device, fileNumber, pathBelow) < std::tie (other.device, other.fileNumber, other.pathBelow);
}
