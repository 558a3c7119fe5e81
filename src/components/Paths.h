#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantreo {

// The folder separator of paths the system forms and reports.
constexpr char PathDelim = '/';

// Paths travel as UTF-8 text; these convert to and from the file system's form.
std::filesystem::path ToFsPath(std::string_view Utf8);
std::string FromFsPath(const std::filesystem::path& Path);

// The path with the system's other separator, the backslash on Windows,
// turned into ours; elsewhere the path unchanged.
std::string NormaliseSeparators(std::string_view Path);

// The program's arguments after its name, as UTF-8. Windows hands argv over in
// the ANSI code page, which cannot hold every name, so there they come from
// the UTF-16 command line.
std::vector<std::string> ProgramArguments(int Argc, char** Argv);

// Lets the console show the UTF-8 text the program writes (Windows); elsewhere
// nothing to do.
void UseUtf8Console();

// Folder part with its final separator ("a/b/c.dat" gives "a/b/"); empty if none.
std::string ExtractFilePath(std::string_view FileName);
// The text after the last separator.
std::string ExtractFileName(std::string_view FileName);
// Removes the extension: everything from the last '.' after the last separator.
std::string RemoveFileExt(std::string_view FileName);

// True for an existing regular file (links followed). Folders, FIFOs, sockets
// and devices are not files to read: opening one could block or never end.
bool IsRegularFile(std::string_view FileName);

// The full file name of the running executable; empty when it cannot be told.
std::string ExecutableFileName();
// The folder of the running executable, with its trailing separator; the
// working folder when the executable's cannot be told.
std::string ExecutableFolder();

// Folder with a separator at its end; empty stays empty.
std::string WithTrailingDelim(std::string Folder);

// The program's own folder in the user's cache, with its trailing separator:
// $XDG_CACHE_HOME/vantreo/, else ~/.cache/vantreo/ ($HOME); on Windows
// %LOCALAPPDATA%/vantreo/. Empty when none of these is set. Not created here.
std::string UserCacheFolder();
#ifdef _WIN32
// The file name of a loaded module (an HMODULE); the executable's for null.
std::string ModuleFileName(void* Module);
// A C runtime descriptor for reading FileName that lets others rename,
// replace or delete it meanwhile, so that reading never makes a writer fail.
// A refusal of a moment (the file being replaced just then, a scanner holding
// it) is tried again briefly. -1 with errno set when it cannot be opened.
int OpenSharedForReading(const std::string& FileName);
#endif

// Writes Contents to a temporary file in the target's folder and renames it
// over FileName, so that a failure never leaves a truncated file. The
// temporary file has a short name of fixed length and is created new, never
// through an existing name or link. Raises EInOutError naming FileName and
// the cause.
void WriteFileAtomically(const std::string& FileName, std::string_view Contents);
// The bytes of the regular file FileName, read whole; empty when it cannot
// be opened or read, or is no regular file. Never through a link.
std::optional<std::string> ReadFileWhole(const std::string& FileName);
// As WriteFileAtomically, but leaves FileName alone when it is a regular
// file that holds Contents already: a reload that changes nothing rewrites
// nothing. True when the file was written.
bool ReplaceFileUnlessSame(const std::string& FileName, std::string_view Contents);
// How the names of those temporary files begin: one that is left over was
// left by a writer that did not finish.
constexpr std::string_view TemporaryFilePrefix = ".vtmp";

// ASCII case folding, as file names and masks are compared.
char FoldCase(char C);
// Negative, zero or positive as A sorts before, with or after B ignoring case.
int CompareTextIgnoringCase(std::string_view A, std::string_view B);

} // namespace vantreo
