#include "core/SupportLibrary.h"

#include <cstdio>
#include <string>

#include "core/CodePage.h"

namespace {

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

void SetMessageHook(MessageHook hook) { HookStorage() = hook ? std::move(hook) : MessageHook(PrintToStderr); }

void ShowMessage(std::string_view text, std::string_view caption) { HookStorage()(text, caption); }

void ReportMemoryShortage() { ShowMessage("Недостаточно памяти"_w, "Morvane Forms - Vocabularies"_w); }
