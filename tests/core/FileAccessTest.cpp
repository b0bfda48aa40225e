#include "core/FileAccess.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tests/common/TempFolder.h"
#include "tests/common/TestText.h"

namespace fs = std::filesystem;

namespace {

std::error_code Errno(int code) { return {code, std::generic_category()}; }

// A folder of its own for each test; write rights taken away by a test are given back
// so that the folder can be removed.
class FileAccessOnDisk : public ::testing::Test {
 protected:
  void TearDown() override {
    std::error_code ec;
    fs::permissions(folder_.Path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  // Every name in the folder: a replace must leave no temporary file behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.Path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TemporaryFolder folder_;
};

// Restores the file-size limit and the signal it raises when the test ends.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

// Sets the process's umask for the length of a test.
class Umask {
 public:
  explicit Umask(mode_t mask) : old_(::umask(mask)) {}
  ~Umask() { ::umask(old_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t old_;
};

TEST_F(FileAccessOnDisk, ReplaceCreatesAMissingFileWithTheBytesAndTheUmasksRights) {
  const fs::path file = folder_ / "new.kyd";
  const std::string bytes("ID\t0401060\n\0\xC0\xFF", 14);
  std::error_code error = Errno(EIO);
  {
    const Umask mask(027);
    error = ReplaceFileContents(file, bytes);
  }
  EXPECT_FALSE(error) << error.message();
  EXPECT_EQ(ReadBytes(file), bytes);
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Names(), std::vector<std::string>{"new.kyd"});
}

TEST_F(FileAccessOnDisk, ReplaceWithNoBytesLeavesAnEmptyFile) {
  const fs::path file = folder_ / "doc.kyd";
  WriteBytes(file, "old contents");
  EXPECT_FALSE(ReplaceFileContents(file, ""));
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(fs::file_size(file), 0u);
}

TEST_F(FileAccessOnDisk, ReplaceDropsALongerOldContentEntirelyAndKeepsItsPermissions) {
  const fs::path file = folder_ / "doc.kyd";
  WriteBytes(file, std::string(10000, 'x'));
  const fs::perms rights = fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read;
  fs::permissions(file, rights);
  ASSERT_FALSE(ReplaceFileContents(file, "short"));
  EXPECT_EQ(ReadBytes(file), "short");
  EXPECT_EQ(fs::status(file).permissions(), rights);
  EXPECT_EQ(Names(), std::vector<std::string>{"doc.kyd"});
}

TEST_F(FileAccessOnDisk, ReplaceThroughASymbolicLinkWritesTheLinkedFileInItsOwnFolder) {
  fs::create_directory(folder_ / "real");
  fs::create_directory(folder_ / "links");
  const fs::path real = folder_ / "real" / "doc.kyd";
  const fs::path link = folder_ / "links" / "doc.kyd";
  WriteBytes(real, "old");
  fs::create_symlink("../real/doc.kyd", link);
  ASSERT_FALSE(ReplaceFileContents(link, "new"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadBytes(real), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "real"), fs::directory_iterator()), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "links"), fs::directory_iterator()), 1);
}

TEST_F(FileAccessOnDisk, ReplaceThatRunsOutOfRoomKeepsTheOldFileAndLeavesNoTemporaryFile) {
  const fs::path file = folder_ / "doc.kyd";
  WriteBytes(file, "old");
  std::error_code error;
  {
    const FileSizeLimit limit(4096);
    error = ReplaceFileContents(file, std::string(64 * 1024, 'a'));
  }
  EXPECT_EQ(error, Errno(EFBIG));
  EXPECT_EQ(ReadBytes(file), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"doc.kyd"});
}

TEST_F(FileAccessOnDisk, ReplaceInAFolderWithoutWriteRightsKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  const fs::path file = folder_ / "doc.kyd";
  WriteBytes(file, "old");
  fs::permissions(folder_.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(ReplaceFileContents(file, "new"), Errno(EACCES));
  EXPECT_EQ(ReadBytes(file), "old");
}

TEST_F(FileAccessOnDisk, ReplacingAFolderFailsAndLeavesItAndNoTemporaryFile) {
  const fs::path target = folder_ / "doc.kyd";
  fs::create_directory(target);
  WriteBytes(target / "inside", "kept");
  EXPECT_EQ(ReplaceFileContents(target, "new"), Errno(EISDIR));
  EXPECT_EQ(ReadBytes(target / "inside"), "kept");
  EXPECT_EQ(Names(), std::vector<std::string>{"doc.kyd"});
}

TEST_F(FileAccessOnDisk, ReplaceInAMissingFolderFailsWithoutCreatingIt) {
  const fs::path file = folder_ / "missing" / "doc.kyd";
  EXPECT_EQ(ReplaceFileContents(file, "new"), Errno(ENOENT));
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

TEST_F(FileAccessOnDisk, ReadGivesEveryByteOfAFileLargerThanOneBuffer) {
  const fs::path file = folder_ / "large.kyd";
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 7);
  WriteBytes(file, bytes);
  std::error_code error = Errno(EIO);
  const auto read = ReadWholeFile(file, error);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, bytes);
  EXPECT_FALSE(error);
}

