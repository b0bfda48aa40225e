#include "core/SupportLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include "core/CodePage.h"

namespace fs = std::filesystem;

namespace {

std::optional<fs::path>& ProgramDirectoryStorage() {
  static std::optional<fs::path> directory;
  return directory;
}

fs::path ExecutableDirectory() {
  std::error_code ec;
  const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : executable.parent_path();
}

void PrintToStderr(std::string_view text, std::string_view caption) {
  const std::string line = Cp1251ToUtf8(caption) + ": " + Cp1251ToUtf8(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

MessageHook& HookStorage() {
  static MessageHook hook = PrintToStderr;
  return hook;
}

}  // namespace

bool StdLoad() { return !GetProgramDirectory().empty(); }

void StdUnload() {}

const std::filesystem::path& GetProgramDirectory() {
  auto& directory = ProgramDirectoryStorage();
  if (!directory) directory = ExecutableDirectory();
  return *directory;
}

void SetProgramDirectory(std::filesystem::path directory) { ProgramDirectoryStorage() = std::move(directory); }

std::filesystem::path GetHomeDirectory() {
  const char* home = std::getenv("VYR_HOME");
  if (home != nullptr && *home != '\0') return fs::path(home);
  return GetProgramDirectory();
}

bool GoToHomeDirectory() {
  const fs::path home = GetHomeDirectory();
  if (home.empty()) return false;
  std::error_code ec;
  fs::current_path(home, ec);
  return !ec;
}

void SetMessageHook(MessageHook hook) { HookStorage() = hook ? std::move(hook) : MessageHook(PrintToStderr); }

void ShowMessage(std::string_view text, std::string_view caption) { HookStorage()(text, caption); }

void ReportMemoryShortage() { ShowMessage("Недостаточно памяти"_w, "Morvane Forms - Vocabularies"_w); }
