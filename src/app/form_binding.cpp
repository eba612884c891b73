#include "form_binding.h"

#include "qt_text.h"

namespace kestrova {

FormBinding::FormBinding(FormState& form, QLineEdit* cdName, QComboBox* type, QComboBox* quality,
                         const std::array<QLineEdit*, kFileFields>& fileEdits, QObject* parent)
    : QObject(parent),
      form_(form),
      cdName_(cdName),
      type_(type),
      quality_(quality),
      fileEdits_(fileEdits) {
  bind(cdName_, form_.cdName);
  bind(type_->lineEdit(), form_.type);
  bind(quality_->lineEdit(), form_.quality);
  for (std::size_t i = 0; i < kFileFields; ++i)
    bind(fileEdits_[i], form_.file.*kFileTextFields[i]->fileText);
}

void FormBinding::bind(QLineEdit* edit, std::string& target) {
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

void FormBinding::refresh() {
  refreshing_ = true;
  const auto show = [](QLineEdit* edit, const std::string& text) {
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
  refreshing_ = false;
}

void FormBinding::refreshTooltips() {
  for (std::size_t i = 0; i < kFileFields; ++i) {
    fileEdits_[i]->setToolTip(fromCp1251(form_.tooltips.*kFileTextFields[i]->fileText));
  }
}

}  // namespace kestrova

#include "moc_form_binding.cpp"
