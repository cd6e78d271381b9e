/*
 * Turns an original file name into embedded bytes through BinaryData's two parallel name arrays;
 * the pointer refers to the binary's own data.
 */
#include "EmbeddedFiles.h"

#include <BinaryData.h>

EmbeddedFile EmbeddedFile::find (const juce::String& originalFileName)
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        if (originalFileName == BinaryData::originalFilenames[i])
        {
            EmbeddedFile file;
            file.data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], file.size);
            return file;
        }
    }
    return {};
}
