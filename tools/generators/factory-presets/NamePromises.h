#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

// What the words of a factory preset's name promise a listener. The generator
// designs each preset to keep its name's promises; the preset survey measures
// whether it does.
enum class NamePromise
{
    dark,      // a lower spectral centroid than the catalogue's median
    bright,    // a higher one
    big,       // a longer decay
    small,     // a shorter decay
    distant,   // more tail one second after the music
    storm,     // faster or deeper motion
    calm,      // slower and shallower motion
    ringing,   // a higher resonant peak
};

struct NamePromiseWords
{
    NamePromise promise;
    const char* label;
    std::vector<const char*> words;
};

inline const std::vector<NamePromiseWords>& namePromiseWords()
{
    static const std::vector<NamePromiseWords> groups {
        { NamePromise::dark, "dark", { "abyssal", "abyss", "deep", "depths", "trench", "dark", "midnight", "murky", "bottomless",
                                       "fathomless", "starless", "nadir", "sunken", "drowned", "submerged", "buried" } },
        { NamePromise::bright, "bright", { "shallow", "surface", "shimmer", "crystal", "cresting", "floating", "shoals", "icy", "ice",
                                           "glacial", "frozen", "cold" } },
        { NamePromise::big, "big", { "cathedral", "cavern", "cavernous", "vast", "halls", "endless", "boundless", "expanse",
                                     "echoing", "temple" } },
        { NamePromise::small, "small", { "chamber", "crypt", "tomb", "grotto", "hollow" } },
        { NamePromise::distant, "distant", { "distant", "mist", "misty", "ghostly", "phantom", "echo" } },
        { NamePromise::storm, "storm", { "turbulent", "stormy", "riptide", "restless", "maelstrom", "whirlpool", "vortex", "surge" } },
        { NamePromise::calm, "calm", { "serene", "gentle", "windless", "velvet", "slow", "silent", "still", "slumber", "lullaby",
                                       "cradle" } },
        { NamePromise::ringing, "ringing", { "song", "chime", "bell", "hymn", "chant", "whale" } },
    };
    return groups;
}

inline bool makesPromise (const std::vector<NamePromise>& promises, NamePromise promise)
{
    return std::find (promises.begin(), promises.end(), promise) != promises.end();
}

// The promises of a name's words, in the order above, less both of any opposed
// pair made at once: "Restless Lullaby" promises neither storm nor calm.
inline std::vector<NamePromise> promisesOf (const std::string& name)
{
    std::vector<std::string> words (1);
    for (const char c : name)
        if (c == ' ')
            words.emplace_back();
        else
            words.back() += (char) std::tolower ((unsigned char) c);

    std::vector<NamePromise> promises;
    for (const auto& group : namePromiseWords())
        if (std::any_of (group.words.begin(), group.words.end(),
                         [&words] (const char* w) { return std::find (words.begin(), words.end(), w) != words.end(); }))
            promises.push_back (group.promise);

    const auto makes = [&promises] (NamePromise p) { return makesPromise (promises, p); };
    for (const auto& [one, other] : { std::pair { NamePromise::dark, NamePromise::bright }, std::pair { NamePromise::big, NamePromise::small },
                                      std::pair { NamePromise::storm, NamePromise::calm } })
        if (makes (one) && makes (other))
            promises.erase (std::remove_if (promises.begin(), promises.end(), [one = one, other = other] (NamePromise p) { return p == one || p == other; }),
                            promises.end());
    return promises;
}
