#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <array>
#include <string>

#include "catalog/film_fields.h"
#include "commands/form_state.h"

namespace kestrova {

// Binds the form's widgets to the commands' FormState both ways: what the user types goes
// into the state at once (as Windows-1251, a character the code page lacks becoming "?" in
// the field too), and refresh() shows the state after a command changed it.
class FormBinding : public QObject {
  Q_OBJECT

 public:
  // The file fields, in the order of the file panel (kFileTextFields).
  static constexpr std::size_t kFileFields = kFileTextCount;

  // The texts about the film, in the order of kAboutTextFields: each a QLineEdit or a
  // QPlainTextEdit.
  using AboutEdits = std::array<QWidget*, kAboutTextCount>;

  FormBinding(FormState& form, QLineEdit* cdName, QComboBox* type, QComboBox* quality,
              const std::array<QLineEdit*, kFileFields>& fileEdits, const AboutEdits& aboutEdits,
              QObject* parent = nullptr);

  void refresh();
  void refreshTooltips();

 private:
  // Target: std::string or CompactText.
  template <typename Text>
  void bind(QLineEdit* edit, Text& target);
  template <typename Text>
  void bind(QPlainTextEdit* edit, Text& target);

  FormState& form_;
  QLineEdit* cdName_;
  QComboBox* type_;
  QComboBox* quality_;
  std::array<QLineEdit*, kFileFields> fileEdits_;
  AboutEdits aboutEdits_;
  bool refreshing_ = false;
};

}  // namespace kestrova
