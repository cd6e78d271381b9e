#include "renderer/FileIdentity.h"

#include <sys/stat.h>

// stat follows the links that lead somewhere.
bool FileIdentity::identify (const juce::File& existing)
{
    struct stat status {};
    if (stat (existing.getFullPathName().toRawUTF8(), &status) != 0)
        return false;
    device = status.st_dev;
    fileNumber = status.st_ino;
    return true;
}
