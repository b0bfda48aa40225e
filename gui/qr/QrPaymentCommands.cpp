#include "gui/qr/QrPaymentCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

#include <string>
#include <tuple>
#include <vector>

#include "commands/QrFinderModule.h"
#include "core/FormIdentity.h"
#include "core/Settings.h"
#include "forms/PaymentOrderFromQr.h"
#include "forms/PaymentQrReading.h"
#include "forms/RequisitesInText.h"
#include "gui/ActiveDocument.h"
#include "gui/Application.h"
#include "gui/PaymentDocument.h"
#include "gui/form/FormView.h"
#include "gui/qr/InvoiceRequisitesDialog.h"
#include "gui/widgets/WarningDialog.h"
#include "qt/QtText.h"

namespace {

QrFileChooser& Chooser() {
  static QrFileChooser chooser;
  return chooser;
}

QString& LastFolder() {
  static QString folder;
  return folder;
}

void Tell(ActiveDocument& frame, const QString& text) {
  QMessageBox::warning(frame.DialogParent(), Application::AppName(), text);
}

// The new order of one code of those found in `source`, checked.
void NewOrderFromCodes(ActiveDocument& frame, const std::vector<std::string>& codes, const QString& source) {
  if (codes.empty()) {
    Tell(frame, QStringLiteral("В %1 не найден QR-код оплаты.").arg(source));
    return;
  }
  std::vector<PaymentQrReading> readings;
  for (const std::string& code : codes) readings.push_back(ReadPaymentQrString(code));
  std::size_t chosen = 0;
  if (readings.size() > 1) {
    QStringList items;
    for (const PaymentQrReading& reading : readings)
      items << (reading.Ok() ? ToQString(reading.Value("Name") + ", " + KopecksAsFieldSum(reading.Value("Sum").empty() ? "0" : reading.Value("Sum")))
                             : ToQString(reading.fault));
    bool ok = false;
    const QString item = QInputDialog::getItem(frame.DialogParent(), QStringLiteral("Оплатить по QR-коду"),
                                               QStringLiteral("QR-коды оплаты в %1:").arg(source), items, 0, false, &ok);
    if (!ok) return;
    chosen = static_cast<std::size_t>(std::max<qsizetype>(0, items.indexOf(item)));
  }
  const PaymentQrReading& reading = readings[chosen];
  if (!reading.Ok()) {
    Tell(frame, QStringLiteral("QR-код в %1 не годится для оплаты: %2").arg(source, ToQString(reading.fault)));
    return;
  }
  const PaymentOrderFromQr order = MakePaymentOrderFromQr(reading, &frame.BankDirectoryInUse());
  if (!frame.Document().DoFileNewWith(kPaymentOrderId, order.fields)) return;
  FormView* form = frame.GetActiveForm();
  if (form == nullptr) return;
  form->UpdateFields(true);
  form->UpdateTaxFields();
  ErrorList messages = order.warnings;
  const bool passed = form->CheckDocument(messages);
  frame.ShowStatusMessage(QStringLiteral("Платежное поручение заполнено по QR-коду; оно не сохранено"), 10000);
  if (!passed || !messages.empty()) WarningDialog(messages, frame.DialogParent()).exec();
}

// The organisation's own INN and accounts, as new documents take them: the payer's of an
// order, the payee's of a request. An invoice names them as the buyer's.
OwnRequisites OwnRequisitesOf(ActiveDocument& frame) {
  const ApplicationProfile& profile = frame.Profile();
  OwnRequisites own;
  for (const auto& [section, inn, account] :
       {std::tuple{"0401060", "PltInn", "PltAcc"}, std::tuple{"0401061", "PoluInn", "PoluAcc"}}) {
    if (std::string value = profile.ReadString(section, inn); !value.empty()) own.inns.push_back(std::move(value));
    if (std::string value = profile.ReadString(section, account); !value.empty())
      own.accounts.push_back(std::move(value));
  }
  return own;
}

// A PDF without a code, with a text layer: the requisites its text gives, confirmed by the
// user, fill a new order. False when the text gives none.
bool NewOrderFromText(ActiveDocument& frame, const std::string& text, const QString& source) {
  const std::vector<FoundRequisite> found =
      RequisitesInText(text, &frame.BankDirectoryInUse(), OwnRequisitesOf(frame));
  if (found.empty()) return false;
  InvoiceRequisitesDialog dialog(found, source, frame.DialogParent());
  if (dialog.exec() != QDialog::Accepted) return true;
  const std::vector<FoundRequisite> confirmed = dialog.Confirmed();
  if (confirmed.empty()) return true;
  const FieldMap fields = PaymentOrderFromRequisites(confirmed, &frame.BankDirectoryInUse());
  if (!frame.Document().DoFileNewWith(kPaymentOrderId, fields)) return true;
  FormView* form = frame.GetActiveForm();
  if (form == nullptr) return true;
  form->UpdateFields(true);
  ErrorList messages;
  const bool passed = form->CheckDocument(messages);
  frame.ShowStatusMessage(QStringLiteral("Платежное поручение заполнено по тексту счета; оно не сохранено"), 10000);
  if (!passed || !messages.empty()) WarningDialog(messages, frame.DialogParent()).exec();
  return true;
}

}  // namespace

