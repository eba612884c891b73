#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <array>
#include <string>

#include "commands/form_state.h"

namespace kestrova {

// Binds the form's widgets to the commands' FormState both ways: what the user types goes
// into the state at once (as Windows-1251, a character the code page lacks becoming "?" in
// the field too), and refresh() shows the state after a command changed it.
class FormBinding : public QObject {
  Q_OBJECT

 public:
  static constexpr std::size_t kFileFields = 10;
  using FileMember = std::string FileTexts::*;
  // The ten file fields in the order of the file panel.
  static const std::array<FileMember, kFileFields> kFileMembers;

  FormBinding(FormState& form, QLineEdit* cdName, QComboBox* type, QComboBox* quality,
              const std::array<QLineEdit*, kFileFields>& fileEdits, QObject* parent = nullptr);

  void refresh();
  void refreshTooltips();

 private:
  void bind(QLineEdit* edit, std::string& target);

  FormState& form_;
  QLineEdit* cdName_;
  QComboBox* type_;
  QComboBox* quality_;
  std::array<QLineEdit*, kFileFields> fileEdits_;
  bool refreshing_ = false;
};

}  // namespace kestrova
