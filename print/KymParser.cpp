#include "print/KymParser.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>
#include <vector>

#include "core/CodePage.h"
#include "core/FileAccess.h"

namespace {

struct Fault {
  std::string message;
};

[[noreturn]] void Fail(std::string message) { throw Fault{std::move(message)}; }

std::string Quoted(std::string_view text) { return "«" + std::string(text) + "»"; }

struct Attribute {
  std::string key;
  std::string value;
  bool used = false;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsKeyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// One statement: a keyword and its key=value attributes. Values may be quoted
// ("..." with \" \\ \n); '#' outside quotes starts a comment.
struct Statement {
  std::string keyword;
  std::vector<Attribute> attributes;
};

std::optional<Statement> Tokenize(std::string_view line) {
  std::size_t pos = 0;
  auto skipBlanks = [&] {
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
  };
  skipBlanks();
  if (pos == line.size() || line[pos] == '#') return std::nullopt;

  Statement statement;
  while (pos < line.size() && !IsBlank(line[pos]) && line[pos] != '#')
    statement.keyword += line[pos++];

  for (;;) {
    skipBlanks();
    if (pos == line.size() || line[pos] == '#') break;
    Attribute attribute;
    while (pos < line.size() && IsKeyChar(line[pos])) attribute.key += line[pos++];
    if (attribute.key.empty()) {
      std::size_t end = pos;
      while (end < line.size() && !IsBlank(line[end])) ++end;
      Fail("ожидается параметр вида имя=значение, а стоит " + Quoted(line.substr(pos, end - pos)));
    }
    if (pos == line.size() || line[pos] != '=')
      Fail("после " + Quoted(attribute.key) + " ожидается «=»");
    ++pos;
    if (pos < line.size() && line[pos] == '"') {
      ++pos;
      bool closed = false;
      while (pos < line.size()) {
        const char c = line[pos++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && pos < line.size()) {
          const char next = line[pos++];
          if (next == 'n') attribute.value += '\n';
          else if (next == '"' || next == '\\') attribute.value += next;
          else Fail(std::string("неизвестная последовательность «\\") + next + "» в кавычках");
        } else {
          attribute.value += c;
        }
      }
      if (!closed) Fail("не закрыта кавычка в значении " + Quoted(attribute.key));
      if (pos < line.size() && !IsBlank(line[pos]) && line[pos] != '#')
        Fail("после закрывающей кавычки ожидается пробел");
    } else {
      while (pos < line.size() && !IsBlank(line[pos]) && line[pos] != '#') {
        if (line[pos] == '"') Fail("кавычка внутри значения " + Quoted(attribute.key));
        attribute.value += line[pos++];
      }
    }
    for (const Attribute& other : statement.attributes)
      if (other.key == attribute.key) Fail("параметр " + Quoted(attribute.key) + " указан дважды");
    statement.attributes.push_back(std::move(attribute));
  }
  return statement;
}

double ParseNumber(std::string_view text, std::string_view key) {
  double value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (!text.empty() && *first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
  if (text.empty() || error != std::errc() || end != last || !std::isfinite(value))
    Fail(Quoted(text) + " — не число (параметр " + Quoted(key) + ")");
  return value;
}

std::string FormatLimit(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// Reads the attributes of one statement; whatever is left unread is an unknown key.
class Reader {
 public:
  explicit Reader(Statement& statement) : statement_(statement) {}

  std::optional<std::string_view> Optional(std::string_view key) {
    for (Attribute& attribute : statement_.attributes)
      if (attribute.key == key) {
        attribute.used = true;
        return attribute.value;
      }
    return std::nullopt;
  }

  std::string_view Required(std::string_view key) {
    auto value = Optional(key);
    if (!value) Fail("у команды " + statement_.keyword + " нет параметра " + Quoted(key));
    return *value;
  }

  double Number(std::string_view key, double min, double max, std::optional<double> def = {}) {
    auto text = def ? Optional(key) : std::optional<std::string_view>(Required(key));
    if (!text) return *def;
    const double value = ParseNumber(*text, key);
    if (value < min || value > max)
      Fail("значение параметра " + Quoted(key) + " должно быть от " + FormatLimit(min) + " до " +
           FormatLimit(max));
    return value;
  }

  bool Flag(std::string_view key, bool def) {
    auto text = Optional(key);
    if (!text) return def;
    if (*text == "yes") return true;
    if (*text == "no") return false;
    Fail("параметр " + Quoted(key) + " принимает значения yes или no");
  }

  template <typename T, std::size_t N>
  T Choice(std::string_view key, const std::array<std::pair<std::string_view, T>, N>& choices,
           T def) {
    auto text = Optional(key);
    if (!text) return def;
    std::string allowed;
    for (const auto& [name, value] : choices) {
      if (*text == name) return value;
      allowed += (allowed.empty() ? "" : ", ") + std::string(name);
    }
    Fail("параметр " + Quoted(key) + " принимает значения " + allowed);
  }

  void Finish() const {
    for (const Attribute& attribute : statement_.attributes)
      if (!attribute.used)
        Fail("у команды " + statement_.keyword + " нет параметра " + Quoted(attribute.key));
  }

 private:
  Statement& statement_;
};

constexpr double kMaxLength = 1000;  // mm; larger than any sheet we print on

constexpr std::array<std::pair<std::string_view, KymAlign>, 3> kAligns{{
    {"left", KymAlign::Left}, {"center", KymAlign::Center}, {"right", KymAlign::Right}}};
constexpr std::array<std::pair<std::string_view, KymVAlign>, 3> kVAligns{{
    {"top", KymVAlign::Top}, {"middle", KymVAlign::Middle}, {"bottom", KymVAlign::Bottom}}};
constexpr std::array<std::pair<std::string_view, KymFormat>, 3> kFormats{{
    {"text", KymFormat::Text}, {"sum", KymFormat::Sum}, {"date", KymFormat::Date}}};

struct PaperSize {
  std::string_view name;
  double width;
  double height;
};
constexpr std::array<PaperSize, 3> kPaperSizes{{{"A3", 297, 420}, {"A4", 210, 297}, {"A5", 148, 210}}};

bool IsFieldCode(std::string_view code) {
  if (code.empty() || code.size() > 255) return false;
  for (char c : code)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

bool IsFontId(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id)
    if (!IsKeyChar(c)) return false;
  return true;
}

class LayoutBuilder {
 public:
  void Apply(Statement& statement) {
    Reader reader(statement);
    const std::string& keyword = statement.keyword;
    if (keyword == "page") Page(reader);
    else if (keyword == "font") Font(reader);
    else if (keyword == "line") Line(reader);
    else if (keyword == "box") Box(reader);
    else if (keyword == "text") Text(reader);
    else if (keyword == "field") Field(reader);
    else if (keyword == "matrix") Matrix(reader);
    else Fail("неизвестная команда " + Quoted(keyword));
    reader.Finish();
  }

  void SetLine(int line) { line_ = line; }
  KymLayout Take() { return std::move(form_); }

 private:
  void Page(Reader& reader) {
    if (pageSeen_) Fail("команда page уже была");
    if (elements_ > 0 || !form_.fonts.empty()) Fail("команда page должна стоять до всех остальных");
    pageSeen_ = true;
    KymPage& page = form_.page;
    if (auto size = reader.Optional("size")) {
      bool found = false;
      for (const PaperSize& paper : kPaperSizes)
        if (*size == paper.name) {
          page.width = paper.width;
          page.height = paper.height;
          found = true;
        }
      if (!found) Fail("неизвестный формат листа " + Quoted(*size) + " (A3, A4 или A5)");
    }
    page.width = reader.Number("width", 50, kMaxLength, page.width);
    page.height = reader.Number("height", 50, kMaxLength, page.height);
    page.landscape = reader.Choice<bool, 2>(
        "orientation", {{{"portrait", false}, {"landscape", true}}}, false);
    if (page.landscape && page.width < page.height) std::swap(page.width, page.height);
    if (auto margins = reader.Optional("margins")) {
      std::array<double, 4> values{};
      std::size_t count = 0;
      std::string_view rest = *margins;
      for (;;) {
        const std::size_t comma = rest.find(',');
        if (count == values.size()) Fail("у параметра «margins» четыре числа: слева, сверху, справа, снизу");
        values[count++] = ParseNumber(rest.substr(0, comma), "margins");
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
      }
      if (count != values.size())
        Fail("у параметра «margins» четыре числа: слева, сверху, справа, снизу");
      for (double value : values)
        if (value < 0 || value > kMaxLength) Fail("поля листа не могут быть отрицательными");
      page.marginLeft = values[0];
      page.marginTop = values[1];
      page.marginRight = values[2];
      page.marginBottom = values[3];
      if (page.marginLeft + page.marginRight >= page.width ||
          page.marginTop + page.marginBottom >= page.height)
        Fail("поля листа не оставляют места для формы");
    }
  }

  void Font(Reader& reader) {
    KymFont font;
    font.id = std::string(reader.Required("id"));
    if (!IsFontId(font.id)) Fail("имя шрифта " + Quoted(font.id) + " — только строчные латинские буквы, цифры и «_»");
    for (const KymFont& other : form_.fonts)
      if (other.id == font.id) Fail("шрифт " + Quoted(font.id) + " уже объявлен");
    font.family = std::string(reader.Required("family"));
    if (font.family.empty()) Fail("не указано семейство шрифта");
    font.size = reader.Number("size", 1, 72);
    font.bold = reader.Choice<bool, 2>("weight", {{{"normal", false}, {"bold", true}}}, false);
    font.italic = reader.Choice<bool, 2>("style", {{{"normal", false}, {"italic", true}}}, false);
    if (form_.fonts.size() >= 64) Fail("слишком много шрифтов (больше 64)");
    form_.fonts.push_back(std::move(font));
  }

  void Line(Reader& reader) {
    KymLine line;
    line.x1 = reader.Number("x1", 0, kMaxLength);
    line.y1 = reader.Number("y1", 0, kMaxLength);
    line.x2 = reader.Number("x2", 0, kMaxLength);
    line.y2 = reader.Number("y2", 0, kMaxLength);
    line.width = reader.Number("width", 0.05, 5, 0.25);
    line.sourceLine = line_;
    InsidePage({std::min(line.x1, line.x2), std::min(line.y1, line.y2), std::abs(line.x2 - line.x1),
                std::abs(line.y2 - line.y1)});
    Count();
    form_.lines.push_back(line);
  }

  void Box(Reader& reader) {
    KymBox box;
    box.rect = Rect(reader);
    box.width = reader.Number("width", 0.05, 5, 0.25);
    box.sourceLine = line_;
    Count();
    form_.boxes.push_back(box);
  }

  void Text(Reader& reader) {
    KymText text;
    text.rect = Rect(reader);
    text.style = Style(reader);
    text.content = std::string(reader.Required("content"));
    text.ref = std::string(reader.Optional("ref").value_or(""));
    text.sourceLine = line_;
    Count();
    form_.texts.push_back(std::move(text));
  }

  void Field(Reader& reader) {
    KymField field;
    field.code = std::string(reader.Required("code"));
    if (!IsFieldCode(field.code))
      Fail("код поля " + Quoted(field.code) + " — только латинские заглавные буквы, цифры и «_»");
    field.fallback = std::string(reader.Optional("fallback").value_or(""));
    if (!field.fallback.empty() && !IsFieldCode(field.fallback))
      Fail("код поля " + Quoted(field.fallback) + " — только латинские заглавные буквы, цифры и «_»");
    field.rect = Rect(reader);
    field.style = Style(reader);
    field.maxLines = static_cast<int>(reader.Number("lines", 1, kKymMaxCellLines, 1));
    field.shrink = reader.Flag("shrink", true);
    field.minSize = reader.Number("minsize", 1, 72,
                                  std::min(kKymDefaultMinValueSize, form_.fonts[field.style.font].size));
    if (field.minSize > form_.fonts[field.style.font].size)
      Fail("«minsize» больше размера шрифта ячейки");
    field.upper = reader.Flag("upper", false);
    field.inkPitch = reader.Choice<bool, 2>("pitch", {{{"font", false}, {"ink", true}}}, false);
    field.format = reader.Choice("format", kFormats, KymFormat::Text);
    field.ref = std::string(reader.Optional("ref").value_or(""));
    field.sourceLine = line_;
    Count();
    form_.fields.push_back(std::move(field));
  }

  void Matrix(Reader& reader) {
    KymMatrix matrix;
    matrix.code = std::string(reader.Required("code"));
    if (!IsFieldCode(matrix.code))
      Fail("код поля " + Quoted(matrix.code) + " — только латинские заглавные буквы, цифры и «_»");
    matrix.rect = Rect(reader);
    matrix.sourceLine = line_;
    Count();
    form_.matrices.push_back(std::move(matrix));
  }

  KymRect Rect(Reader& reader) {
    KymRect rect;
    rect.x = reader.Number("x", 0, kMaxLength);
    rect.y = reader.Number("y", 0, kMaxLength);
    rect.width = reader.Number("w", 0.1, kMaxLength);
    rect.height = reader.Number("h", 0.1, kMaxLength);
    InsidePage(rect);
    return rect;
  }

  KymTextStyle Style(Reader& reader) {
    KymTextStyle style;
    const std::string_view id = reader.Required("font");
    bool found = false;
    for (std::size_t i = 0; i < form_.fonts.size(); ++i)
      if (form_.fonts[i].id == id) {
        style.font = static_cast<int>(i);
        found = true;
      }
    if (!found) Fail("шрифт " + Quoted(id) + " не объявлен");
    style.align = reader.Choice("align", kAligns, KymAlign::Left);
    style.valign = reader.Choice("valign", kVAligns, KymVAlign::Top);
    style.padding = reader.Number("padding", 0, 20, 0.7);
    style.wrap = reader.Flag("wrap", false);
    return style;
  }

  void InsidePage(const KymRect& rect) const {
    const KymPage& page = form_.page;
    if (rect.Right() > page.width + 1e-9 || rect.Bottom() > page.height + 1e-9)
      Fail("элемент выходит за край листа");
  }

  void Count() {
    if (++elements_ > kKymMaxElements)
      Fail("слишком много элементов (больше " + std::to_string(kKymMaxElements) + ")");
  }

  KymLayout form_;
  bool pageSeen_ = false;
  std::size_t elements_ = 0;
  int line_ = 0;
};

std::string TooLargeMessage() { return "шаблон больше " + std::to_string(kKymMaxFileSize / 1024) + " КБ"; }

}  // namespace

KymParseResult ParseKymLayout(std::string_view text) {
  KymParseResult result;
  if (text.size() > kKymMaxFileSize) {
    result.error = TooLargeMessage();
    return result;
  }
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

  LayoutBuilder builder;
  int lineNumber = 0;
  while (!text.empty() || lineNumber == 0) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    try {
      builder.SetLine(lineNumber);
      if (auto statement = Tokenize(line)) builder.Apply(*statement);
    } catch (const Fault& fault) {
      result.errorLine = lineNumber;
      result.error = "строка " + std::to_string(lineNumber) + ": " + fault.message;
      return result;
    }
    if (text.empty()) break;
  }
  result.form = builder.Take();
  return result;
}

KymParseResult LoadKymLayout(const std::filesystem::path& path) {
  std::string text;
  return LoadKymLayout(path, {}, nullptr, text);
}

KymParseResult LoadKymLayout(const std::filesystem::path& path, std::string_view knownText,
                               const KymLayout* known, std::string& text) {
  KymParseResult result;
  std::error_code failure;
  text.clear();
  // One byte over the limit is read, so that the parser names the limit itself.
  std::optional<std::string> read = ReadWholeFile(path, failure, kKymMaxFileSize);
  if (!read && failure == FileAccessError::TooLarge) {
    result.error = path.filename().string() + ", " + TooLargeMessage();
    return result;
  }
  if (!read) {
    result.error = "не удалось открыть шаблон печати " + path.string() + ": " + Cp1251ToUtf8(FileErrorReason(failure));
    return result;
  }
  text = std::move(*read);
  if (known != nullptr && text == knownText) {
    result.form = *known;
    return result;
  }
  result = ParseKymLayout(text);
  // A template that draws nothing would print blank sheets that look like a success.
  if (result.Ok() && result.form->lines.empty() && result.form->boxes.empty() && result.form->texts.empty() &&
      result.form->fields.empty()) {
    result.form.reset();
    result.error = "шаблон пуст: в нем нет ни линий, ни рамок, ни надписей, ни полей";
  }
  if (!result.Ok()) result.error = path.filename().string() + ", " + result.error;
  return result;
}
