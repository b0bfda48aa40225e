#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "store/DocumentFile.h"
#include "fuzz/store/DocumentReaderFuzzBody.h"
#include "tests/common/TempFolder.h"
#include "tests/common/TestText.h"

namespace fs = std::filesystem;

namespace {

std::string Written(std::string_view formId, const FieldMap& fields) {
  std::ostringstream out;
  WriteDocumentFile(out, formId, fields);
  return out.str();
}

DocumentContent Read(const std::string& bytes) {
  std::istringstream in(bytes);
  return ReadDocumentFile(in);
}

// Binary mode keeps the bytes as they are on disk. A file that can't be opened yields an empty
// string rather than an error, so a comparison with expected content fails instead.
std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
// before the next line of a test reads it. Existing content is replaced.
void PutFile(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// The values hold no TAB and no line break, because the writer changes those; everything else must
// survive, even an empty code, an empty value and bytes that aren't text.
TEST(DocumentFile, WrittenDocumentReadsBackWithEveryField) {
  const FieldMap fields{
      {"NDOC", "17"},
      {"PLAT_NAME", W("ООО «Ромашка», ё и Ё")},
      {"NDS", W("Оплата по счету № 5")},
      {"NDS_PR", ""},
      {"SUM_NUMB", "1500-00"},
      {"", ""},
      {"UNKNOWN_TO_THE_FORM", "\xFF\x80\x01"},
  };
  const DocumentContent read = Read(Written("0401060", fields));
  EXPECT_EQ(read.formId, "0401060");
  EXPECT_EQ(read.fields, fields);
}

// The fields are put in out of order, so the expected text shows that the output follows the codes
// and not the insertion. NDS comes before NDS_PR because a prefix sorts first.
TEST(DocumentFile, WritesTheHeaderThenOneLinePerFieldInCodeOrder) {
  FieldMap fields;
  fields["SUM_TEXT"] = "t";
  fields["NDS_PR"] = "22";
  fields["SUM_NUMB"] = "n";
  fields["NDS"] = W("В т.ч. НДС");
  fields["BPLT_BIC"] = "";
  EXPECT_EQ(U(Written("0401061", fields)),
            "ID\t0401061\n"
            "BPLT_BIC\t\n"
            "NDS\tВ т.ч. НДС\n"
            "NDS_PR\t22\n"
            "SUM_NUMB\tn\n"
            "SUM_TEXT\tt\n");
}

// CR LF counts as one break, while LF CR counts as two. So "a\r\n\r\nb" holds two breaks and gives
// two spaces, and "a\n\rb" gives two as well.
TEST(DocumentFile, WritesLineBreaksAndTabsOfAValueAsOneSpaceEach) {
  const struct {
    const char* value;
    const char* line;
  } cases[] = {
      {"one\r\ntwo", "one two"},     {"one\ntwo", "one two"},    {"one\rtwo", "one two"},
      {"one\ttwo", "one two"},       {"a\r\n\r\nb", "a  b"},     {"a\n\rb", "a  b"},
      {"\r\n", " "},                 {"end\r", "end "},          {"\tstart", " start"},
      {"no breaks", "no breaks"},
  };
  for (const auto& c : cases) {
    const std::string bytes = Written("0401060", {{"NDS", c.value}});
    EXPECT_EQ(bytes, std::string("ID\t0401060\nNDS\t") + c.line + "\n") << c.value;
    EXPECT_EQ(FieldValue(Read(bytes).fields, "NDS"), c.line);
  }
}

// The identifier goes through the same replacement as a value. Otherwise "0401060\nNDOC\t5" would
// end the header early and read back as a document with the field NDOC = 5.
TEST(DocumentFile, WritesLineBreaksAndTabsOfTheIdentifierAsSpacesSoTheHeaderStaysOneLine) {
  const struct {
    std::string formId;
    const char* header;
  } cases[] = {
      {"0401060", "ID\t0401060\n"},
      {"0401060\r", "ID\t0401060 \n"},
      {"04\r01060", "ID\t04 01060\n"},
      {"0401061\tx", "ID\t0401061 x\n"},
      {"0401060\nNDOC\t5", "ID\t0401060 NDOC 5\n"},
      {"", "ID\t\n"},
  };
  for (const auto& c : cases) {
    const std::string bytes = Written(c.formId, {});
    EXPECT_EQ(bytes, c.header);
    // An empty field map proves that nothing from the identifier slipped into a line of its own.
    EXPECT_TRUE(Read(bytes).fields.empty()) << bytes;
  }
}

// The table fixes the reader's rules. The first line is the header whatever its key, and the
// identifier is what follows its first TAB, or empty without a TAB. A later line without a TAB is
// a code with an empty value, and the last of two equal codes wins. CR is dropped only right
// before LF, so a CR at the very end of the file stays in the value.
TEST(DocumentFile, ReadsAnyLayoutOfLines) {
  const struct {
    const char* name;
    // A std::string rather than a pointer, since the last case contains NUL bytes that would cut a
    // C string short; its 13 is the full length with both NULs counted.
    std::string bytes;
    std::string formId;
    FieldMap fields;
  } cases[] = {
      {"empty file", "", "", {}},
      {"header only, no line end", "ID\t0401060", "0401060", {}},
      {"header only", "ID\t0401060\n", "0401060", {}},
      {"header with another key", "XY\t0401061\n", "0401061", {}},
      {"header without TAB", "0401061\nNDOC\t5\n", "", {{"NDOC", "5"}}},
      {"header with two TABs", "ID\t0401061\tx\n", "0401061\tx", {}},
      {"CR LF line ends", "ID\t0401060\r\nNDOC\t5\r\nNDS\tx\r\n", "0401060", {{"NDOC", "5"}, {"NDS", "x"}}},
      {"value with a second TAB", "ID\t1\nNDS\ta\tb\n", "1", {{"NDS", "a\tb"}}},
      {"line without TAB", "ID\t1\nCODE\n", "1", {{"CODE", ""}}},
      {"empty line", "ID\t1\n\nNDOC\t5\n", "1", {{"", ""}, {"NDOC", "5"}}},
      {"code twice", "ID\t1\nNDOC\t5\nNDOC\t6\n", "1", {{"NDOC", "6"}}},
      {"lone CR inside a value", "ID\t1\nNDS\tx\ry\n", "1", {{"NDS", "x\ry"}}},
      {"last line without line end", "ID\t1\nNDS\tlast", "1", {{"NDS", "last"}}},
      {"CR at the very end", "ID\t1\nNDS\tv\r", "1", {{"NDS", "v\r"}}},
      {"NUL bytes", std::string("ID\t1\nN\0S\tv\0w\n", 13), "1", {{std::string("N\0S", 3), std::string("v\0w", 3)}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DocumentContent read = Read(c.bytes);
    EXPECT_EQ(read.formId, c.formId);
    EXPECT_EQ(read.fields, c.fields);
  }
}

TEST(DocumentFile, ReadsACrLfFileLikeTheSameFileWithLfLineEnds) {
  const std::string lf = Written("0401060", {{"NDOC", "1"}, {"NDS", W("Назначение")}, {"SROK", ""}});
  std::string crlf;
  // Turns each LF into CR LF and copies other characters unchanged. The empty SROK matters here:
  // its line ends in TAB CR LF, and the CR must not become its value.
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(Read(crlf), Read(lf));
}

// An empty line reads as an empty code with an empty value, and the writer puts a TAB on each
// field line. Such a file therefore keeps its content but not its exact bytes.
TEST(DocumentFile, WritesAnEmptyCodeBackAsALineHoldingOnlyATab) {
  const DocumentContent read = Read("ID\t0401060\n\nNDOC\t5\n");
  EXPECT_EQ(Written(read.formId, read.fields), "ID\t0401060\n\t\nNDOC\t5\n");
}

TEST(DocumentFile, ReadingArbitraryBytesKeepsLinesApart) {
  // The seed is fixed, so a failing round repeats on the next run.
  std::mt19937 random(20261219);
  // Mostly separators and odd bytes, so that even short inputs hit the splitting rules often.
  const char alphabet[] = {'\t', '\n', '\r', 'A', '\0', '\xFF', ' ', '\xC0'};
  for (int round = 0; round < 2000; ++round) {
    // Lengths run from 0 to 63, so empty input is covered too.
    std::string bytes(random() % 64, '\0');
    for (char& c : bytes) c = alphabet[random() % sizeof alphabet];
    const DocumentContent read = Read(bytes);
    EXPECT_EQ(read.formId.find('\n'), std::string::npos);
    for (const auto& [code, value] : read.fields) {
      // A code ends at the first TAB, and a line ends at LF, so neither can be part of it. A value
      // may still contain a TAB, which is why the next check looks for LF alone.
      EXPECT_EQ(code.find_first_of("\t\n"), std::string::npos);
      EXPECT_EQ(value.find('\n'), std::string::npos);
    }
    // What was read is written so that it reads back with the same codes.
    const DocumentContent again = Read(Written(read.formId, read.fields));
    // Only the number of fields is compared, because a CR or TAB within a value is written as a
    // space and doesn't come back.
    ASSERT_EQ(again.fields.size(), read.fields.size());
  }
}

// Text without a separator goes to the left whole. The result for "a\t" therefore looks like that
// for "a": a caller can't tell a missing separator from an empty right part.
TEST(SplitAtFirst, SplitsAtTheFirstSeparatorOnly) {
  const struct {
    const char* text;
    const char* left;
    const char* right;
  } cases[] = {
      {"a\tb", "a", "b"}, {"a\tb\tc", "a", "b\tc"}, {"abc", "abc", ""},
      {"\t", "", ""},     {"", "", ""},             {"a\t", "a", ""},
  };
  for (const auto& c : cases) {
    const SplitText split = SplitAtFirst(c.text, '\t');
    EXPECT_EQ(split.left, c.left) << c.text;
    EXPECT_EQ(split.right, c.right) << c.text;
  }
}

// A folder of its own for each test, removed afterwards.
class DocumentFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vyr-store-XXXXXX").string();
    // mkdtemp writes the real name over the six X characters in the string itself, so it needs a
    // writable buffer, and folder_ can be set only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    // Gives the owner full rights back first, because a folder without them can't be emptied. The
    // error_code overloads keep a failed cleanup from throwing.
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(folder_, ec);
  }
  // Every name in the folder: a save must leave no temporary file behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted to make comparisons
    // stable.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
  // The CR LF in NDS makes the saved value differ from the one in memory: it loads back with a
  // single space.
  const FieldMap fields_{{"NDOC", "12"}, {"NDS", W("Оплата\r\nпо договору")}, {"SUM_NUMB", "100-00"}};
};

TEST_F(DocumentFileOnDisk, SavedFileHoldsTheWrittenBytesAndLoadsBack) {
  const fs::path file = folder_ / "платеж.kyd";
  // Starts with text in it to show that a successful save clears the message of an earlier
  // failure.
  std::string error = "stale";
  ASSERT_TRUE(SaveDocumentFile(file, "0401060", fields_, &error)) << U(error);
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(FileBytes(file), Written("0401060", fields_));
  EXPECT_EQ(Names(), std::vector<std::string>{file.filename().string()});

  const auto loaded = LoadDocumentFile(file, &error);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->formId, "0401060");
  EXPECT_EQ(U(FieldValue(loaded->fields, "NDS")), "Оплата по договору");
}

TEST_F(DocumentFileOnDisk, SaveOverAFolderFailsAndLeavesNoTemporaryFile) {
  const fs::path target = folder_ / "doc.kyd";
  fs::create_directory(target);
  // The file inside makes the folder non-empty and later proves that the failed save didn't touch
  // its content.
  PutFile(target / "inside", "kept");
  std::string error;
  EXPECT_FALSE(SaveDocumentFile(target, "0401060", fields_, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(FileBytes(target / "inside"), "kept");
  EXPECT_EQ(Names(), std::vector<std::string>{"doc.kyd"});
}

TEST_F(DocumentFileOnDisk, SaveIntoAMissingFolderIsReported) {
  const fs::path file = folder_ / "missing" / "doc.kyd";
  std::string error;
  EXPECT_FALSE(SaveDocumentFile(file, "0401060", fields_, &error));
  EXPECT_EQ(U(error), "Не удалось записать файл «" + file.string() + "»: файл или папка не найдены");
}

TEST_F(DocumentFileOnDisk, LoadingAMissingFileOrAFolderGivesNothingAndAReason) {
  std::string error;
  const fs::path missing = folder_ / "none.kyd";
  EXPECT_FALSE(LoadDocumentFile(missing, &error).has_value());
  EXPECT_EQ(U(error), "Не удалось прочитать файл «" + missing.string() + "»: файл или папка не найдены");
  EXPECT_FALSE(LoadDocumentFile(folder_, &error).has_value());
  EXPECT_NE(U(error).find("это папка, а не файл"), std::string::npos) << U(error);
}

TEST_F(DocumentFileOnDisk, APipeOrAFileLargerThanAnyDocumentIsRefusedUnread) {
  std::string error;
  const fs::path pipe = folder_ / "pipe.kyd";
  // Nobody writes to this pipe, so merely opening it for reading in the usual way would block the
  // test; the loader has to judge the kind of file first.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_FALSE(LoadDocumentFile(pipe, &error).has_value()) << "reading a pipe would never end";
  EXPECT_EQ(U(error), "Не удалось прочитать файл «" + pipe.string() + "»: это не файл документа");

  const fs::path large = folder_ / "picture.kyd";
  // One byte above the limit of 1 << 20, that is 1048577 bytes.
  PutFile(large, std::string((1 << 20) + 1, 'x'));
  EXPECT_FALSE(LoadDocumentFile(large, &error).has_value());
  EXPECT_NE(U(error).find("файл слишком велик для документа"), std::string::npos) << U(error);
  // The header line takes 11 bytes, so 11 + (1048576 - 11) gives exactly 1048576 bytes, the
  // largest size still accepted.
  PutFile(large, "ID\t0401060\n" + std::string((1 << 20) - 11, 'x'));
  EXPECT_TRUE(LoadDocumentFile(large, &error).has_value()) << "one mebibyte is still read";
}

TEST_F(DocumentFileOnDisk, LoadingAnEmptyFileGivesAnEmptyDocument) {
  const fs::path file = folder_ / "empty.kyd";
  PutFile(file, "");
  std::string error = "stale";
  const auto loaded = LoadDocumentFile(file, &error);
  ASSERT_TRUE(loaded.has_value());
  // An empty file counts as success with a default document, unlike a missing file, which gives no
  // value and a reason.
  EXPECT_EQ(*loaded, DocumentContent{});
  EXPECT_TRUE(error.empty());
}

// Inputs that once broke the fuzzer's promises, and a seed, run through its own body.
TEST(DocumentReaderFuzzRegressions, EveryInputReadsSavesAndReadsBackAlike) {
  const fs::path folder = fs::path(VYR_TEST_DATA_DIR) / "store" / "fuzz-regressions" / "document";
  int inputs = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string bytes = ReadBytes(entry.path());
    // The check returns an empty string when the input passes, so a failure prints the returned
    // text together with the file name.
    EXPECT_EQ(DocumentReaderFuzzCheck(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "")
        << entry.path().filename();
    ++inputs;
  }
  // Without this count the test would pass on an empty folder, having checked nothing.
  EXPECT_GT(inputs, 0);
}

}  // namespace

namespace {

// A document another program saved in UTF-8 is read as the text it holds, with a warning;
// a Windows-1251 document (the program's own format) never looks like one.
TEST(DocumentFileEncoding, AUtf8DocumentWithCyrillicIsReadConvertedWithAWarning) {
  TemporaryFolder folder;
  struct Case {
    const char* what;
    std::string bytes;
    // A null pointer skips the comparison of the text; that case checks just that the file loads
    // without a warning.
    const char* payer;  // UTF-8, as read
    bool warned;
  };
  // Being valid UTF-8 isn't enough for conversion. "РЎ" is D0 A1 in Windows-1251, which is also
  // UTF-8 for a Russian letter, but the "Оплата" that follows is invalid as UTF-8, so the file
  // stays Windows-1251. "Р…" is D0 85, valid UTF-8 throughout, yet it decodes to a letter outside
  // the Russian alphabet and is left alone as well.
  const Case cases[] = {
      {"UTF-8", "ID\t0401060\nPLAT_NAME\tОбщество «Ромашка»\n", "Общество «Ромашка»", true},
      {"Windows-1251", W("ID\t0401060\nPLAT_NAME\tОбщество «Ромашка»\n"), "Общество «Ромашка»", false},
      {"Windows-1251 whose first letters look like UTF-8", W("ID\t0401060\nPLAT_NAME\tРЎ\nNAZN\tОплата\n"), "РЎ",
       false},
      {"Windows-1251 that is valid UTF-8 without a Russian letter", W("ID\t0401060\nPLAT_NAME\tР…\n"), "Р…", false},
      {"ASCII only", "ID\t0401060\nPLAT_NAME\tRomashka\n", "Romashka", false},
      {"UTF-8 beyond Windows-1251", "ID\t0401060\nPLAT_NAME\tООО 中文\n", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = folder / "doc.kyd";
    WriteBytes(file, c.bytes);
    std::string error;
    const auto content = LoadDocumentFile(file, &error);
    ASSERT_TRUE(content.has_value()) << U(error);
    if (c.payer) {
      EXPECT_EQ(U(content->fields.at("PLAT_NAME")), c.payer);
    }
    EXPECT_EQ(!content->warning.empty(), c.warned) << U(content->warning);
    if (c.warned) {
      EXPECT_EQ(U(content->warning),
                "Документ «doc.kyd» записан в кодировке UTF-8, а не Windows-1251; он прочитан с переводом кодировки.");
    }
  }
}

}  // namespace
