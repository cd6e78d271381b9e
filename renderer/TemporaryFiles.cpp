#include "TemporaryFiles.h"

#include <mutex>
#include <set>
#include <string>

namespace
{
const juce::String extension { ".partial" };

// Every change to the set, and the file operation that goes with it, happens
// under the lock; the signal's thread takes it for good, so once it has removed
// the files none is made, opened or renamed any more.
struct Register
{
    std::mutex lock;
    std::set<std::string> paths;
};

Register& theRegister()
{
    static auto* instance = new Register();   // never destroyed: the signal's thread may outlive main
    return *instance;
}
} // namespace

void TemporaryFiles::removeAllForGood()
{
    auto& files = theRegister();
    files.lock.lock();
    for (const auto& path : files.paths)
        juce::File (juce::String::fromUTF8 (path.c_str())).deleteFile();
}

std::unique_ptr<juce::FileOutputStream> TemporaryFiles::createBeside (const juce::File& target, juce::File& temporary)
{
    auto& files = theRegister();
    const std::scoped_lock locked (files.lock);
    temporary = target.getSiblingFile (target.getFileName() + "." + juce::String::toHexString (juce::Random::getSystemRandom().nextInt())
                                       + extension)
                    .getNonexistentSibling();
    files.paths.insert (temporary.getFullPathName().toStdString());
    auto stream = std::make_unique<juce::FileOutputStream> (temporary);
    if (stream->openedOk())
        return stream;
    files.paths.erase (temporary.getFullPathName().toStdString());
    return nullptr;
}

bool TemporaryFiles::moveOver (const juce::File& temporary, const juce::File& target)
{
    auto& files = theRegister();
    const std::scoped_lock locked (files.lock);
    const bool moved = replace (temporary, target);
    if (! moved)
        temporary.deleteFile();
    files.paths.erase (temporary.getFullPathName().toStdString());
    return moved;
}

void TemporaryFiles::remove (const juce::File& temporary)
{
    auto& files = theRegister();
    const std::scoped_lock locked (files.lock);
    temporary.deleteFile();
    files.paths.erase (temporary.getFullPathName().toStdString());
}

bool TemporaryFiles::isNamedLikeOne (const juce::File& file)
{
    if (file.getFileName().endsWithIgnoreCase (extension))
        return true;
    // juce::TemporaryFile's names: up to eight hex digits, from an int written in hex.
    const auto stem = file.getFileNameWithoutExtension();
    const auto digits = stem.fromLastOccurrenceOf ("_temp", false, false);
    return file.hasFileExtension ("wav") && stem.contains ("_temp") && digits.isNotEmpty() && digits.length() <= 8
        && digits.containsOnly ("0123456789abcdef");
}
