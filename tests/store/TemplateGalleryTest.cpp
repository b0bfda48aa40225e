#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "store/DocumentFile.h"
#include "tests/common/TempFolder.h"
#include "store/TemplateGallery.h"
#include "tests/common/TestText.h"

namespace {

std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class TemplateGalleryTest : public ::testing::Test {
 protected:
  TemplateGalleryTest() {
    std::filesystem::create_directories(shipped() / "Налоги");
    SaveDocumentFile(shipped() / "Налоги" / "Госпошлина.kyd", "0401060", {{"CODBCLAS", "18210801000011050110"}}, nullptr);
    gallery_.Load(shipped(), user());
  }
  std::filesystem::path shipped() const { return folder_ / "shipped"; }
  std::filesystem::path user() const { return folder_ / "gallery"; }

  FieldMap Fields(const GalleryTemplate& entry) {
    std::string formId, failure;
    FieldMap fields;
    EXPECT_TRUE(gallery_.Read(entry, formId, fields, failure)) << U(failure);
    return fields;
  }

  TemporaryFolder folder_;
  TemplateGallery gallery_;
};

TEST_F(TemplateGalleryTest, KeepsTheUsersTemplatesUnderTheirRubricsBesideTheShippedOnes) {
  std::string failure;
  ASSERT_TRUE(gallery_.Save(W("Аренда"), W("Офис на Садовой"), "0401060", {{"NDOC", "7"}, {"POLU_INN", "7705031674"}}, failure));
  ASSERT_TRUE(gallery_.Save(W("Налоги"), W("Свой налог"), "0401061", {{"NDOC", "8"}}, failure));
  TemplateGallery again;
  again.Load(shipped(), user());
  ASSERT_EQ(again.Templates().size(), 3u);
  EXPECT_EQ(again.Rubrics(), (std::vector<std::string>{W("Аренда"), W("Налоги")}));
  EXPECT_EQ(U(again.Templates()[0].name), "Офис на Садовой");
  EXPECT_FALSE(again.Templates()[0].shipped);
  EXPECT_TRUE(std::filesystem::exists(user() / "Аренда" / "Офис на Садовой.kyd")) << "file names are UTF-8";
  EXPECT_TRUE(again.Problems().empty());
}

TEST_F(TemplateGalleryTest, AUsersTemplateStandsInForAShippedOneWhichIsNeverWritten) {
  const std::string shippedBytes = Bytes(shipped() / "Налоги" / "Госпошлина.kyd");
  std::string failure;
  ASSERT_TRUE(gallery_.Save(W("Налоги"), W("Госпошлина"), "0401060", {{"CODBCLAS", "18210801000011050110"}, {"CODOKATO", "45382000"}},
                            failure));
  ASSERT_EQ(gallery_.Templates().size(), 1u);
  EXPECT_FALSE(gallery_.Templates()[0].shipped);
  EXPECT_EQ(Fields(gallery_.Templates()[0]).at("CODOKATO"), "45382000");
  EXPECT_EQ(Bytes(shipped() / "Налоги" / "Госпошлина.kyd"), shippedBytes);
}

TEST_F(TemplateGalleryTest, RefusesNamesThatAreNoFileNamesAndSkipsADamagedTemplate) {
  std::string failure;
  for (const char* name : {"", "   ", "..", "a/b", "a\\b"}) {
    EXPECT_FALSE(gallery_.Save(W("Аренда"), W(name), "0401060", {}, failure)) << name;
    EXPECT_FALSE(gallery_.Save(W(name), W("Шаблон"), "0401060", {}, failure)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(user() / "Аренда"));

  std::filesystem::create_directories(user() / "Прочее");
  std::ofstream(user() / "Прочее" / "Сломанный.kyd", std::ios::binary) << "not a document";
  TemplateGallery gallery;
  gallery.Load(shipped(), user());
  EXPECT_EQ(gallery.Templates().size(), 1u);
  ASSERT_EQ(gallery.Problems().size(), 1u);
  EXPECT_NE(U(gallery.Problems()[0]).find("Сломанный.kyd"), std::string::npos);
  EXPECT_EQ(Bytes(user() / "Прочее" / "Сломанный.kyd"), "not a document") << "left as it is";
}

}  // namespace

namespace {

// With several organisations: the current one's template stands in for the shared and the
// shipped one of its rubric and name, another organisation sees the shared ones only, and
// with no part of its own nothing is saved as the organisation's.
TEST_F(TemplateGalleryTest, AnOrganisationsOwnTemplatesStandInForTheSharedOnesAndOnlyForIt) {
  std::string failure;
  ASSERT_TRUE(gallery_.Save(W("Налоги"), W("Госпошлина"), "0401060", {{"NDS", "shared"}}, failure)) << U(failure);
  EXPECT_FALSE(gallery_.Save(W("Аренда"), W("Май"), "0401060", {{"NDS", "own"}}, failure, true));
  EXPECT_EQ(U(failure), "Шаблоны организации можно сохранять, когда организаций несколько");

  gallery_.Load(shipped(), user(), folder_ / "organisations" / "gallery-2");
  ASSERT_TRUE(gallery_.Save(W("Налоги"), W("Госпошлина"), "0401060", {{"NDS", "own"}}, failure, true)) << U(failure);
  ASSERT_TRUE(gallery_.Save(W("Аренда"), W("Май"), "0401060", {{"NDS", "own May"}}, failure, true)) << U(failure);
  ASSERT_EQ(gallery_.Templates().size(), 2u);
  for (const GalleryTemplate& entry : gallery_.Templates()) {
    EXPECT_TRUE(entry.own) << U(entry.name);
    EXPECT_TRUE(std::filesystem::equivalent(entry.file.parent_path().parent_path(), folder_ / "organisations" / "gallery-2"));
  }
  EXPECT_EQ(Fields(gallery_.Templates()[1]).at("NDS"), "own");

  TemplateGallery another;
  another.Load(shipped(), user(), folder_ / "organisations" / "gallery-3");
  ASSERT_EQ(another.Templates().size(), 1u);
  EXPECT_FALSE(another.Templates()[0].own);
  EXPECT_EQ(Fields(another.Templates()[0]).at("NDS"), "shared");
}

}  // namespace
