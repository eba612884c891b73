// The item model over the catalog tree must follow every change of the tree, keep Qt's
// model rules while doing so, and keep indexes on their nodes when a level is re-ordered.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include "catalog/catalog.h"
#include "catalog/ordering.h"
#include "catalog_model.h"
#include "qt_text.h"

using namespace kestrova;

namespace {

void addFilm(Catalog& catalog, const char* disc, const char* title) {
  // Films are filed from the current film, as the loader does.
  AviInfoData& film = catalog.CurrentData;
  film = {};
  film.DiscName = utf8ToCp1251(disc);
  film.Title = utf8ToCp1251(title);
  film.DiscType = "DVD";
  film.Quality = "DVD Rip";
  catalog.AddToData(film);
}

QStringList texts(const QAbstractItemModel& model, const QModelIndex& parent = {}) {
  QStringList out;
  for (int row = 0; row < model.rowCount(parent); ++row) {
    const QModelIndex index = model.index(row, 0, parent);
    out << index.data().toString();
    for (const QString& child : texts(model, index))
      out << QStringLiteral("  ") + child;
  }
  return out;
}

}  // namespace

class CatalogModelTest : public QObject {
  Q_OBJECT

 private slots:
  void followsEveryChangeUnderTheModelTester() {
    Catalog catalog;
    CatalogModel model(catalog.tree());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QTreeView view;  // a real view listens too, so its bookkeeping is exercised
    view.setModel(&model);
    view.expandAll();

    addFilm(catalog, "Диск 2", "Зорро");
    addFilm(catalog, "Диск 1", "Бета");
    addFilm(catalog, "Диск 1", "Альфа");
    addFilm(catalog, "Диск 2", "Ёлки");
    view.expandAll();
    QCOMPARE(texts(model),
             (QStringList{"Диск 2", "  Зорро", "  Ёлки", "Диск 1", "  Бета", "  Альфа"}));

    QPersistentModelIndex beta =
        model.indexOf(catalog.SearchNodeItem(utf8ToCp1251("Бета"), NodeKind::Film));
    QPersistentModelIndex disc1 =
        model.indexOf(catalog.SearchNodeItem(utf8ToCp1251("Диск 1"), NodeKind::Disc));
    tSortTree(catalog.tree());
    // Byte order of Windows-1251: "Ё" (A8h) comes before "З" (C7h).
    QCOMPARE(texts(model),
             (QStringList{"Диск 1", "  Альфа", "  Бета", "Диск 2", "  Ёлки", "  Зорро"}));
    QCOMPARE(beta.data().toString(), QStringLiteral("Бета"));
    QCOMPARE(beta.row(), 1);
    QCOMPARE(disc1.row(), 0);

    // A new title re-sorts its disc by the tree's own order.
    Node* alpha = catalog.SearchNodeItem(utf8ToCp1251("Альфа"), NodeKind::Film);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    catalog.tree().setText(alpha, utf8ToCp1251("Яблоко"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(texts(model),
             (QStringList{"Диск 1", "  Бета", "  Яблоко", "Диск 2", "  Ёлки", "  Зорро"}));
    QCOMPARE(beta.row(), 0);

    catalog.removeFilm(catalog.SearchNodeItem(utf8ToCp1251("Зорро"), NodeKind::Film));
    QCOMPARE(beta.data().toString(), QStringLiteral("Бета"));
    catalog.removeDisc(catalog.SearchNodeItem(utf8ToCp1251("Диск 1"), NodeKind::Disc));
    QVERIFY(!beta.isValid());
    QCOMPARE(texts(model), (QStringList{"Диск 2", "  Ёлки"}));
    // The only film of a disc takes the disc with it.
    catalog.removeFilm(catalog.SearchNodeItem(utf8ToCp1251("Ёлки"), NodeKind::Film));
    QCOMPARE(model.rowCount(), 0);

    addFilm(catalog, "Диск 3", "Матрица");
    catalog.tree().clear();
    QCOMPARE(model.rowCount(), 0);
    addFilm(catalog, "Диск 4", "Матрица");
    QCOMPARE(texts(model), (QStringList{"Диск 4", "  Матрица"}));
  }

  void showsPicturesAndForbidsEditingAndDragging() {
    Catalog catalog;
    CatalogModel model(catalog.tree());
    addFilm(catalog, "Диск", "Фильм");
    const QModelIndex disc = model.index(0, 0);
    const QModelIndex film = model.index(0, 0, disc);
    QVERIFY(!disc.data(Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY(!film.data(Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY(disc.data(Qt::DecorationRole).value<QIcon>().cacheKey() !=
            film.data(Qt::DecorationRole).value<QIcon>().cacheKey());
    QCOMPARE(model.flags(film), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    QCOMPARE(CatalogModel::nodeAt(film), catalog.tree().first()->firstChild());
  }

  void reportsTheTreesSelection() {
    Catalog catalog;
    CatalogModel model(catalog.tree());
    addFilm(catalog, "Диск", "Фильм");
    QSignalSpy selected(&model, &CatalogModel::treeSelectionChanged);
    Node* film = catalog.tree().first()->firstChild();
    catalog.tree().select(film);
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.at(0).at(0).value<QModelIndex>(), model.indexOf(film));
    // Removing the selected node selects its neighbour, here the disc left behind.
    catalog.tree().remove(film);
    QCOMPARE(selected.size(), 2);
    QCOMPARE(selected.at(1).at(0).value<QModelIndex>(), model.indexOf(catalog.tree().first()));
  }
};

QTEST_MAIN(CatalogModelTest)
#include "catalog_model_test.moc"
