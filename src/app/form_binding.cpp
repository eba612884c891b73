#include "form_binding.h"

#include <QTextCursor>

#include "qt_text.h"

namespace kestrova {

FormBinding::FormBinding(FormState& form, QLineEdit* cdName, QComboBox* type, QComboBox* quality,
                         const std::array<QLineEdit*, kFileFields>& fileEdits,
                         const AboutEdits& aboutEdits, QObject* parent)
    : QObject(parent),
      form_(form),
      cdName_(cdName),
      type_(type),
      quality_(quality),
      fileEdits_(fileEdits),
      aboutEdits_(aboutEdits) {
  bind(cdName_, form_.cdName);
  bind(type_->lineEdit(), form_.type);
  bind(quality_->lineEdit(), form_.quality);
  for (std::size_t i = 0; i < kFileFields; ++i)
    bind(fileEdits_[i], form_.file.*kFileTextFields[i]->fileText);
  for (std::size_t i = 0; i < kAboutTextCount; ++i) {
    CompactText& target = form_.about.*kAboutTextFields[i]->aboutText;
    if (auto* line = qobject_cast<QLineEdit*>(aboutEdits_[i]))
      bind(line, target);
    else if (auto* text = qobject_cast<QPlainTextEdit*>(aboutEdits_[i]))
      bind(text, target);
  }
}

template <typename Text>
void FormBinding::bind(QLineEdit* edit, Text& target) {
  // textChanged, not textEdited: picking an item of an editable list changes the text too.
  connect(edit, &QLineEdit::textChanged, this, [this, edit, &target](const QString& text) {
    if (refreshing_)
      return;
    target = toCp1251(text);
    const QString stored = fromCp1251(target);
    if (stored != text) {
      // Show what the catalog will hold. Each missing character became one "?", so the
      // cursor stays put unless a pair of UTF-16 units collapsed before it.
      const int cursor = std::min(edit->cursorPosition(), static_cast<int>(stored.size()));
      const QSignalBlocker blocker(edit);
      edit->setText(stored);
      edit->setCursorPosition(cursor);
    }
  });
}

template <typename Text>
void FormBinding::bind(QPlainTextEdit* edit, Text& target) {
  connect(edit, &QPlainTextEdit::textChanged, this, [this, edit, &target] {
    if (refreshing_)
      return;
    const QString text = edit->toPlainText();
    std::string typed = toCp1251(text);
    // The catalog file keeps a text on one line: a line break pasted in is kept as the
    // blank the file will hold.
    for (char& c : typed) {
      if (c == '\n' || c == '\r')
        c = ' ';
    }
    target = typed;
    const QString stored = fromCp1251(target);
    if (stored != text) {
      const int cursor = std::min(edit->textCursor().position(), static_cast<int>(stored.size()));
      const QSignalBlocker blocker(edit);
      edit->setPlainText(stored);
      QTextCursor moved = edit->textCursor();
      moved.setPosition(cursor);
      edit->setTextCursor(moved);
    }
  });
}

void FormBinding::refresh() {
  refreshing_ = true;
  const auto show = [](QLineEdit* edit, std::string_view text) {
    const QString shown = fromCp1251(text);
    if (edit->text() != shown)
      edit->setText(shown);
  };
  show(cdName_, form_.cdName);
  // An editable list keeps its items; only its text is set.
  show(type_->lineEdit(), form_.type);
  show(quality_->lineEdit(), form_.quality);
  for (std::size_t i = 0; i < kFileFields; ++i)
    show(fileEdits_[i], form_.file.*kFileTextFields[i]->fileText);
  for (std::size_t i = 0; i < kAboutTextCount; ++i) {
    const std::string_view text = form_.about.*kAboutTextFields[i]->aboutText;
    if (auto* line = qobject_cast<QLineEdit*>(aboutEdits_[i])) {
      // A cast longer than the box reads from its start.
      if (line->text() != fromCp1251(text)) {
        show(line, text);
        line->setCursorPosition(0);
      }
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(aboutEdits_[i])) {
      const QString shown = fromCp1251(text);
      if (box->toPlainText() != shown)
        box->setPlainText(shown);
    }
  }
  refreshing_ = false;
}

void FormBinding::refreshTooltips() {
  for (std::size_t i = 0; i < kFileFields; ++i) {
    fileEdits_[i]->setToolTip(fromCp1251(form_.tooltips.*kFileTextFields[i]->fileText));
  }
}

}  // namespace kestrova

#include "moc_form_binding.cpp"
