#pragma once
// The base of every document form: a widget built from a dialog template, the form's
// field registry and its own field store, and the form operations on them. The values
// travel between store and controls only through UpdateFields; what the texts mean is
// decided by the plain form logic (FieldControls.h and the payment modules).

#include <QWidget>

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/form/DialogBuilder.h"
#include "gui/form/DialogLayout.h"
#include "core/FieldMap.h"

class FormHost;
class PrintTarget;

class FormView : public QWidget {
  Q_OBJECT

 public:
  // Builds the controls of dialog template `templateId` (resources/dialogs/<id>.dlg).
  FormView(int templateId, FormHost* host, QWidget* parent = nullptr);
  ~FormView() override;

  // The form operations, in the order the form declares them.
  // true: every control into the store; false: every registered field from the store
  // into its controls. Reading gives false when a control held a text the store cannot
  // keep (that field keeps its stored value).
  virtual bool UpdateFields(bool save);
  virtual std::string GetFormTitle() const;  // Windows-1251
  virtual std::string GetFormId() const;
  // Number of registered fields; -1 before any were registered.
  virtual int GetFieldCount() const;
  // Copies every entry of the store into `map`, replacing equal codes.
  virtual void GetFieldMap(FieldMap& map) const;
  // Copies every entry of `map` into the store, replacing equal codes; controls untouched.
  virtual void SetFieldMap(const FieldMap& map);
  virtual void NewDocument();
  // Prints `copies` copies, by default the configured number (one when the print system
  // makes the copies); false when the form has no print template or its host no printing
  // library.
  virtual bool PrintDocument(PrintTarget* printer, std::optional<int> copies = std::nullopt);
  virtual void EditFormSettings();
  virtual void ApplyAutoFill();
  virtual bool CheckDocument(ErrorList& errors);
  virtual bool UpdateTaxFields();
  virtual bool CollectRequisites(RequisiteRecords& records);
  virtual std::string GetFieldVocabulary(std::string_view code) const;
  // Code of the first field owning the control as its first..fourth control; empty if none.
  virtual std::string GetFieldCodeByControl(int controlId) const;
  // The text becomes the value of the current field, the controls are refreshed and the
  // focus moves on. Ignored before any field has had the focus.
  virtual void InsertValue(std::string_view text);
  virtual std::string GetCurrentField() const;
  virtual int GetCurrentControl() const;  // 0 before any
  // First registered field with exactly this code (letter case counts).
  virtual const FieldDescriptor* FindField(std::string_view code) const;
  // The fields the form registered.
  std::span<const FieldDescriptor> Fields() const { return fields_; }

  // Focus to the next tab stop after the current control (the first when there is none).
  void AdvanceFocus();
  // Focus to the first field of the Tab chain that the document must have and that is still
  // empty (the sum, when the number and the date are filled automatically); the first tab
  // stop when every one is filled.
  void FocusFirstFieldToFill();

  // The number NewDocument gave from the counter becomes the document's own: the counter
  // moves past it (when it still stands there and the document still shows it). Once per
  // new document; nothing for a document opened from a file (ForgetGivenNumber).
  void TakeGivenNumber();
  void ForgetGivenNumber() { givenNumber_.clear(); }

  bool IsModified() const { return modified_; }
  void SetModified(bool modified);

  // The controls of the template.
  QWidget* Control(int controlId) const;
  const BuiltDialog& Dialog() const { return built_; }
  // A control's text in Windows-1251 (multi-line: CR LF); empty when the control is
  // missing. Setting it converts back and keeps the controls' own line breaks.
  std::string ControlText(int controlId) const;
  void SetControlText(int controlId, std::string_view cp1251);
  // The items a list offers (Windows-1251), in order; what the list shows stays.
  void SetControlItems(int controlId, std::span<const std::string_view> items);
  // Read-only, the control is also out of the Tab chain (a click still reaches it).
  void SetControlReadOnly(int controlId, bool readOnly);
  // A note for the host's status bar.
  void ReportStatus(const QString& message) const;

  const std::filesystem::path& PrintLayoutPath() const { return printLayoutPath_; }
  const FieldMap& Store() const { return store_; }
  QSize sizeHint() const override;

  // The form's zoom: the factor its font and its layout are multiplied by (1: the
  // template's own size). Set within kSmallestFormZoom..kLargestFormZoom.
  double Zoom() const { return zoom_; }
  void SetZoom(double zoom);
  // The form's size at `zoom`, without changing it.
  QSize SizeAtZoom(double zoom) const;
  // The zoom of the next smaller font below `zoom`'s (the smallest zoom at the least).
  double NextSmallerFontZoom(double zoom) const;
  // The zoom of the next larger font above `zoom`'s (the largest zoom at the most).
  double NextLargerFontZoom(double zoom) const;
  // True when every label, button and list of the form shows its text whole.
  bool ShowsEveryTextWhole() const;

 signals:
  // A control's text or selection changed: by the user, or by UpdateFields(false) when a
  // field then reads otherwise than before.
  void documentChanged();

 protected:
  void SetFormTitle(std::string_view title);
  void SetFormIdText(std::string_view formId);
  // Replaces the registry; at most kMaxRegisteredFields are kept.
  void RegisterFields(std::span<const FieldDescriptor> fields);
  void SetPrintLayoutPath(std::filesystem::path path);
  // The store's entries outside the registered fields (VID_OPER).
  FieldMap& MutableStore() { return store_; }
  FieldMap& NewDocumentValues() { return newDocumentValues_; }
  FormHost* Host() const { return host_; }

  // Control events for the derived forms.
  virtual void OnControlFocusGained(int controlId);
  virtual void OnControlFocusLost(int controlId);
  // A comma or a point typed into `from` moves the typing on into `to` (rubles, kopecks).
  void SetDecimalSeparatorTarget(int from, int to);
  virtual void OnButtonPressed(int controlId);

  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void WireControl(QWidget* widget, int controlId);
  void KeepReadOnlyOutOfTabChain(QWidget* control);
  void LayOutAtZoom();
  QFont FontAtZoom(double zoom) const;
  void OnControlFocused(QWidget* widget, int controlId);
  std::map<int, int> decimalTargets_;
  void FocusNextAfter(QWidget* widget);
  void ApplyInputLimits();
  void NameFieldControls();
  QString CaptionBeside(int controlId) const;
  // What the field's controls hold, as the store keeps it.
  std::optional<std::string> ShownValue(const FieldDescriptor& field) const;
  void WriteField(const FieldDescriptor& field, const std::string& value);

  FormHost* host_;
  DialogLayout template_;
  BuiltDialog built_;
  std::string title_;
  std::string formId_;
  int fieldCount_ = -1;
  std::vector<FieldDescriptor> fields_;
  std::filesystem::path printLayoutPath_;
  std::string currentField_;
  int currentControl_ = 0;
  FieldMap store_;
  FieldMap newDocumentValues_;
  std::string givenNumber_;  // by NewDocument, not taken yet
  bool modified_ = false;
  bool writingControls_ = false;  // UpdateFields(false) at work
  double zoom_ = 1.0;
  double unzoomedPixelSize_ = 0;
  bool zooming_ = false;  // the font change is the zoom's own
};
