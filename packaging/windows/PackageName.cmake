# The Windows zip's name, without ".zip", and the one folder it holds: known to
# the Windows build, which makes it, and to the Linux build's tests of it.
set(MORVEK_WINDOWS_PACKAGE "morvek-underwater-effects-${PROJECT_VERSION}-windows-x64")
