#include "gui/office/OfficeSaving.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "core/Clock.h"
#include "gui/Application.h"
#include "office/OfficeWorkstation.h"
#include "qt/QtText.h"

namespace {

// How often a workstation with a waiting queue tries its server again.
constexpr int kQueueRetryMilliseconds = 30'000;

OfficeConflictChoice AskAboutConflict(QWidget* parent, const QString& question) {
  QMessageBox box(QMessageBox::Question, Application::AppName(), question, QMessageBox::NoButton, parent);
  QPushButton* reload = box.addButton(QStringLiteral("Перезагрузить"), QMessageBox::AcceptRole);
  QPushButton* asNew = box.addButton(QStringLiteral("Сохранить как новый"), QMessageBox::AcceptRole);
  box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
  box.setDefaultButton(reload);
  box.exec();
  if (box.clickedButton() == reload) return OfficeConflictChoice::Reload;
  if (box.clickedButton() == asNew) return OfficeConflictChoice::SaveAsNew;
  return OfficeConflictChoice::Cancel;
}

}  // namespace

OfficeSaving::OfficeSaving(std::filesystem::path folder, std::string workstation, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), workstationName_(std::move(workstation)), question_(AskAboutConflict) {
  timer_ = new QTimer(this);
  timer_->setInterval(kQueueRetryMilliseconds);
  connect(timer_, &QTimer::timeout, this, &OfficeSaving::RetryConnection);
}

OfficeSaving::~OfficeSaving() {
  // A connection being made ends within its connect_timeout; its answer is not waited for.
  if (retry_.joinable()) retry_.join();
}

void OfficeSaving::SetConnection(const std::string& conninfo) {
  if (workstation_ && conninfo == conninfo_) return;
  conninfo_ = conninfo;
  ++generation_;
  workstation_.reset();
  timer_->stop();
  if (!conninfo_.empty()) {
    workstation_ = std::make_unique<OfficeWorkstation>(conninfo_, workstationName_, folder_);
    // Offline, a save is queued at once: the server is tried again by the timer's retry.
    workstation_->SetConnectOnDemand(false);
    workstation_->Connect();
    TopUpNumbers();
    timer_->start();
    if (workstation_->Pending() > 0) {
      SendQueued();
      return;
    }
  }
  ShowState();
}

void OfficeSaving::NewDocument(const std::string& formId, const FieldMap& fields) {
  id_.clear();
  file_.clear();
  version_ = 0;
  if (!formId.empty()) ReserveNumbersFor(formId, fields);
}

void OfficeSaving::ReserveNumbersFor(const std::string& formId, const FieldMap& fields) {
  numbersFor_ = DocumentContent{formId, fields, {}};
  TopUpNumbers();
}

void OfficeSaving::TopUpNumbers() {
  if (!workstation_ || !workstation_->Online() || !numbersFor_) return;
  const OfficeOrganisation organisation = OrganisationOfDocument(*numbersFor_);
  if (organisation.inn.empty()) return;  // no organisation's counter to take them from
  // A login the server refuses the numbers (a viewer) saves nothing either: nothing to tell.
  std::string ignored;
  workstation_->ReserveNumbers(organisation, numbersFor_->formId, OfficeNumberingYear(*numbersFor_, CurrentTime()),
                               &ignored);
}

std::string OfficeSaving::IdOfFile(const std::filesystem::path& file) const {
  // The identity `vyr --office-push` gives the same file, so a document moved in is saved over.
  return StableOfficeId("document\t" + workstationName_ + "\t" + file.string());
}

void OfficeSaving::DocumentOpened(const std::filesystem::path& file) {
  id_ = IdOfFile(file);
  file_ = file;
  version_ = 0;
  if (!workstation_ || !workstation_->Online()) return;
  std::string ignored;  // a document the server does not hold is saved there as a new one
  if (const auto held = workstation_->Journal()->Load(id_, &ignored)) version_ = held->version;
}

