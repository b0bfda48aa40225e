// Shows a payment form filled with sample values and saves a picture of it:
//   form_preview 0401060 order.png [--empty] [--unlocked]
// Nothing is written to the settings: the sample goes straight into the form's store.

#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "gui/form/PaymentRequestForm.h"
#include "gui/form/PaymentOrderForm.h"
#include "gui/form/DialogBuilder.h"
#include "gui/form/FormHost.h"
#include "core/DataPlaces.h"
#include "core/FormIdentity.h"
#include "core/Settings.h"
#include "vocab/BankDirectory.h"
#include "forms/DocumentPrinting.h"
#include "forms/PaymentControls.h"
#include "qt/QtText.h"

namespace {

class PreviewHost : public FormHost {
 public:
  void ShowVocabulary(std::string_view) override {}
  void ShowStatusMessage(const QString& message) override { std::fprintf(stderr, "%s\n", qPrintable(message)); }
  ApplicationProfile& Profile() override { return profile; }

  ApplicationProfile profile{ApplicationProfile::DefaultPath()};
};

std::string Cp1251(const char* utf8) { return ToCp1251(QString::fromUtf8(utf8)).value_or(std::string()); }

FieldMap SampleValues(bool order) {
  FieldMap values = {
      {"NDOC", "1234"},
      {"DOC_DATE", "05.03.2026"},
      {"VID_PL", Cp1251("электронно")},
      {"SUM_NUMB", "1200-00"},
      {"SUM_TEXT", Cp1251("Одна тысяча двести рублей 00 копеек")},
      {"PLAT_INN", "7701234567"},
      {"PLAT_ACC", "40702810400000001234"},
      {"PLAT_NAME", Cp1251("ООО «Ромашка», г. Москва, ул. Садовая, д. 1")},
      {"BPLT_NAME", Cp1251("ПАО «Первый банк»\r\nг. Москва")},
      {"BPLT_BIC", "044525225"},
      {"BPLT_ACC", "30101810400000000225"},
      {"BPOL_NAME", Cp1251("АО «Второй банк»\r\nг. Санкт-Петербург")},
      {"BPOL_BIC", "044030653"},
      {"BPOL_ACC", "30101810500000000653"},
      {"POLU_INN", "7801234567"},
      {"POLU_ACC", "40702810900000005678"},
      {"POLU_NAME", Cp1251("ЗАО «Василёк»")},
      {"NAZN_PL", "01"},
      {"CODE", "0"},
      {"OCHER", "5"},
      {"NDS_PR", "22"},
      {"NDS", Cp1251("Оплата по счету № 15 от 01.03.2026\r\nВ т.ч. НДС 22% - 216 рублей 39 копеек.")},
  };
  if (order) {
    values.insert({{"SSTATUS", "01"},        {"PLAT_KPP", "770101001"}, {"POLU_KPP", "780101001"},
                   {"SROK", "10.03.2026"},   {"CODBCLAS", "18210102010011000110"},
                   {"CODOKATO", "45000000"}, {"NALPLAT", Cp1251("ТП")},   {"NALPER", Cp1251("МС.02.2026")},
                   {"NDNAL", "0"},           {"DDNAL", "0"}});
  } else {
    values.insert({{"SROC_AR", "5"}, {"SROK_AC", "5"}, {"PLAT_KPP", "770101001"}, {"POLU_KPP", "780101001"},
                   {"USL_OPLAT", Cp1251("Оплата после получения товара")}});
  }
  return values;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 3) {
    std::fprintf(stderr, "usage: form_preview 0401060|0401061 OUT.png [--empty] [--unlocked]\n");
    return 2;
  }
  const bool order = args[1] == QLatin1String(kPaymentOrderId.data(), kPaymentOrderId.size());
  PreviewHost host;
  const DataPlaces places = DataPlaces::OfRunningProgram();
  const BankDirectory directory(std::filesystem::absolute(places.HomeFolder() / "voc"),
                                places.FolderFor(DataKind::BankDirectories), places);
  const CheckSources sources{directory, nullptr, &host.profile};
  std::unique_ptr<FormView> form;
  if (order) form = std::make_unique<PaymentOrderForm>(&host, sources, PrintLayoutsFolder(places));
  else form = std::make_unique<PaymentRequestForm>(&host, sources, PrintLayoutsFolder(places));
  if (!args.contains(QStringLiteral("--empty"))) {
    form->SetFieldMap(SampleValues(order));
    form->UpdateFields(false);
  }
  if (args.contains(QStringLiteral("--unlocked"))) {
    const int toggle = order ? payment_controls::kPayerToggle : payment_controls::kRecipientToggle;
    if (auto* button = form->Control(toggle)) QMetaObject::invokeMethod(button, "click");
  }
  // Texts that do not show whole are named, so a layout fault is seen without the picture.
  int clipped = 0;
  for (QWidget* control : form->Dialog().allWidgets) {
    if (TextFitsControl(control)) continue;
    ++clipped;
    std::fprintf(stderr, "clipped: control %d \"%s\" at %d,%d %dx%d\n", control->property("controlId").toInt(),
                 qPrintable(control->property("text").toString()), control->x(), control->y(), control->width(),
                 control->height());
  }
  form->setWindowTitle(ToQString(form->GetFormTitle()));
  form->resize(form->sizeHint());
  form->show();
  QTimer::singleShot(200, [&] {
    const QPixmap picture = form->grab();
    const bool saved = picture.save(args[2]);
    std::fprintf(stderr, "%dx%d (dpr %.1f) -> %s\n", picture.width(), picture.height(), picture.devicePixelRatio(),
                 saved ? "saved" : "NOT saved");
    app.exit(saved ? (clipped ? 3 : 0) : 1);
  });
  return app.exec();
}
