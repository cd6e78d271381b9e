#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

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
    // Fills in the device and the file's number on it; false when nothing is
    // there. Defined for each system (linux/, windows/).
    bool identify (const juce::File& existing);

    std::uint64_t device = 0, fileNumber = 0;
    juce::String pathBelow;
};
