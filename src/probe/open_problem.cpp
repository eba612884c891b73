/*
 * Explains in Russian why a film file could not be read. The path check opens the file, asks fstat
 * about the descriptor and reports the first obstacle found: the system error, then the kind of
 * file, then a bad format.
 */
#include "probe/open_problem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kestrova {

std::string openProblem(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return "нет такого файла";
    case EACCES:
    case EPERM:
      return "нет доступа";
    case EISDIR:
      return "это папка, а не файл";
    case ELOOP:
      return "слишком много символических ссылок";
    case ENAMETOOLONG:
      return "слишком длинное имя";
    case EIO:
      return "ошибка ввода-вывода";
    case EMFILE:
    case ENFILE:
      return "открыто слишком много файлов";
    default:
      return "ошибка чтения (код " + std::to_string(error) + ")";
  }
}

std::string fileKindProblem(const struct stat& st) {
  if (S_ISDIR(st.st_mode))
    return "это папка, а не видеофайл";
  // Asked before the size, so an empty FIFO or device is named by its kind.
  if (!S_ISREG(st.st_mode))
    return "это не обычный файл";
  if (st.st_size == 0)
    return "файл пуст";
  return {};
}

std::string unreadableAviReason(const std::string& path) {
  // O_NONBLOCK keeps a FIFO without a writer from blocking the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    return openProblem(errno);
  struct stat st {};
  const int statResult = ::fstat(fd, &st);
  // Saved at once, because close may overwrite errno.
  const int statError = errno;
  ::close(fd);
  if (statResult != 0)
    return openProblem(statError);
  const std::string kind = fileKindProblem(st);
  return kind.empty() ? "неверный формат" : kind;
}

}  // namespace kestrova
