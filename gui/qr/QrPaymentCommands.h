#pragma once
// «Файл → Оплатить по QR-коду...», Ctrl+V with a picture or a payment string in the
// clipboard, a picture or PDF dropped on the window: the payment QR code becomes a new
// payment order of the organisation (the payee, the sum, the purpose, the budget payment's
// fields, the payee's bank from the directory), then the check is run. Nothing is saved.
// A PDF with no code but a text layer offers the payee's requisites its text gives, each
// passed by its checks, for the user to confirm before they fill the order.

#include <QString>

#include <filesystem>
#include <functional>

class ActiveDocument;
class QMimeData;
class QWidget;

// The file the menu command reads; an empty text cancels. Tests script it.
using QrFileChooser = std::function<QString(QWidget* parent)>;
void SetQrFileChooser(QrFileChooser chooser);

void PayByQrCode(ActiveDocument& frame);
void PayByQrCodeOfFile(ActiveDocument& frame, const std::filesystem::path& file);
// False, nothing done, when the clipboard holds neither a picture, nor a picture or PDF file
// copied in a file manager, nor a payment string.
bool PayByQrCodeOfClipboard(ActiveDocument& frame);
// True for data a paste would take as a payment: a picture, one copied picture or PDF file,
// or text beginning "ST0001".
bool HoldsQrPayment(const QMimeData* data);
// True for a picture or a PDF, by the file's name.
bool IsQrPaymentFile(const QString& file);
