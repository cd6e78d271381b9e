#include "FileIdentity.h"

#include <sys/stat.h>

#include <tuple>

FileIdentity::FileIdentity (const juce::File& named)
{
    // A link to a file yet to be written names that file; stat follows the links that lead somewhere.
    auto file = named;
    for (int hops = 0; hops < 40 && file.isSymbolicLink(); ++hops)
        file = file.getLinkedTarget();

    struct stat status {};
    auto existing = file;
    while (stat (existing.getFullPathName().toRawUTF8(), &status) != 0)
    {
        const auto parent = existing.getParentDirectory();
        if (parent == existing)
        {
            pathBelow = file.getFullPathName();   // not even the root: known by its path alone
            return;
        }
        existing = parent;
    }
    device = status.st_dev;
    inode = status.st_ino;
    pathBelow = file.getRelativePathFrom (existing);
    if (existing == file)
        pathBelow.clear();
}

bool FileIdentity::operator< (const FileIdentity& other) const noexcept
{
    return std::tie (device, inode, pathBelow) < std::tie (other.device, other.inode, other.pathBelow);
}
