#include "gui/desktop/RecentDocuments.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <string>
#include <system_error>

#include "gui/MainWindow.h"
#include "gui/PaymentDocument.h"
#include "gui/CommandTable.h"
#include "gui/MainWindowCommands.h"
#include "qt/QtText.h"
#include "core/Settings.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSection = "Recent File List";

std::string KeyOf(int index) { return "File" + std::to_string(index + 1); }

// One spelling per file, so that the same document is not listed twice.
fs::path Normalized(const fs::path& file) {
  std::error_code error;
  const fs::path absolute = fs::absolute(file, error);
  return (error ? file : absolute).lexically_normal();
}

// The menu that holds an action, or none.
QMenu* MenuOf(QAction* action) {
  for (QObject* object : action->associatedObjects())
    if (auto* menu = qobject_cast<QMenu*>(object)) return menu;
  return nullptr;
}

}  // namespace

RecentDocuments::RecentDocuments(ApplicationProfile& profile, int size, QObject* parent)
    : QObject(parent), size_(std::max(size, 0)), profile_(profile) {
  Load();
}

void RecentDocuments::Load() {
  files_.clear();
  for (int i = 0; i < size_; ++i) {
    const std::string stored = profile_.ReadString(kSection, KeyOf(i));
    if (stored.empty()) continue;
    const fs::path file = Normalized(fs::path(stored));
    if (std::find(files_.begin(), files_.end(), file) == files_.end()) files_.push_back(file);
  }
}

void RecentDocuments::Store() const {
  // A vacant place is written empty, which reads as absent.
  for (int i = 0; i < size_; ++i)
    profile_.WriteString(kSection, KeyOf(i), i < static_cast<int>(files_.size()) ? files_[i].string() : std::string());
}

void RecentDocuments::Add(const fs::path& file) {
  if (file.empty() || size_ == 0) return;
  const fs::path normalized = Normalized(file);
  if (!files_.empty() && files_.front() == normalized) return;
  std::erase(files_, normalized);
  files_.insert(files_.begin(), normalized);
  if (static_cast<int>(files_.size()) > size_) files_.resize(size_);
  Store();
  UpdateMenu();
  emit changed();
}

void RecentDocuments::Remove(const fs::path& file) {
  if (std::erase(files_, Normalized(file)) == 0) return;
  Store();
  UpdateMenu();
  emit changed();
}

void RecentDocuments::Attach(MainWindow& frame) {
  if (frame_ == &frame) return;
  if (frame_) disconnect(&frame_->Document(), nullptr, this, nullptr);
  frame_ = &frame;
  connect(&frame.Document(), &PaymentDocument::documentFileUsed, this, [this](const fs::path& file) { Add(file); });
  UpdateMenu();
}

std::vector<QAction*> RecentDocuments::MenuEntries() const {
  std::vector<QAction*> entries;
  for (const QPointer<QAction>& entry : entries_)
    if (entry) entries.push_back(entry);
  return entries;
}

void RecentDocuments::UpdateMenu() {
  // An entry may be the one whose choice led here, so it goes once its signal is done.
  for (const QPointer<QAction>& entry : entries_) {
    if (!entry) continue;
    if (QMenu* menu = MenuOf(entry)) menu->removeAction(entry);
    entry->deleteLater();
  }
  entries_.clear();
  if (!frame_) return;
  QAction* placeholder = frame_->Commands().Action(kRecentFilePlaceholder);
  if (placeholder == nullptr) return;
  placeholder->setEnabled(false);
  placeholder->setVisible(files_.empty());
  QMenu* menu = MenuOf(placeholder);
  if (menu == nullptr) return;
  for (int i = 0; i < static_cast<int>(files_.size()); ++i) {
    QString name = FromFilePath(files_[i].filename());
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    auto* entry = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name), menu);
    entry->setStatusTip(FromFilePath(files_[i]));
    entry->setToolTip(FromFilePath(files_[i]));
    connect(entry, &QAction::triggered, this, [this, i] { OpenEntry(i); });
    menu->insertAction(placeholder, entry);
    entries_.emplace_back(entry);
  }
}

bool RecentDocuments::OpenEntry(int index) {
  if (!frame_ || index < 0 || index >= static_cast<int>(files_.size())) return false;
  const fs::path file = files_[index];  // a save before the open may reorder the list
  PaymentDocument& document = frame_->Document();
  if (!document.SaveModified()) return false;
  if (document.OnOpenDocument(file)) return true;
  Remove(file);  // the reason has been shown
  return false;
}
