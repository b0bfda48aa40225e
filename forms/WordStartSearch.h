#pragma once
// A search as a user types it over names: every typed word must begin a word of the
// name, in any order, letter case (Cyrillic too, Ё as Е), quotes and punctuation aside, so
// «ром сев», «Ромашка-Север» and «ООО "Ром» all find ООО «Ромашка-Север». A legal form typed
// (ООО, АО, ИП...) need not be in the name. Digits typed with spaces or dashes between them
// also find a number that begins with them. Texts are Windows-1251.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class WordStartSearch {
 public:
  explicit WordStartSearch(std::string_view typed);

  // Nothing typed but blanks and punctuation: everything matches.
  bool Empty() const { return words_.empty(); }
  // True when every typed word begins a word of one of the texts (a name, an INN, an
  // account), or when digits alone were typed and one of the texts begins with them.
  bool Matches(std::initializer_list<std::string_view> texts) const;

 private:
  struct Word {
    std::string folded;
    bool legalForm;  // may be missing from the name
  };
  std::vector<Word> words_;
  std::string digits_;  // the typed digits joined, when nothing else was typed
};

// True for the abbreviation of a legal form of an organisation (ООО, ПАО, ИП...), in capitals.
bool IsLegalFormWord(std::string_view foldedWord);
