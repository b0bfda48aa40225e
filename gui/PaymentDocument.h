#pragma once
// The document: what the File commands reach. It holds no fields of its own; a save
// takes the active form's content, an open loads a file into the form of its type.
// It keeps the file's path, the modified flag and the prompt before a change is lost.

#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/FieldMap.h"

class FormView;
class DocumentService;
class OfficeSaving;
class DocumentWindow;

class PaymentDocument : public QObject {
  Q_OBJECT
 public:
  // The document of `window`; its saves go through `documents`.
  PaymentDocument(DocumentWindow& window, DocumentService& documents);

  // New: the active form back to its defaults, no path, not modified. The commands below
  // then put the focus on the first field to fill.
  bool OnNewDocument();
  // Reads the file into the form its header names (the active one when none has that
  // identifier). False, with the reason shown, when the file cannot be read; the
  // document is then left as it was.
  bool OnOpenDocument(const std::filesystem::path& file);
  // History copy, requisites, then the file itself (atomically). False, with the
  // reason shown, when the file cannot be written; the document keeps its old path.
  bool OnSaveDocument(const std::filesystem::path& file);

  // The commands around them: the prompt to save first, the file dialogs.
  bool DoFileNew();
  // A new document of that form (after the save question) with these values over its
  // automatic ones; it counts as changed. False when cancelled or the form is unknown.
  bool DoFileNewWith(std::string_view formId, const FieldMap& values);
  bool DoFileOpen();
  bool DoFileSave();    // Save As when the document has no file yet
  bool DoFileSaveAs();
  // Asks whether to save a modified document; false when the user cancelled (or the
  // save failed), so that what was about to replace it must not happen.
  bool SaveModified();

  bool IsModified() const { return modified_; }
  void SetModifiedFlag(bool modified = true);
  const std::filesystem::path& GetPathName() const { return path_; }
  // The form the file holds; empty for a document never saved or opened.
  const std::string& FormId() const { return formId_; }
  // The file name, or "Без имени" for a document never saved.
  QString GetTitle() const;

  // The file Save As offers: the document's own file, or for a document never saved a name
  // made from its form, number and date as an import names documents
  // ("0401060-315-02.01.2027.kyd"). Empty without a form.
  QString OfferedFileName();

  // Where Save As and Open ask for a file; tests put scripted answers here.
  using FileChooser = std::function<QString(QWidget* parent, bool save)>;
  void SetFileChooser(FileChooser chooser) { fileChooser_ = std::move(chooser); }
  // Office mode: the saves go to the office's journal too (none: files and the embedded journal).
  void SetOffice(OfficeSaving* office) { office_ = office; }

 signals:
  // A file was opened or saved under this path (the recent-document list follows it).
  void documentFileUsed(const std::filesystem::path& file);
  // Title or modified flag changed.
  void titleChanged();
  // A document file was read into its form: its form identifier and values as read.
  void documentOpened(const std::string& formId, const FieldMap& fields);

 private:
  void SetPathName(const std::filesystem::path& file);
  QString ChooseFile(bool save);
  // False, the user told which text is too long, when the form cannot hold the values whole.
  bool FitsTheForm(const FormView& form, const FieldMap& values);

  DocumentWindow& frame_;
  DocumentService& documents_;
  std::filesystem::path path_;
  std::string formId_;  // the form the file at path_ holds
  bool modified_ = false;
  FileChooser fileChooser_;
  OfficeSaving* office_ = nullptr;
};
