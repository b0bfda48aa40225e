// The payment order under a dark and a light Fusion palette: values readable in editable
// and read-only fields alike, and the two kinds of field told apart by their background.

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>

#include "gui/form/DialogBuilder.h"
#include "gui/form/PaymentOrderForm.h"
#include "forms/PaymentControls.h"
#include "tests/common/PaletteContrast.h"
#include "tests/gui/form/FormWidgetFixture.h"

namespace {

using namespace payment_controls;

struct PaletteCase {
  const char* name;
  QPalette (*palette)();
};

QPalette LightFusionPalette() { return QApplication::style()->standardPalette(); }

class FormPalette : public ShownForm<PaymentOrderForm>, public ::testing::WithParamInterface<PaletteCase> {
 protected:
  void SetUp() override {
    saved_ = QApplication::palette();
    QApplication::setPalette(GetParam().palette());
    ShownForm<PaymentOrderForm>::SetUp();
  }
  void TearDown() override {
    ShownForm<PaymentOrderForm>::TearDown();
    QApplication::setPalette(saved_);
  }
  // The inside of a control as painted, without its frame.
  SampledText Painted(int id) {
    QWidget* control = Control(id);
    if (!control) return {};
    const QImage image = control->grab().toImage();
    return SampleText(image, image.rect().adjusted(3, 3, -3, -3));
  }
  QPalette saved_;
};

TEST_P(FormPalette, ValuesReadWellAndReadOnlyFieldsStandApart) {
  constexpr int kEditable = 1006;
  const int readOnly = kPayerToggled.front();
  SetText(kEditable, "7707083893");
  SetText(readOnly, "7707083893");
  ASSERT_TRUE(qobject_cast<QLineEdit*>(Control(readOnly))->isReadOnly());
  ASSERT_FALSE(qobject_cast<QLineEdit*>(Control(kEditable))->isReadOnly());

  const SampledText editable = Painted(kEditable);
  const SampledText locked = Painted(readOnly);
  const QPalette palette = QApplication::palette();
  // The backgrounds are the palette's: the fields' Base, and the read-only shade.
  EXPECT_EQ(editable.background.rgb(), palette.color(QPalette::Base).rgb()) << GetParam().name;
  EXPECT_EQ(locked.background.rgb(), ReadOnlyBackground(palette).rgb()) << GetParam().name;
  // Text against its background at least 4.5:1 (WCAG AA) in both kinds of field.
  EXPECT_GE(editable.Contrast(), 4.5) << GetParam().name << " editable field";
  EXPECT_GE(locked.Contrast(), 4.5) << GetParam().name << " read-only field";
  // The two backgrounds differ enough to be seen without looking twice.
  EXPECT_GE(ContrastRatioOf(editable.background, locked.background), 1.25) << GetParam().name;
  std::printf("%s: editable %.2f:1, read-only %.2f:1, backgrounds %.2f:1\n", GetParam().name, editable.Contrast(),
              locked.Contrast(), ContrastRatioOf(editable.background, locked.background));
}

INSTANTIATE_TEST_SUITE_P(Palettes, FormPalette,
                         ::testing::Values(PaletteCase{"dark", DarkFusionPalette}, PaletteCase{"light", LightFusionPalette}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
