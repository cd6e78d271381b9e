#include "renderer/FileIdentity.h"

#include <windows.h>

// The C library's stat numbers no files on Windows: the volume's serial number
// and the file's index on it name a file. A folder opens only with backup
// semantics; asking for no access, the handle opens even a file in use.
bool FileIdentity::identify (const juce::File& existing)
{
    const auto handle = CreateFileW (existing.getFullPathName().toWideCharPointer(), 0,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION information {};
    const bool known = GetFileInformationByHandle (handle, &information) != 0;
    CloseHandle (handle);
    if (! known)
        return false;
    device = information.dwVolumeSerialNumber;
    fileNumber = (std::uint64_t { information.nFileIndexHigh } << 32) | information.nFileIndexLow;
    return true;
}
