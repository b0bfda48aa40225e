#include "CommandIcons.h"

QIcon CommandIcon(std::string_view themeName) {
  return QIcon::fromTheme(QString::fromUtf8(themeName.data(), static_cast<qsizetype>(themeName.size())));
}
QIcon ProgramIcon() { return QIcon(); }
