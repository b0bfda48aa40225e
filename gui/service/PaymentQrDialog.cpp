#include "gui/service/PaymentQrDialog.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "gui/Application.h"
#include "core/CodePage.h"
#include "core/FileAccess.h"
#include "qt/QtText.h"
#include "store/DocumentFile.h"
#include "gui/help/HelpViewer.h"

namespace {

constexpr int kLargestShownModule = 6;
constexpr int kSavedModuleSize = 10;
constexpr int kQuietZone = 4;

QString Shown(const PaymentQrString& string, bool utf8) {
  return utf8 ? QString::fromUtf8(string.bytes.data(), static_cast<qsizetype>(string.bytes.size()))
              : ToQString(string.bytes);
}

}  // namespace

PaymentQrDialog::PaymentQrDialog(FieldMap fields, QWidget* parent) : QDialog(parent), fields_(std::move(fields)) {
  SetHelpPage(*this, "qr-code");
  setWindowTitle(QStringLiteral("QR-код для оплаты"));
  picture_ = new QLabel(this);
  picture_->setAlignment(Qt::AlignCenter);
  picture_->setWordWrap(true);
  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  text_->setMaximumHeight(fontMetrics().height() * 6);
  utf8_ = new QCheckBox(QStringLiteral("Кодировка UTF-8 (ST00012) вместо windows-1251 (ST00011)"), this);
  auto* buttons = new QDialogButtonBox(this);
  copy_ = buttons->addButton(QStringLiteral("&Копировать"), QDialogButtonBox::ActionRole);
  savePng_ = buttons->addButton(QStringLiteral("Сохранить &PNG..."), QDialogButtonBox::ActionRole);
  saveSvg_ = buttons->addButton(QStringLiteral("Сохранить &SVG..."), QDialogButtonBox::ActionRole);
  QPushButton* close = buttons->addButton(QStringLiteral("&Закрыть"), QDialogButtonBox::RejectRole);
  close->setDefault(true);
  connect(copy_, &QPushButton::clicked, this, &PaymentQrDialog::CopyToClipboard);
  connect(savePng_, &QPushButton::clicked, this, &PaymentQrDialog::SavePng);
  connect(saveSvg_, &QPushButton::clicked, this, &PaymentQrDialog::SaveSvg);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(utf8_, &QCheckBox::toggled, this, &PaymentQrDialog::Rebuild);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(picture_, 1);
  layout->addWidget(new QLabel(QStringLiteral("Строка платежа (ГОСТ Р 56042-2014):"), this));
  layout->addWidget(text_);
  layout->addWidget(utf8_);
  layout->addWidget(buttons);
  fileChooser_ = [this](QWidget* owner, const QString& filter, const QString& suffix) {
    QFileDialog dialog(owner, QStringLiteral("Сохранить QR-код"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(OfferedFileName(suffix));
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front()
                                                                                  : QString();
  };
  Rebuild();
}

void PaymentQrDialog::Rebuild() {
  string_ = BuildPaymentQrString(fields_, utf8_->isChecked() ? QrCodePage::Utf8 : QrCodePage::Windows1251);
  symbol_.reset();
  QStringList problems;
  if (!string_.missing.empty()) {
    QStringList names;
    for (const std::string& name : string_.missing) names << ToQString(name);
    problems << QStringLiteral("Для QR-кода не заполнены реквизиты получателя: %1.").arg(names.join(QStringLiteral(", ")));
  } else {
    symbol_ = EncodeQrSymbol(string_.bytes);
    if (!symbol_) problems << QStringLiteral("Строка платежа слишком длинна для QR-кода.");
  }
  if (!string_.badSum.empty())
    problems << QStringLiteral("Сумма «%1» не записана в код: это не сумма.").arg(ToQString(string_.badSum));
  if (symbol_) {
    // Modules of whole pixels, as large as half the screen's height allows.
    const QScreen* shown = screen();
    const int room = shown ? shown->availableGeometry().height() / 2 : 400;
    const int module = std::clamp(room / (symbol_->size + 2 * kQuietZone), 1, kLargestShownModule);
    picture_->setPixmap(QPixmap::fromImage(SymbolImage(module)));
    if (!problems.isEmpty()) picture_->setToolTip(problems.join(QLatin1Char('\n')));
  } else {
    picture_->setPixmap(QPixmap());
    picture_->setText(problems.join(QLatin1Char('\n')));
  }
  text_->setPlainText(Shown(string_, utf8_->isChecked()));
  for (QPushButton* button : {copy_, savePng_, saveSvg_}) button->setEnabled(symbol_.has_value());
}

QImage PaymentQrDialog::SymbolImage(int moduleSize) const {
  if (!symbol_) return {};
  const int side = (symbol_->size + 2 * kQuietZone) * moduleSize;
  QImage image(side, side, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  for (int y = 0; y < symbol_->size; ++y)
    for (int x = 0; x < symbol_->size; ++x)
      if (symbol_->Dark(x, y))
        painter.fillRect((x + kQuietZone) * moduleSize, (y + kQuietZone) * moduleSize, moduleSize, moduleSize, Qt::black);
  return image;
}

void PaymentQrDialog::CopyToClipboard() {
  if (!symbol_) return;
  auto* data = new QMimeData;
  data->setImageData(SymbolImage(kSavedModuleSize));
  data->setText(Shown(string_, utf8_->isChecked()));
  QApplication::clipboard()->setMimeData(data);
}

QString PaymentQrDialog::OfferedFileName(const QString& suffix) const {
  QString name = QString::fromStdString(DocumentFileName("QR", fields_));
  name.chop(3);  // "kyd"
  return name + suffix;
}

bool PaymentQrDialog::SavePng() {
  if (!symbol_) return false;
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  SymbolImage(kSavedModuleSize).save(&buffer, "PNG");
  return SaveBytes(QStringLiteral("Рисунок PNG (*.png)"), QStringLiteral("png"), png.toStdString());
}

bool PaymentQrDialog::SaveSvg() {
  if (!symbol_) return false;
  return SaveBytes(QStringLiteral("Рисунок SVG (*.svg)"), QStringLiteral("svg"), QrSymbolSvg(*symbol_, kSavedModuleSize));
}

bool PaymentQrDialog::SaveBytes(const QString& filter, const QString& suffix, const std::string& bytes) {
  const QString name = fileChooser_(this, filter, suffix);
  if (name.isEmpty()) return false;
  if (const std::error_code error = ReplaceFileContents(ToFilePath(name), bytes)) {
    QMessageBox::warning(this, Application::AppName(), ToQString(FileErrorMessage("записать"_w, ToFilePath(name), error)));
    return false;
  }
  return true;
}
