#pragma once
// Paints one copy of a parsed template with its values onto a page. Values never leave
// their cells: long ones wrap (where the cell allows), overlong ones are set in smaller
// type, and only what still does not fit at the smallest size is cut with "…". Matrices
// are drawn as filled squares from their values' rows of modules.

#include <QRectF>
#include <QString>

#include <map>
#include <string>
#include <vector>

#include "KymTemplate.h"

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

class FormPainter {
 public:
  explicit FormPainter(const KymTemplate& form) : form_(form) {}

  // The painter's device is the sheet; its resolution sets the millimetre scale.
  // Returns where every value cell's text went; `captions`, when given, receives the
  // same for the fixed texts (with an empty code).
  std::vector<PlacedValue> Paint(QPainter& painter, const PrintValues& values,
                                 std::vector<PlacedValue>* captions = nullptr) const;

 private:
  const KymTemplate& form_;
};
