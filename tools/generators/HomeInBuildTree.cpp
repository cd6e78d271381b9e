// Linked into JUCE's LV2 helper, which loads the built plug-in at build time to
// write its description. The plug-in makes the user's preset folder in the home
// it finds, as it must in a user's host; a build must write nowhere but its own
// tree, so the helper's home is pointed there before main runs.
#include <cstdlib>

namespace
{
const int homeInBuildTree = setenv ("HOME", MORVEK_BUILD_HOME, 1);
} // namespace