bool OfficeSaving::Save(const std::string& formId, FieldMap& fields, const std::filesystem::path& file,
                        bool newDocument, QWidget* parent, std::string* error,
                        std::optional<DocumentContent>* reloaded) {
  if (!workstation_) return true;
  if (id_.empty()) id_ = IdOfFile(file);
  bool takeNumber = newDocument && version_ == 0;
  for (;;) {
    OfficeDocument document{id_, version_, DocumentContent{formId, fields, {}}};
    const OfficeSaveResult result = workstation_->Save(document, takeNumber, CurrentTime());
    switch (result.outcome) {
      case OfficeSaveOutcome::Saved:
      case OfficeSaveOutcome::Queued:
        version_ = document.version;
        file_ = file;
        if (takeNumber) fields["NDOC"] = FieldValue(document.content.fields, "NDOC");
        if (!result.notice.empty()) emit notice(ToQString(result.notice));
        if (result.outcome == OfficeSaveOutcome::Saved && takeNumber) ReserveNumbersFor(formId, fields);
        ShowState();
        return true;
      case OfficeSaveOutcome::Conflict: {
        const OfficeConflictChoice choice = question_(parent, ToQString(OfficeConflictQuestion(result)));
        if (choice == OfficeConflictChoice::SaveAsNew) {
          id_ = NewOfficeId();
          version_ = 0;
          takeNumber = true;
          continue;
        }
        if (error) error->clear();
        if (choice == OfficeConflictChoice::Reload && workstation_->Journal()) {
          if (auto held = workstation_->Journal()->Load(id_, error)) {
            version_ = held->version;
            if (reloaded) *reloaded = std::move(held->content);
          }
        }
        return false;
      }
      case OfficeSaveOutcome::Refused:
      case OfficeSaveOutcome::Failed:
        if (error) *error = result.error;
        ShowState();
        return false;
    }
  }
}

void OfficeSaving::RecordAction(JournalAction action, const std::filesystem::path& file, const std::string& formId,
                                const FieldMap& fields) {
  if (!workstation_) return;
  // A document never saved has no office identity: the action is logged by its organisation,
  // form and number alone.
  const std::string id = file.empty() || file == file_ ? id_ : IdOfFile(file);
  std::string error;
  if (!workstation_->RecordAction(action, id, DocumentContent{formId, fields, {}}, CurrentTime(), &error))
    emit notice(ToQString(error));
  ShowState();
}

namespace {

// What a connection made off the window's thread brings back.
struct ConnectionAttempt {
  std::unique_ptr<OfficeJournal> journal;
  std::string error;
};

}  // namespace

void OfficeSaving::RetryConnection() {
  if (!workstation_) return;
  if (workstation_->Online()) {
    SendQueued();
    return;
  }
  if (connecting_) return;
  connecting_ = true;
  if (retry_.joinable()) retry_.join();  // the last attempt has answered already
  auto attempt = std::make_shared<ConnectionAttempt>();
  retry_ = std::thread([this, attempt, conninfo = conninfo_, name = workstationName_, generation = generation_] {
    attempt->journal = OfficeJournal::Connect(conninfo, name, &attempt->error);
    // Queued to the window's thread; dropped by Qt when this object is gone by then.
    QMetaObject::invokeMethod(
        this,
        [this, attempt, generation] {
          connecting_ = false;
          if (generation != generation_ || !workstation_ || workstation_->Online()) return;
          workstation_->Adopt(std::move(attempt->journal), attempt->error);
          if (!workstation_->Online()) {
            ShowState();
            return;
          }
          TopUpNumbers();
          SendQueued();
        },
        Qt::QueuedConnection);
  });
}

void OfficeSaving::SendQueued() {
  if (!workstation_) return;
  if (workstation_->Pending() == 0) {
    if (!workstation_->Online() && workstation_->Connect()) TopUpNumbers();
    ShowState();
    return;
  }
  const OfficeQueueSending sending = workstation_->SendQueued();
  for (const std::string& message : sending.messages) emit notice(ToQString(message));
  TopUpNumbers();  // the block used up offline is replaced once the server is back
  ShowState(sending.sent > 0 ? std::optional<std::size_t>(sending.sent) : std::nullopt);
}

void OfficeSaving::ShowState(std::optional<std::size_t> sentNow) {
  QString text;
  if (workstation_) {
    const std::size_t pending = workstation_->Pending();
    if (!workstation_->Online() || pending > 0)
      text = QStringLiteral("Офис: нет связи, в очереди %1").arg(pending);
    else if (sentNow)
      text = QStringLiteral("Офис: отправлено %1").arg(*sentNow);
    else
      text = QStringLiteral("Офис: подключено");
  }
  if (text == state_) return;
  state_ = text;
  emit stateChanged(state_);
}

QLabel* AddOfficeIndicator(QStatusBar* bar, OfficeSaving& saving) {
  auto* label = new QLabel(saving.StateText(), bar);
  label->setObjectName(QStringLiteral("OfficeState"));
  label->setVisible(!saving.StateText().isEmpty());
  bar->addPermanentWidget(label);
  QObject::connect(&saving, &OfficeSaving::stateChanged, label, [label](const QString& text) {
    label->setText(text);
    label->setVisible(!text.isEmpty());
  });
  return label;
}
