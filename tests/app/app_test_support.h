#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

namespace kestrova::test {

// QTest::keyClicks sends Latin-1 only; this types any text, one key event per character.
inline void typeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

// Runs `handle` on the next modal window of type T once it is shown (the caller then does
// what opens it). The handler should close the window; one left open is closed.
template <typename T>
void whenModal(std::function<void(T*)> handle) {
  auto* timer = new QTimer;
  auto* waited = new QElapsedTimer;
  waited->start();
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, waited, handle] {
    auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!window && waited->elapsed() < 5000)
      return;
    timer->stop();
    timer->deleteLater();
    delete waited;
    if (!window)
      return;
    QPointer<T> shown(window);
    handle(window);
    // A handler that failed to close its window must not leave the test waiting forever.
    if (shown && shown->isVisible()) {
      qWarning("modal %s was left open; closing it", T::staticMetaObject.className());
      shown->close();
    }
  });
  timer->start();
}

// What a message box showed, and the answer given.
struct BoxSeen {
  bool shown = false;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;  // without the "&" of their shortcuts
};

inline void answerNextBox(QMessageBox::StandardButton answer, BoxSeen* seen = nullptr) {
  whenModal<QMessageBox>([answer, seen](QMessageBox* box) {
    if (seen) {
      seen->shown = true;
      seen->title = box->windowTitle();
      seen->text = box->text();
      seen->icon = box->icon();
      for (QAbstractButton* b : box->buttons())
        seen->buttons << b->text().remove(QLatin1Char('&'));
    }
    QAbstractButton* button = box->button(answer);
    if (button) {
      button->click();
    } else {
      box->reject();
    }
  });
}

}  // namespace kestrova::test
