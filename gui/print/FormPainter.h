#pragma once
// Paints one copy of a parsed template with its values onto a page. Values never leave
// their cells: long ones wrap (where the cell allows), overlong ones are set in smaller
// type, and only what still does not fit at the smallest size is cut with "…". Matrices
// are drawn as filled squares from their values' rows of modules.

#include <QGlyphRun>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <map>
#include <utility>
#include <string>
#include <vector>

#include "print/KymLayout.h"

class QPaintDevice;
class QPainter;

// Field code -> value (UTF-8 already decoded).
using PrintValues = std::map<std::string, QString, std::less<>>;

// Where a value cell's text went, in millimetres from the sheet's corner.
struct PlacedValue {
  std::string code;
  QRectF cell;
  QRectF text;          // bounding box of the printed lines; empty when nothing printed
  QString printed;      // the printed lines joined by "\n"
  double pointSize = 0;
  int lineCount = 0;
  bool cut = false;     // did not fit even at the smallest size
};

// A copy of the form laid out for one device resolution: every text fitted and shaped, so
// that any number of copies are drawn from it without measuring anything again. The
// glyphs of one font and size are gathered into one run (device units from the sheet's
// corner), so a page holds one text object per font and not one per line.
struct FormLayout {
  int dpiX = 0;
  int dpiY = 0;
  QList<QGlyphRun> captionRuns;
  QList<QGlyphRun> valueRuns;
  std::vector<QPainterPath> matrices;  // the dark modules of each matrix with a value
  std::vector<PlacedValue> values;    // where every value cell's text went
  std::vector<PlacedValue> captions;  // the same for the fixed texts (with an empty code)

  bool FitsDevice(const QPaintDevice& device) const;
};

// Value texts fitted before, by value cell (its number in the template) and text, with
// their glyphs in place: the next documents of the same template for the same device fit
// only the texts that differ.
struct FittedValue {
  PlacedValue placed;
  QList<QGlyphRun> runs;
};
using FittedValues = std::map<std::pair<std::size_t, QString>, FittedValue>;

class FormPainter {
 public:
  explicit FormPainter(const KymLayout& form) : form_(form) {}

  // Fits and shapes every caption and value for the device; its resolution sets the
  // millimetre scale. The captions are taken from `captionsOf` when it was laid out for
  // the same resolution (they do not depend on the values); `fitted`, when given, holds the
  // values fitted for this template and resolution before, and receives the new ones.
  FormLayout Layout(QPaintDevice* device, const PrintValues& values, const FormLayout* captionsOf = nullptr,
                    FittedValues* fitted = nullptr) const;
  // Paints one copy of the layout on the painter's page.
  void Draw(QPainter& painter, const FormLayout& layout) const;

  // Both at once: returns where every value cell's text went; `captions`, when given,
  // receives the same for the fixed texts (with an empty code).
  std::vector<PlacedValue> Paint(QPainter& painter, const PrintValues& values,
                                 std::vector<PlacedValue>* captions = nullptr) const;

 private:
  const KymLayout& form_;
};
