#pragma once
// The main window: one tab per payment form, the vocabulary pane docked at the side,
// the status bar, and the commands (menus, keys, toolbar) that carry the work from the
// window to the active form.

#include <QMainWindow>

#include <filesystem>
#include <memory>
#include <string_view>

#include "CVocCollection.h"
#include "FormHost.h"
#include "KymPrintingLibrary.h"

class CVocWnd;
class CZelFormView;
class QAction;
class QDockWidget;
class QPrinter;
class QTabWidget;

enum class PaneKind { NoPane, FormPane, VocabularyPane };

class CMainFrame : public QMainWindow, public FormHost {
  Q_OBJECT
 public:
  explicit CMainFrame(QWidget* parent = nullptr);
  ~CMainFrame() override;

  // The form shown in the active tab.
  CZelFormView* GetActiveForm() const;
  // Switches to the first tab whose form identifier equals `formId` exactly.
  bool ActivateFormById(std::string_view formId);
  PaneKind GetFocusedPane() const;
  bool FocusPane(PaneKind kind);

  // FormHost
  void ShowVocabulary(std::string_view name) override;
  void ShowStatusMessage(const QString& message) override;
  FormPrintingLibrary* PrintingLibrary() override { return &printing_; }
  void EditFormSettings(CZelFormView& form) override;

  // Document commands; false when the user cancelled or the file could not be used
  // (the reason has been shown).
  bool NewDocument();
  bool OpenDocument(const std::filesystem::path& file);
  bool SaveDocument(const std::filesystem::path& file);

  // Opens the vocabulary editor on the vocabulary of that name (none when the collection
  // lacks it) or on the one the pane shows. After OK the vocabulary takes the edits, is
  // written to its file and shown in the pane. False when nothing was written: the user
  // cancelled, there was no vocabulary, or the file could not be written (the reason has
  // been shown; the edits stay in memory).
  bool EditVocabulary(std::string_view name);
  bool EditShownVocabulary();
  // What follows OK in the editor: the edits into the vocabulary, the file, the pane.
  bool StoreEditedVocabulary(CVocTable& vocabulary, const CVocTable& edited);

  CVocCollection& Vocabularies() { return vocabularies_; }
  CVocWnd* VocabularyList() const { return vocList_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  struct Command;
  void CreateForms();
  void CreateVocabularyPane();
  void CreateCommands();
  void RestoreLayout();
  void SaveLayout();
  void UpdateTitle();
  bool MaybeSave();

  void OnNew();
  void OnOpen();
  bool OnSave();
  bool OnSaveAs();
  void OnSaveCommand();
  void OnSaveAsCommand();
  void OnExit();
  void OnPrint();
  void OnPrintSetup();
  void OnCheck();
  void OnProperties();
  void OnToggleVocabularyPane();
  void OnSwitchPane();
  void OnAbout();
  void OnEditShownVocabulary();
  bool EditVocabularyTable(CVocTable* vocabulary);
  void OnValueChosen(const std::string& value);

  bool ChoosePrinter();
  void StoreRequisites();
  // Leaves a dated copy of the active document in the history folder.
  void AddToHistory();

  QTabWidget* tabs_ = nullptr;
  QDockWidget* vocBar_ = nullptr;
  CVocWnd* vocList_ = nullptr;
  QAction* editShownVocabulary_ = nullptr;
  CVocCollection vocabularies_;
  CVocCollection groupVocabularies_;  // stays empty: nothing loads the group vocabularies
  KymPrintingLibrary printing_;
  std::unique_ptr<QPrinter> printer_;
  std::filesystem::path documentPath_;
};