void SetQrFileChooser(QrFileChooser chooser) { Chooser() = std::move(chooser); }

bool IsQrPaymentFile(const QString& file) {
  static const QStringList kinds = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                    QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("bmp"),
                                    QStringLiteral("gif"), QStringLiteral("webp"), QStringLiteral("pdf")};
  return kinds.contains(QFileInfo(file).suffix().toLower());
}

void PayByQrCode(ActiveDocument& frame) {
  QString file;
  if (Chooser()) {
    file = Chooser()(frame.DialogParent());
  } else {
    file = QFileDialog::getOpenFileName(
        frame.DialogParent(), QStringLiteral("Оплатить по QR-коду"), LastFolder(),
        QStringLiteral("Картинки и PDF (*.png *.jpg *.jpeg *.tif *.tiff *.bmp *.pdf);;Все файлы (*)"));
  }
  if (file.isEmpty()) return;
  LastFolder() = QFileInfo(file).absolutePath();
  PayByQrCodeOfFile(frame, ToFilePath(file));
}

void PayByQrCodeOfFile(ActiveDocument& frame, const std::filesystem::path& file) {
  const QString name = QStringLiteral("«%1»").arg(FromFilePath(file.filename()));
  const QrCodeFinder::Search search = FindQrCodesInFile(file);
  if (!search.error.empty()) {
    Tell(frame, QStringLiteral("%1: %2").arg(name, ToQString(search.error)));
    return;
  }
  if (search.codes.empty() && !search.text.empty() && NewOrderFromText(frame, search.text, name)) return;
  std::vector<std::string> codes;
  for (const QrCodeFinder::Code& code : search.codes) codes.push_back(code.bytes);
  NewOrderFromCodes(frame, codes, name);
}

namespace {

// A picture or PDF copied in a file manager: the clipboard holds its address.
QString CopiedQrPaymentFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().front();
  return url.isLocalFile() && IsQrPaymentFile(url.toLocalFile()) ? url.toLocalFile() : QString();
}

}  // namespace

bool HoldsQrPayment(const QMimeData* data) {
  if (data == nullptr) return false;
  if (data->hasImage() || !CopiedQrPaymentFile(data).isEmpty()) return true;
  return data->hasText() && data->text().trimmed().startsWith(QLatin1String("ST0001"));
}

bool PayByQrCodeOfClipboard(ActiveDocument& frame) {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!HoldsQrPayment(data)) return false;
  if (const QString file = CopiedQrPaymentFile(data); !file.isEmpty()) {
    PayByQrCodeOfFile(frame, ToFilePath(file));
    return true;
  }
  const QString source = QStringLiteral("буфере обмена");
  if (data->hasImage()) {
    const QrCodeFinder::Search search = FindQrCodesInImage(qvariant_cast<QImage>(data->imageData()));
    if (!search.error.empty()) {
      Tell(frame, ToQString(search.error));
      return true;
    }
    std::vector<std::string> codes;
    for (const QrCodeFinder::Code& code : search.codes) codes.push_back(code.bytes);
    NewOrderFromCodes(frame, codes, source);
    return true;
  }
  // A payment string copied as text is Unicode by now: it is read as the UTF-8 it says it is.
  QString text = data->text().trimmed();
  if (text.size() > 6) text[6] = QLatin1Char('2');
  NewOrderFromCodes(frame, {text.toUtf8().toStdString()}, source);
  return true;
}
