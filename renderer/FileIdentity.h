#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

// A file as the file system knows it, whatever path names it: "./song.wav",
// its absolute path and a symbolic link to it are one file. A file yet to be
// written is known by the nearest folder that exists and the path below it,
// also when a link names it.
class FileIdentity
{
public:
    explicit FileIdentity (const juce::File& file);

    bool operator< (const FileIdentity& other) const noexcept;

private:
    dev_t device = 0;
    ino_t inode = 0;
    juce::String pathBelow;
};
