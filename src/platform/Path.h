// Windows-style paths of the game data and their native form.
// The data names files relative to a folder with backslashes
// ("data\script.txt"). NativePath joins such a path to a native folder,
// turns backslashes into slashes and, when the path does not exist as
// written, matches each component without regard to case. Folder indexes
// are kept per folder and refreshed when the folder changes. Safe on any
// thread.
#pragma once

#include <string>

// Folder (native, with or without a trailing slash) + relative Windows path.
// An absolute path (leading slash or backslash) is taken as it stands.
std::string NativePath(const std::string& folder, const std::string& windowsPath);

// Windows-form helpers, the delimiters being '\' and '/'.
// ChangeFileExt("data\\script.txt", ".rsd") == "data\\script.rsd";
// a name without extension gets the extension appended.
std::string ChangeFileExt(const std::string& path, const std::string& ext);
std::string ExtractFileExt(const std::string& path);   // ".txt", or ""
std::string ExtractFilePath(const std::string& path);  // up to and with the last delimiter
std::string ExtractFileName(const std::string& path);  // after the last delimiter

// Native file system.
bool FileExists(const std::string& nativePath);
bool DirectoryExists(const std::string& nativePath);
// Folder of the running executable, with a trailing slash.
std::string ExecutableFolder();