TEST_F(FileAccessOnDisk, ReadOfAnEmptyFileGivesAnEmptyTextNotAFailure) {
  const fs::path file = folder_ / "empty.kyd";
  WriteBytes(file, "");
  std::error_code error = Errno(EIO);
  const auto read = ReadWholeFile(file, error);
  ASSERT_TRUE(read.has_value());
  EXPECT_TRUE(read->empty());
  EXPECT_FALSE(error);
}

TEST_F(FileAccessOnDisk, AMappedReadGivesTheBytesAndTheSizeOfAFileCutShortSince) {
  const fs::path file = folder_ / "large.dbf";
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 7);
  WriteBytes(file, bytes);
  std::error_code error = Errno(EIO);
  const auto mapped = MapWholeFile(file, error);
  ASSERT_TRUE(mapped.has_value()) << error.message();
  EXPECT_FALSE(error);
  EXPECT_EQ(mapped->Bytes(), bytes);
  EXPECT_EQ(mapped->CurrentSize(), bytes.size());
  fs::resize_file(file, 1000);
  EXPECT_EQ(mapped->CurrentSize(), 1000u);
  fs::resize_file(file, 300000);
  EXPECT_EQ(mapped->CurrentSize(), bytes.size()) << "never more than was mapped";

  WriteBytes(folder_ / "empty.dbf", "");
  const auto empty = MapWholeFile(folder_ / "empty.dbf", error);
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->Bytes().empty());
  EXPECT_FALSE(MapWholeFile(file, error, 299999).has_value());
  EXPECT_EQ(error, make_error_code(FileAccessError::TooLarge));
}

TEST_F(FileAccessOnDisk, ReadOfAMissingFileOrAFolderGivesNothingAndTheReason) {
  struct Case {
    fs::path file;
    int reason;
  };
  const Case cases[] = {
      {folder_ / "none.kyd", ENOENT},
      {folder_ / "none" / "doc.kyd", ENOENT},
      {folder_.Path(), EISDIR},
  };
  for (const auto& c : cases) {
    std::error_code error;
    EXPECT_FALSE(ReadWholeFile(c.file, error).has_value()) << c.file;
    EXPECT_EQ(error, Errno(c.reason)) << c.file;
  }
}

TEST_F(FileAccessOnDisk, AnUnusedNameIsTheWantedOneOrTheFirstFreeNumberedOne) {
  const auto wanted = folder_ / "печать.pdf";
  EXPECT_EQ(UnusedFileName(wanted), wanted);
  ASSERT_FALSE(ReplaceFileContents(wanted, "1"));
  EXPECT_EQ(UnusedFileName(wanted), folder_ / "печать (2).pdf");
  ASSERT_FALSE(ReplaceFileContents(folder_ / "печать (2).pdf", "2"));
  ASSERT_FALSE(ReplaceFileContents(folder_ / "печать (4).pdf", "4"));
  EXPECT_EQ(UnusedFileName(wanted), folder_ / "печать (3).pdf");
  EXPECT_EQ(UnusedFileName(folder_ / "no-extension"), folder_ / "no-extension");
}

TEST(FileErrorMessage, NamesTheActionTheFileAndTheReasonInRussian) {
  struct Case {
    int code;
    const char* reason;  // UTF-8
  };
  const Case cases[] = {
      {EACCES, "нет прав доступа"},
      {EPERM, "нет прав доступа"},
      {EROFS, "файловая система доступна только для чтения"},
      {ENOSPC, "нет места на диске"},
      {EDQUOT, "превышена дисковая квота"},
      {EFBIG, "файл слишком велик"},
      {ENOENT, "файл или папка не найдены"},
      {ENOTDIR, "путь не ведет в папку"},
      {EISDIR, "это папка, а не файл"},
      {EIO, "ошибка ввода-вывода"},
  };
  const fs::path file = "/home/бухгалтер/платеж 12.kyd";
  for (const auto& c : cases)
    EXPECT_EQ(U(FileErrorMessage(W("записать"), file, Errno(c.code))),
              std::string("Не удалось записать файл «/home/бухгалтер/платеж 12.kyd»: ") + c.reason)
        << c.code;
}

TEST(FileErrorMessage, GivesTheSystemsWordingForAReasonWithoutOwnText) {
  const std::error_code busy = Errno(EBUSY);
  EXPECT_EQ(FileErrorMessage(W("прочитать"), "/tmp/doc.kyd", busy),
            W("Не удалось прочитать файл «/tmp/doc.kyd»: ") + busy.message());
}

TEST(FileErrorMessage, ShowsBytesThatAreNotUtf8AsEscapesAndOnlyTheFileNameWhenItsFolderCannotBeSpelled) {
  struct Case {
    const char* file;
    const char* shown;  // UTF-8
  };
  const Case cases[] = {
      {"/home/用户/doc.kyd", "doc.kyd"},
      {"/home/user/文件.kyd", ""},
      {"/home/user/\xFF.kyd", "/home/user/\\xFF.kyd"},
      {"/home/\xC0\xAF/\xED\xA0\x80.kyd", "/home/\\xC0\\xAF/\\xED\\xA0\\x80.kyd"},
      {"/home/用户/\xFF.kyd", "\\xFF.kyd"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(U(FileErrorMessage(W("записать"), c.file, Errno(EACCES))),
              std::string("Не удалось записать файл «") + c.shown + "»: нет прав доступа")
        << c.file;
}

}  // namespace
