#pragma once
// «QR-код для оплаты»: the payment QR code of the active document, with its payment
// string; it can be copied (picture and text) and saved as PNG or SVG. A document without
// the payee's required requisites gets the list of what is missing instead of a code.

#include <QDialog>
#include <QImage>

#include <functional>
#include <optional>

#include "core/FieldMap.h"
#include "forms/PaymentQr.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class PaymentQrDialog : public QDialog {
  Q_OBJECT
 public:
  explicit PaymentQrDialog(FieldMap fields, QWidget* parent = nullptr);

  // The file a picture is saved to, asked with the file dialog; tests put a chooser here.
  using FileChooser = std::function<QString(QWidget* parent, const QString& filter, const QString& suffix)>;
  void SetFileChooser(FileChooser chooser) { fileChooser_ = std::move(chooser); }
  // The name the file dialog offers: the document's number and date, "QR-315-02.01.2027.png".
  QString OfferedFileName(const QString& suffix) const;

  const PaymentQrString& PaymentString() const { return string_; }
  // The symbol drawn with a quiet zone, `moduleSize` pixels a module; null without a code.
  QImage SymbolImage(int moduleSize) const;

  void CopyToClipboard();
  bool SavePng();
  bool SaveSvg();

 private:
  void Rebuild();
  bool SaveBytes(const QString& filter, const QString& suffix, const std::string& bytes);

  FieldMap fields_;
  PaymentQrString string_;
  std::optional<QrSymbol> symbol_;
  FileChooser fileChooser_;
  QLabel* picture_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
  QCheckBox* utf8_ = nullptr;
  QPushButton* copy_ = nullptr;
  QPushButton* savePng_ = nullptr;
  QPushButton* saveSvg_ = nullptr;
};
