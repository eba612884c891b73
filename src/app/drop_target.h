#pragma once

#include <QString>

class QMimeData;

namespace kestrova {

// What a file dropped on the main window stands for.
struct DropTarget {
  enum class Kind {
    None,     // not one local file or folder: the window refuses the drop
    Catalog,  // a .pkb or .ini file: opened as "Открыть файл данных" does
    Folder,   // added as "Добавить диск целиком" does
    Video,  // any other file: probed as "Открыть AVI" does, which says if it cannot be read
  };
  Kind kind = Kind::None;
  QString path;
};

DropTarget dropTargetOf(const QMimeData* mime);

}  // namespace kestrova
