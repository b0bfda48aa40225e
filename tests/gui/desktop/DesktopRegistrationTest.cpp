// Registration of .kyd with the desktop: the files it writes, that it writes them only
// when they change, and that it never troubles the start.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/desktop/DesktopRegistration.h"
#include "tests/common/TempFolder.h"

namespace fs = std::filesystem;

namespace {

struct FileStamp {
  ino_t inode;
  long long seconds;
  long long nanoseconds;
  bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const fs::path& file) {
  struct stat info {};
  EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
  return {info.st_ino, static_cast<long long>(info.st_mtim.tv_sec), static_cast<long long>(info.st_mtim.tv_nsec)};
}

class DesktopRegistrationTest : public ::testing::Test {
 protected:
  DesktopRegistration Registration(fs::path program = "/opt/vyr/vyr") {
    DesktopRegistration registration;
    registration.dataHome = folder_ / "share";
    registration.program = std::move(program);
    registration.iconPicture = [] { return std::optional<std::string>("\x89PNG icon"); };
    registration.runTool = [this](std::string_view tool, const fs::path& folder) {
      tools_.emplace_back(std::string(tool), folder);
    };
    return registration;
  }

  fs::path Data(const char* relative) const { return folder_ / "share" / relative; }

  TemporaryFolder folder_;
  std::vector<std::pair<std::string, fs::path>> tools_;
};

TEST_F(DesktopRegistrationTest, TheFirstRunWritesTheMimeTypeTheEntryAndTheIcon) {
  const auto written = RegisterDocumentType(Registration());
  EXPECT_EQ(written.size(), 3u);

  const std::string mime = ReadBytes(Data("mime/packages/vyr.xml"));
  EXPECT_NE(mime.find("<mime-type type=\"application/x-kyd\">"), std::string::npos) << mime;
  EXPECT_NE(mime.find("<glob pattern=\"*.kyd\"/>"), std::string::npos);
  EXPECT_NE(mime.find("<comment>KYD Document</comment>"), std::string::npos);

  EXPECT_EQ(ReadBytes(Data("icons/hicolor/256x256/apps/vyr.png")), "\x89PNG icon");

  const std::string entry = ReadBytes(Data("applications/vyr.desktop"));
  for (const std::string& line : std::vector<std::string>
       {"[Desktop Entry]\n", "\nType=Application\n", "\nName=Ky Платежные документы\n", "\nExec=\"/opt/vyr/vyr\" %f\n",
        "\nMimeType=application/x-kyd;\n", "\nIcon=" + Data("icons/hicolor/256x256/apps/vyr.png").string() + "\n"})
    EXPECT_NE(entry.find(line), std::string::npos) << line << " in\n" << entry;

  EXPECT_EQ(tools_, (std::vector<std::pair<std::string, fs::path>>{{"update-mime-database", Data("mime")},
                                                                     {"update-desktop-database", Data("applications")}}));
}

TEST_F(DesktopRegistrationTest, ASecondRunRewritesNothing) {
  RegisterDocumentType(Registration());
  const fs::path files[] = {Data("mime/packages/vyr.xml"), Data("applications/vyr.desktop"),
                            Data("icons/hicolor/256x256/apps/vyr.png")};
  std::vector<FileStamp> before;
  for (const fs::path& file : files) before.push_back(StampOf(file));
  tools_.clear();

  EXPECT_TRUE(RegisterDocumentType(Registration()).empty());
  std::vector<FileStamp> after;
  for (const fs::path& file : files) after.push_back(StampOf(file));
  EXPECT_EQ(after, before);
  EXPECT_TRUE(tools_.empty()) << "the databases are not rebuilt for nothing";
  std::vector<fs::path> iconFolder;
  for (const auto& entry : fs::directory_iterator(Data("icons/hicolor/256x256/apps"))) iconFolder.push_back(entry.path());
  EXPECT_EQ(iconFolder, std::vector<fs::path>{Data("icons/hicolor/256x256/apps/vyr.png")}) << "nothing is left beside the icon";
}

TEST_F(DesktopRegistrationTest, AMovedProgramRewritesTheEntryOnly) {
  RegisterDocumentType(Registration());
  const FileStamp mime = StampOf(Data("mime/packages/vyr.xml"));
  tools_.clear();

  const auto written = RegisterDocumentType(Registration("/home/user/my programs/vyr"));
  EXPECT_EQ(written, std::vector<fs::path>{Data("applications/vyr.desktop")});
  EXPECT_NE(ReadBytes(Data("applications/vyr.desktop")).find("\nExec=\"/home/user/my programs/vyr\" %f\n"),
            std::string::npos);
  EXPECT_EQ(StampOf(Data("mime/packages/vyr.xml")), mime);
  EXPECT_EQ(tools_, (std::vector<std::pair<std::string, fs::path>>{{"update-desktop-database", Data("applications")}}));
}

TEST_F(DesktopRegistrationTest, AFolderThatCannotBeWrittenIsPassedOverSilently) {
  // A data folder below a plain file cannot be made, whoever runs the test.
  WriteBytes(folder_ / "file", "");
  DesktopRegistration registration = Registration();
  registration.dataHome = folder_ / "file" / "share";
  std::vector<fs::path> written{"not run"};
  EXPECT_NO_THROW(written = RegisterDocumentType(registration));
  EXPECT_TRUE(written.empty());
  EXPECT_TRUE(tools_.empty());
}

TEST_F(DesktopRegistrationTest, WithoutAnIconTheEntryNamesNone) {
  DesktopRegistration registration = Registration();
  registration.iconPicture = [] { return std::optional<std::string>(); };
  RegisterDocumentType(registration);
  EXPECT_EQ(ReadBytes(Data("applications/vyr.desktop")).find("Icon="), std::string::npos);
  EXPECT_FALSE(fs::exists(Data("icons/hicolor/256x256/apps/vyr.png")));
}

TEST(DesktopExecLine, TheProgramPathIsQuotedAndEscaped) {
  struct Case {
    const char* path;
    const char* written;
  };
  const Case cases[] = {
      {"/usr/bin/vyr", R"("/usr/bin/vyr")"},
      {"/opt/my app/vyr", R"("/opt/my app/vyr")"},
      {"/opt/\"q\"/vyr", R"("/opt/\\"q\\"/vyr")"},
      {"/opt/a\\b/vyr", R"("/opt/a\\\\b/vyr")"},
      {"/opt/$HOME`x`/vyr", R"("/opt/\\$HOME\\`x\\`/vyr")"},
      {"/opt/100%/vyr", R"("/opt/100%%/vyr")"},
  };
  for (const Case& c : cases) EXPECT_EQ(QuoteExecArgument(c.path), c.written) << c.path;
}

TEST(DesktopDataFolder, FollowsXdgDataHomeWhenItIsAbsolute) {
  ScopedEnvironment home("HOME", "/home/someone");
  struct Case {
    std::optional<std::string> variable;
    fs::path folder;
  };
  const Case cases[] = {
      {"/data/home", "/data/home"},
      {"relative/share", "/home/someone/.local/share"},
      {"", "/home/someone/.local/share"},
      {std::nullopt, "/home/someone/.local/share"},
  };
  for (const Case& c : cases) {
    ScopedEnvironment data("XDG_DATA_HOME", c.variable);
    EXPECT_EQ(DesktopDataHome(), c.folder) << c.variable.value_or("unset");
  }
}

}  // namespace
