#pragma once
// Where the app looks for its assets, first match first: the folders the command line adds
// (--assets), then the assets installed with the app (<prefix>/share/shocker beside
// <prefix>/bin/shocker) or, for a program that is not installed, the folders of the build it
// came from. An installed program never reads the build's folders: they may hold a newer or
// older game than the one installed, or be gone.

#include <filesystem>
#include <vector>

// The installed asset folder for the program at `executable`: `executable`'s folder joined with
// `installedRelative` (as the install rules lay it out), when that is a folder; empty otherwise.
// Symbolic links to the program are followed first, so that a link in another folder still
// finds the assets of the program it names.
std::filesystem::path InstalledAssetFolder(const std::filesystem::path& executable,
                                           const std::filesystem::path& installedRelative);

// `commandLine`, then `installed` when it is not empty, `builtIn` otherwise.
std::vector<std::filesystem::path> AssetFolders(const std::vector<std::filesystem::path>& commandLine,
                                                const std::filesystem::path& installed,
                                                const std::vector<std::filesystem::path>& builtIn);

// The running program's own file (/proc/self/exe); empty when the system does not say.
std::filesystem::path RunningExecutable();
