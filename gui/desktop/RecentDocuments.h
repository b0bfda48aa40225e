#pragma once
// The most recently opened or saved documents, newest first, kept in the application
// profile (section "Recent File List", keys "File1".."File4", UTF-8 paths) and shown in
// the File menu in place of the "Recent File" item; choosing one opens it again.

#include <QObject>
#include <QPointer>

#include <filesystem>
#include <vector>

class ApplicationProfile;
class MainWindow;
class QAction;
class QMenu;

class RecentDocuments : public QObject {
  Q_OBJECT
 public:
  // Reads the list from `profile`, which keeps it and outlives the list.
  explicit RecentDocuments(ApplicationProfile& profile, int size = 4, QObject* parent = nullptr);

  const std::vector<std::filesystem::path>& Files() const { return files_; }
  // The file goes to the top (once); the oldest falls off a full list. Written when it changed.
  void Add(const std::filesystem::path& file);
  void Remove(const std::filesystem::path& file);

  // Follows the frame's document and shows the list in its File menu. One frame at a time;
  // the frame may be destroyed before the list.
  void Attach(MainWindow& frame);
  // The menu entries, in list order (for the keyboard and the tests).
  std::vector<QAction*> MenuEntries() const;
  // What choosing entry `index` does: the prompt to save first, then the file opened; a file
  // that cannot be opened is reported and leaves the list.
  bool OpenEntry(int index);

 signals:
  void changed();

 private:
  void Load();
  void Store() const;
  void UpdateMenu();

  int size_;

  ApplicationProfile& profile_;
  std::vector<std::filesystem::path> files_;
  QPointer<MainWindow> frame_;
  std::vector<QPointer<QAction>> entries_;
};
