#pragma once

#include <sys/stat.h>

#include <string>

namespace kestrova {

// The system's reason, in words, why a film file could not be opened for reading
// (`error` is the errno of the failed open or fstat): "нет такого файла", "нет доступа"…
std::string openProblem(int error);

// Why an opened file is no film to read: a folder, no regular file, or empty; an empty text
// for a regular file with bytes in it.
std::string fileKindProblem(const struct stat& st);

// Why the AVI file at `path` gave no header: the reason it cannot be opened, that it is
// no regular file or is empty, or else that its header is not one of a film.
std::string unreadableAviReason(const std::string& path);

}  // namespace kestrova
