#pragma once

#include <string>

namespace kestrova {

// The system's reason, in words, why a film file could not be opened for reading
// (`error` is the errno of the failed open or fstat): "нет такого файла", "нет доступа"…
std::string openProblem(int error);

// Why the AVI file at `path` gave no header: the reason it cannot be opened, that it is
// no regular file or is empty, or else that its header is not one of a film.
std::string unreadableAviReason(const std::string& path);

}  // namespace kestrova
