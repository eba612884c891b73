#pragma once

#include <QMenu>
#include <QString>

namespace kestrova {

// The catalogs opened last, under the open button's arrow; filled from the user's settings
// each time it opens, so that another running copy's catalogs show too.
class RecentCatalogsMenu : public QMenu {
  Q_OBJECT

 public:
  explicit RecentCatalogsMenu(QWidget* parent = nullptr);

 signals:
  void openRequested(const QString& path);

 private:
  void fill();
};

}  // namespace kestrova
