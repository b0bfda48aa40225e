#pragma once
// A parsed .kym print template: the page, the named fonts, the ruled lines and boxes,
// the fixed captions and the value cells bound to field codes. Every length is in
// millimetres from the top-left corner of the sheet; texts are UTF-8.

#include <set>
#include <string>
#include <string_view>
#include <vector>

struct KymRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  double Right() const { return x + width; }
  double Bottom() const { return y + height; }
  bool operator==(const KymRect&) const = default;
};

enum class KymAlign { Left, Center, Right };
enum class KymVAlign { Top, Middle, Bottom };

// How a stored value is turned into the printed text.
enum class KymFormat {
  Text,  // as stored (line breaks kept)
  Sum,   // "rubles-kopecks" -> "1500-56", whole rubles "1500="
  Date,  // DD.MM.YYYY, zero-padded
};

struct KymPage {
  double width = 210;   // A4 portrait
  double height = 297;
  bool landscape = false;
  // The form area: nothing of the form lies closer to the sheet's edges than these.
  double marginLeft = 0;
  double marginTop = 0;
  double marginRight = 0;
  double marginBottom = 0;
  bool operator==(const KymPage&) const = default;

  KymRect FormArea() const {
    return {marginLeft, marginTop, width - marginLeft - marginRight,
            height - marginTop - marginBottom};
  }
};

struct KymFont {
  std::string id;        // the name texts and cells refer to
  std::string family;    // e.g. "Liberation Sans"
  double size = 9;       // points
  bool bold = false;
  bool italic = false;
  bool operator==(const KymFont&) const = default;
};

struct KymLine {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double width = 0.25;  // pen width
  int sourceLine = 0;
  bool operator==(const KymLine&) const = default;
};

struct KymBox {
  KymRect rect;
  double width = 0.25;
  int sourceLine = 0;
  bool operator==(const KymBox&) const = default;
};

// Text and value cells share their placement and type settings.
struct KymTextStyle {
  int font = 0;  // index into KymLayout::fonts
  KymAlign align = KymAlign::Left;
  KymVAlign valign = KymVAlign::Top;
  double padding = 0.7;  // space kept free inside the cell on every side
  bool wrap = false;
  bool operator==(const KymTextStyle&) const = default;
};

struct KymText {
  KymRect rect;
  KymTextStyle style;
  std::string content;  // "\n" breaks the caption into lines
  std::string ref;      // requisite number of the official form, for checks only
  int sourceLine = 0;
  bool operator==(const KymText&) const = default;
};

struct KymField {
  std::string code;      // field-map code, e.g. PLAT_INN
  std::string fallback;  // code read when `code` is empty or absent
  KymRect rect;
  KymTextStyle style;
  int maxLines = 1;
  bool shrink = true;    // smaller type, down to minSize, until the value fits
  double minSize = 7;    // points
  // Lines spaced by the height of their glyphs instead of the font's line spacing: two
  // lines of digits or capitals fit a row only one line of the font is meant for.
  bool inkPitch = false;
  bool upper = false;
  KymFormat format = KymFormat::Text;
  std::string ref;
  int sourceLine = 0;
  bool operator==(const KymField&) const = default;
};

// A square of dark and light modules (a QR symbol) drawn from a value of rows of '0'
// and '1', one row a line; nothing is drawn without a value or from a malformed one.
struct KymMatrix {
  std::string code;
  KymRect rect;  // the modules fill the largest square in it, at its top-left corner
  int sourceLine = 0;
  bool operator==(const KymMatrix&) const = default;
};

struct KymLayout {
  KymPage page;
  std::vector<KymFont> fonts;
  std::vector<KymLine> lines;
  std::vector<KymBox> boxes;
  std::vector<KymText> texts;
  std::vector<KymField> fields;
  std::vector<KymMatrix> matrices;

  // Every code a value cell or a matrix reads (its own and its fallback).
  std::set<std::string, std::less<>> UsedCodes() const;
  bool operator==(const KymLayout&) const = default;
};
