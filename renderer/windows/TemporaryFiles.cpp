#include "renderer/TemporaryFiles.h"

#include <windows.h>

// Ctrl+C, Ctrl+Break and the console closing each call the handler on a thread
// of its own; the next handler, the system's, then ends the process as it
// would have. A parent that started the renderer ignoring Ctrl+C keeps it ignored.
void TemporaryFiles::removeOnTermination()
{
    SetConsoleCtrlHandler ([] (DWORD) -> BOOL {
        removeAllForGood();
        return FALSE;
    }, TRUE);
}

// The C library's rename will not replace a file that exists.
bool TemporaryFiles::replace (const juce::File& temporary, const juce::File& target)
{
    return MoveFileExW (temporary.getFullPathName().toWideCharPointer(), target.getFullPathName().toWideCharPointer(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
