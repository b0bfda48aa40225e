#include "gui/form/DialogLayout.h"

#include <QFile>
#include <QHash>

#include <set>

namespace {

struct Token {
  QString text;
  bool quoted = false;
};

// Splits a line into words and "quoted texts" ("" inside quotes stands for one quote).
// Returns false on an unterminated quote.
bool Tokenize(const QString& line, std::vector<Token>& tokens) {
  qsizetype i = 0;
  const qsizetype n = line.size();
  while (i < n) {
    if (line[i].isSpace()) {
      ++i;
      continue;
    }
    Token token;
    if (line[i] == QLatin1Char('"')) {
      token.quoted = true;
      ++i;
      bool closed = false;
      while (i < n) {
        if (line[i] == QLatin1Char('"')) {
          if (i + 1 < n && line[i + 1] == QLatin1Char('"')) {
            token.text += QLatin1Char('"');
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        token.text += line[i++];
      }
      if (!closed) return false;
    } else {
      while (i < n && !line[i].isSpace() && line[i] != QLatin1Char('"')) token.text += line[i++];
    }
    tokens.push_back(std::move(token));
  }
  return true;
}

const QHash<QString, ControlKind>& ControlKindsByKeyword() {
  static const QHash<QString, ControlKind> kinds = {
      {QStringLiteral("EDIT"), ControlKind::Edit},
      {QStringLiteral("DROPLIST"), ControlKind::DropDownList},
      {QStringLiteral("COMBO"), ControlKind::ComboBox},
      {QStringLiteral("CHECKBOX"), ControlKind::CheckBox},
      {QStringLiteral("BUTTON"), ControlKind::PushButton},
      {QStringLiteral("LABEL"), ControlKind::Label},
      {QStringLiteral("GROUPBOX"), ControlKind::GroupBox},
      {QStringLiteral("LIST"), ControlKind::List},
      {QStringLiteral("ICON"), ControlKind::Icon},
  };
  return kinds;
}

const QHash<QString, ControlStyle>& StylesByKeyword() {
  static const QHash<QString, ControlStyle> styles = {
      {QStringLiteral("DIGITS"), kStyleDigitsOnly},   {QStringLiteral("READONLY"), kStyleReadOnly},
      {QStringLiteral("MULTILINE"), kStyleMultiLine}, {QStringLiteral("NOTAB"), kStyleNoTabStop},
      {QStringLiteral("RIGHT"), kStyleAlignRight},    {QStringLiteral("CENTER"), kStyleAlignCenter},
  };
  return styles;
}

std::optional<int> ToInt(const Token& token) {
  if (token.quoted) return std::nullopt;
  bool ok = false;
  const int value = token.text.toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

class Parser {
 public:
  DialogLayoutResult Parse(const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype number = 0; number < lines.size(); ++number) {
      lineNumber_ = static_cast<int>(number + 1);
      std::vector<Token> tokens;
      if (!Tokenize(lines[number], tokens)) return Fail(QStringLiteral("unterminated quoted text"));
      if (tokens.empty() || (!tokens[0].quoted && tokens[0].text.startsWith(QStringLiteral("//"))))
        continue;
      if (!ParseLine(tokens)) return {std::nullopt, error_};
    }
    lineNumber_ = static_cast<int>(lines.size());
    if (!dialog_) return Fail(QStringLiteral("no DIALOG line"));
    return {std::move(dialog_), {}};
  }

 private:
  DialogLayoutResult Fail(const QString& message) {
    Error(message);
    return {std::nullopt, error_};
  }
  bool Error(const QString& message) {
    error_ = QStringLiteral("line %1: %2").arg(lineNumber_).arg(message);
    return false;
  }

  bool ParseLine(const std::vector<Token>& tokens) {
    const QString& keyword = tokens[0].text;
    if (tokens[0].quoted) return Error(QStringLiteral("a line must start with a keyword"));
    if (keyword == QLatin1String("DIALOG")) return ParseDialog(tokens);
    if (!dialog_) return Error(QStringLiteral("the DIALOG line must come first"));
    if (keyword == QLatin1String("FONT")) return ParseFont(tokens);
    if (keyword == QLatin1String("ITEMS")) return ParseItems(tokens);
    const auto kind = ControlKindsByKeyword().find(keyword);
    if (kind == ControlKindsByKeyword().end())
      return Error(QStringLiteral("unknown keyword %1").arg(keyword));
    return ParseControl(*kind, tokens);
  }

  bool ParseDialog(const std::vector<Token>& tokens) {
    if (dialog_) return Error(QStringLiteral("a second DIALOG line"));
    if (tokens.size() < 4 || tokens.size() > 5) return Error(QStringLiteral("DIALOG id width height [\"caption\"]"));
    const auto id = ToInt(tokens[1]), width = ToInt(tokens[2]), height = ToInt(tokens[3]);
    if (!id || !width || !height || *width <= 0 || *height <= 0)
      return Error(QStringLiteral("DIALOG needs a numeric id and a positive size"));
    dialog_.emplace();
    dialog_->id = *id;
    dialog_->size = QSize(*width, *height);
    if (tokens.size() == 5) {
      if (!tokens[4].quoted) return Error(QStringLiteral("the caption must be quoted"));
      dialog_->caption = tokens[4].text;
    }
    return true;
  }

  bool ParseFont(const std::vector<Token>& tokens) {
    const auto points = tokens.size() == 3 ? ToInt(tokens[1]) : std::nullopt;
    if (!points || *points <= 0 || !tokens[2].quoted) return Error(QStringLiteral("FONT points \"family\""));
    dialog_->fontPointSize = *points;
    dialog_->fontFamily = tokens[2].text;
    return true;
  }

  bool ParseItems(const std::vector<Token>& tokens) {
    if (tokens.size() < 2 || tokens[1].quoted) return Error(QStringLiteral("ITEMS name \"item\" ..."));
    QStringList items;
    for (std::size_t i = 2; i < tokens.size(); ++i) {
      if (!tokens[i].quoted) return Error(QStringLiteral("list items must be quoted"));
      items << tokens[i].text;
    }
    if (itemLists_.contains(tokens[1].text))
      return Error(QStringLiteral("item list %1 is defined twice").arg(tokens[1].text));
    itemLists_.insert(tokens[1].text, items);
    return true;
  }

  bool ParseControl(ControlKind kind, const std::vector<Token>& tokens) {
    if (tokens.size() < 6) return Error(QStringLiteral("a control needs id x y width height"));
    int numbers[5];
    for (int i = 0; i < 5; ++i) {
      const auto value = ToInt(tokens[static_cast<std::size_t>(i) + 1]);
      if (!value) return Error(QStringLiteral("%1 is not a number").arg(tokens[static_cast<std::size_t>(i) + 1].text));
      numbers[i] = *value;
    }
    ControlLayout control;
    control.kind = kind;
    control.id = numbers[0];
    control.rect = QRect(numbers[1], numbers[2], numbers[3], numbers[4]);
    if (control.rect.width() <= 0 || control.rect.height() <= 0)
      return Error(QStringLiteral("control %1 has no size").arg(control.id));
    if (control.rect.x() < 0 || control.rect.y() < 0 ||
        control.rect.x() + control.rect.width() > dialog_->size.width() ||
        control.rect.y() + control.rect.height() > dialog_->size.height())
      return Error(QStringLiteral("control %1 lies outside the dialog").arg(control.id));
    if (control.id != kStaticControlId && !ids_.insert(control.id).second)
      return Error(QStringLiteral("control id %1 is used twice").arg(control.id));

    std::size_t next = 6;
    if (next < tokens.size() && tokens[next].quoted) control.text = tokens[next++].text;
    if (kind == ControlKind::Icon && !control.text.isEmpty()) return Error(QStringLiteral("an ICON has no text"));
    for (; next < tokens.size(); ++next) {
      const Token& token = tokens[next];
      if (token.quoted) return Error(QStringLiteral("only one text per control"));
      if (token.text.startsWith(QStringLiteral("ITEMS="))) {
        const QString name = token.text.mid(6);
        if (!itemLists_.contains(name)) return Error(QStringLiteral("unknown item list %1").arg(name));
        if (kind != ControlKind::DropDownList && kind != ControlKind::ComboBox)
          return Error(QStringLiteral("ITEMS= belongs to a DROPLIST or a COMBO"));
        control.items = itemLists_.value(name);
        continue;
      }
      const auto style = StylesByKeyword().find(token.text);
      if (style == StylesByKeyword().end()) return Error(QStringLiteral("unknown style %1").arg(token.text));
      control.style |= *style;
    }
    dialog_->controls.push_back(std::move(control));
    return true;
  }

  std::optional<DialogLayout> dialog_;
  QHash<QString, QStringList> itemLists_;
  std::set<int> ids_;
  int lineNumber_ = 0;
  QString error_;
};

}  // namespace

bool ControlLayout::TakesFocus() const {
  if (Has(kStyleNoTabStop)) return false;
  return kind != ControlKind::Label && kind != ControlKind::GroupBox && kind != ControlKind::Icon;
}

const ControlLayout* DialogLayout::FindControl(int controlId) const {
  for (const ControlLayout& control : controls)
    if (control.id == controlId) return &control;
  return nullptr;
}

DialogLayoutResult ParseDialogLayout(const QString& text) { return Parser().Parse(text); }

// The templates are compiled into this static library; naming the resource here keeps
// the linker from dropping it.
static void InitDialogResources() { Q_INIT_RESOURCE(vyr_dialogs); }

DialogLayoutResult LoadDialogLayout(int templateId) {
  static const bool initialised = (InitDialogResources(), true);
  (void)initialised;
  QFile file(QStringLiteral(":/dialogs/%1.dlg").arg(templateId));
  if (!file.open(QIODevice::ReadOnly))
    return {std::nullopt, QStringLiteral("dialog template %1 is not compiled in").arg(templateId)};
  DialogLayoutResult result = ParseDialogLayout(QString::fromUtf8(file.readAll()));
  if (result.dialog && result.dialog->id != templateId)
    return {std::nullopt, QStringLiteral("dialog template %1 names itself %2").arg(templateId).arg(result.dialog->id)};
  return result;
}
