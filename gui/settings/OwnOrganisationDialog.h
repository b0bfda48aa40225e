#pragma once
// «Ваша организация»: our own organisation's requisites, asked for at the first start while
// none are kept (save or skip) and edited from the settings' menu (OK or cancel); kept only
// without a fault.

#include <QDialog>

#include "gui/settings/OwnOrganisationEditor.h"

class ApplicationProfile;
class QPushButton;

class OwnOrganisationDialog : public QDialog {
  Q_OBJECT

 public:
  enum class Mode { FirstStart, Settings };

  OwnOrganisationDialog(Mode mode, ApplicationProfile& profile, OwnOrganisationSources sources,
                        QWidget* parent = nullptr);

  OwnOrganisationEditor* Editor() const { return editor_; }
  OwnOrganisationForm* Form() const { return editor_->Form(); }
  QLabel* Notes() const { return editor_->Notes(); }
  QPushButton* SaveButton() const { return save_; }
  QPushButton* CancelButton() const { return cancel_; }

 public slots:
  // Checks the requisites and keeps them; with a fault the dialog stays, the faults listed.
  void accept() override;

 private:
  OwnOrganisationEditor* editor_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool firstStart_ = false;
};
